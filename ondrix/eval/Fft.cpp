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

// The plain product: std::complex's operator* takes a slow path for infinities.
inline cplx mul(cplx a, cplx b)
{
    return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}

// Decimation in time over the factor list: the sub-transforms of the
// interleaved sequences, then one p-point DFT per output group. root[k] is
// e^(-j 2 pi k / total); a transform of length n at stride s uses root[k s].
void transform(const cplx* in, size_t stride, cplx* out, int n, const int* factors, const std::vector<cplx>& root)
{
    if (n == 1) {
        out[0] = in[0];
        return;
    }
    const size_t total = root.size();
    const int p = factors[0];
    const int m = n / p;
    for (int b = 0; b < p; ++b)
        transform(in + size_t(b) * stride, stride * size_t(p), out + size_t(b) * size_t(m), m, factors + 1, root);
    const size_t step = total / size_t(n);   // root index of one turn step of this level
    const size_t turn = total / size_t(p);   // root index of e^(-j 2 pi / p)
    cplx z[MaxFftFactor];
    cplx y[MaxFftFactor];
    // The p-point DFT matrix of this level: e^(-j 2 pi (b q mod p) / p).
    std::vector<cplx> dft(size_t(p) * size_t(p));
    for (int b = 0; b < p; ++b)
        for (int q = 0; q < p; ++q)
            dft[size_t(b) * size_t(p) + size_t(q)] = root[size_t((b * q) % p) * turn];
    for (int k = 0; k < m; ++k) {
        // b k < n, so b k step stays below the table's length.
        for (int b = 0; b < p; ++b)
            z[b] = mul(out[size_t(b) * size_t(m) + size_t(k)], root[size_t(b) * size_t(k) * step]);
        for (int q = 0; q < p; ++q) {
            cplx sum = 0.0;
            for (int b = 0; b < p; ++b)
                sum += mul(z[b], dft[size_t(b) * size_t(p) + size_t(q)]);
            y[q] = sum;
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
    // The roots of the length last used are kept: the evaluation repeats one length.
    thread_local std::vector<cplx> root;
    if (root.size() != static_cast<size_t>(n)) {
        root.resize(static_cast<size_t>(n));
        for (int k = 0; k < n; ++k)
            root[size_t(k)] = std::polar(1.0, -2.0 * std::numbers::pi * double(k) / double(n));
    }
    transform(in.data(), 1, out.data(), n, factors.data(), root);
    for (int i = 0; i < n; ++i) {
        reOut[i] = out[size_t(i)].real();
        imOut[i] = out[size_t(i)].imag();
    }
    return true;
}

} // namespace ondrix::eval
