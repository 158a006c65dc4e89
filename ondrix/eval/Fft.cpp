#include "ondrix/eval/Fft.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace ondrix::eval {

std::vector<int> FftFactors(int n)
{
    std::vector<int> f;
    if (n < 1)
        return f;
    if (n == 1)
        return {1};
    int rest = n;
    for (int radix : {10, 8, 5, 4, 3, 2}) {
        while (rest > 1 && rest % radix == 0) {
            f.push_back(radix);
            rest /= radix;
        }
    }
    if (!f.empty() && f.back() == 2) {
        for (auto it = f.rbegin() + 1; it != f.rend(); ++it) {
            if (*it == 8) {
                *it = 4;
                f.back() = 4;
                break;
            }
        }
    }
    for (int k = 2; rest > 1 && k < std::sqrt(double(rest)) + 1; ++k) {
        while (rest % k == 0) {
            f.push_back(k);
            rest /= k;
        }
    }
    if (rest > 1)
        f.push_back(rest);
    std::reverse(f.begin(), f.end());
    return f;
}

namespace {

using cplx = std::complex<double>;

// Decimation in time over the factor list: the sub-transforms of the
// interleaved sequences, then one p-point DFT per output group.
void transform(const cplx* in, size_t stride, cplx* out, int n, const int* factors)
{
    if (n == 1) {
        out[0] = in[0];
        return;
    }
    const int p = factors[0];
    const int m = n / p;
    for (int b = 0; b < p; ++b)
        transform(in + size_t(b) * stride, stride * size_t(p), out + size_t(b) * size_t(m), m, factors + 1);
    const double w = -2.0 * std::numbers::pi / double(n);
    cplx z[MaxFftFactor];
    cplx y[MaxFftFactor];
    for (int k = 0; k < m; ++k) {
        for (int b = 0; b < p; ++b)
            z[b] = out[size_t(b) * size_t(m) + size_t(k)] * std::polar(1.0, w * double(b) * double(k));
        for (int q = 0; q < p; ++q) {
            cplx s = 0.0;
            for (int b = 0; b < p; ++b)
                s += z[b] * std::polar(1.0, -2.0 * std::numbers::pi * double((b * q) % p) / double(p));
            y[q] = s;
        }
        for (int q = 0; q < p; ++q)
            out[size_t(q) * size_t(m) + size_t(k)] = y[q];
    }
}

} // namespace

bool Fft(int n, const double* reIn, double* imIn, double* reOut, double* imOut)
{
    const std::vector<int> factors = FftFactors(n);
    if (factors.empty() || *std::max_element(factors.begin(), factors.end()) > MaxFftFactor)
        return false;
    std::fill(imIn, imIn + n, 0.0);
    std::vector<cplx> in(static_cast<size_t>(n));
    std::vector<cplx> out(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        in[size_t(i)] = reIn[i];
    if (n == 1)
        out[0] = in[0];
    else
        transform(in.data(), 1, out.data(), n, factors.data());
    for (int i = 0; i < n; ++i) {
        reOut[i] = out[size_t(i)].real();
        imOut[i] = out[size_t(i)].imag();
    }
    return true;
}

} // namespace ondrix::eval
