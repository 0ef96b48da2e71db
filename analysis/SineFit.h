#pragma once
// The four-parameter sine fit of a record (IEEE 1241): frequency, amplitude, offset and phase by
// least squares, iterated from a frequency near the tone's.

#include <optional>
#include <span>

struct SineFit {
    double frequency = 0;    // Hz
    double amplitude = 0;    // peak, volts
    double offset = 0;       // volts
    double phase = 0;        // radians, of the cosine at the first sample, within -pi..pi
    double residualRms = 0;  // volts: what the sine leaves of the record
};

// Started within a fraction of a bin of a tone, the fit settles in three to five steps; one that
// has not settled by then follows noise, not a sine.
inline constexpr int MostSineFitIterations = 6;

// The sine that fits `volts` (sampled at `sampleRate`) best, started from `startFrequency`; no
// value if the record holds no sine to fit (constant, too short, noise the fit does not settle
// on) or the fit runs off to DC or the Nyquist frequency.
std::optional<SineFit> FitSine(std::span<const double> volts, double sampleRate,
                               double startFrequency);
