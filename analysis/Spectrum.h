#pragma once
// The one-sided spectrum of a record, as power per bin: a tone centred on a bin reads its own
// mean square there (Vrms^2) whatever the window.

#include <optional>
#include <span>
#include <vector>

#include "analysis/WindowFunction.h"

// Records shorter than this have no spectrum.
inline constexpr int MinimumSpectrumLength = 16;

struct Spectrum {
    double sampleRate = 0;  // Hz
    int recordLength = 0;   // samples transformed
    WindowChoice window;
    double enbwBins = 1;
    int lobeHalfWidth = 1;
    std::vector<double> power;  // Vrms^2 of bins 0..recordLength/2

    double BinHz() const { return sampleRate / recordLength; }
    // Whether `other` was taken the same way, so the two can be averaged.
    bool SameShape(const Spectrum& other) const;
};

// The spectrum of `volts` sampled at `sampleRate`; none for a record shorter than the minimum, a
// sample rate that is not a positive number, or a sample that is not a finite number or too
// large for its power to be one.
std::optional<Spectrum> ComputeSpectrum(std::span<const double> volts, double sampleRate,
                                        WindowChoice window);

// The power of a band of bins of `spectrum` (whatever the window's noise bandwidth).
double BandPower(const Spectrum& spectrum, int firstBin, int lastBin);
