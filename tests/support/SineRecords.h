#pragma once
// Records of tones synthesised for the spectrum tests, and their quantising as the device's 8-bit
// converter does it.

#include <cstdint>
#include <span>
#include <vector>

struct Tone {
    double frequency = 0;  // Hz
    double amplitude = 0;  // peak, volts
    double phase = 0;      // radians at the first sample
};

std::vector<double> SineRecord(int length, double sampleRate, std::span<const Tone> tones,
                               double offset = 0);

// `volts` as the 8-bit converter reads them in counts of `voltsPerCount` around `zeroCount`:
// rounded to a count, clipped to 0..255.
std::vector<std::uint8_t> EightBitCounts(std::span<const double> volts, double voltsPerCount,
                                         double zeroCount);

// Gaussian noise of RMS `sigma`, the same for the same seed.
std::vector<double> WhiteNoise(int length, double sigma, unsigned seed);
