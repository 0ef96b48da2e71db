#pragma once
// The phase between two channels that both hold a sine of one frequency, from a sine fit of
// each: what the XY view shows beside its figure.

#include <optional>
#include <span>

struct PhaseDifference {
    double degrees = 0;    // how far channel 2 leads channel 1, within -180..180
    double frequency = 0;  // Hz, of channel 1's sine
};

// A fit that leaves more than this share of the sine's RMS is no sine.
inline constexpr double MostSineResidual = 0.1;
// The two fitted frequencies may differ by this share at most.
inline constexpr double MostFrequencyMismatch = 0.01;

// The phase of `ch2` against `ch1`, both sampled at `sampleRate`; nothing unless both are sines
// of one frequency.
std::optional<PhaseDifference> PhaseBetween(std::span<const double> ch1,
                                            std::span<const double> ch2, double sampleRate);
