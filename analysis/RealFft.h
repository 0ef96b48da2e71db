#pragma once
// The discrete Fourier transform of a real record (FFTW), any length of one sample or more.

#include <complex>
#include <span>
#include <vector>

// Bins 0..n/2 of the transform of `samples`, unscaled. Safe to call from several threads.
std::vector<std::complex<double>> RealFft(std::span<const double> samples);
