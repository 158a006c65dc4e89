#pragma once

#include <vector>

namespace ondrix::eval {

// Largest radix the transform accepts.
constexpr int MaxFftFactor = 83;

// Factors of n in the order the transform applies them: radices 10, 8, 5, 4,
// 3, 2 first (an 8 followed by a final 2 become 4, 4), then any other prime
// factors; the list reversed. n = 1 gives {1}; n < 1 an empty list.
std::vector<int> FftFactors(int n);

// Unnormalised forward DFT X_k = sum x_m e^(-j 2 pi m k / n) of a real input
// (imIn is treated as zero and cleared). Refuses (false, nothing written)
// when n < 1 or a factor of n exceeds MaxFftFactor.
bool Fft(int n, const double* reIn, double* imIn, double* reOut, double* imOut);

} // namespace ondrix::eval
