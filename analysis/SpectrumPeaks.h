#pragma once
// Peaks of a spectrum, their frequency and level read between bins from the window's main lobe.

#include <optional>
#include <vector>

#include "analysis/Spectrum.h"

struct SpectrumPeak {
    double bin = 0;        // position, in bins, between bins
    double frequency = 0;  // Hz
    double vrms = 0;       // the tone's level
};

struct HarmonicMarker {
    int order = 1;         // 1 is the fundamental
    double frequency = 0;  // order times the fundamental's frequency
    double vrms = 0;       // the level of the peak at it
};

inline constexpr int MostPeaks = 20;
inline constexpr int MostHarmonics = 10;

// The tone around bin `bin` (1..size-2): where between bins it lies and its level, from the
// levels of the bin and its two neighbours and the shape of the window's main lobe.
SpectrumPeak InterpolatedPeak(const Spectrum& spectrum, int bin);

// The power a local maximum must exceed to be a peak rather than the rounding of the transform.
double LowestPeakLevel(const Spectrum& spectrum);

// Whether bin `k` is a local maximum above `lowest` (power), with a neighbour on each side.
bool IsPeakBin(const Spectrum& spectrum, std::size_t k, double lowest);

// The `count` (up to MostPeaks) highest local maxima above the main lobe of DC, highest first.
std::vector<SpectrumPeak> HighestPeaks(const Spectrum& spectrum, int count);

// The fundamental at `fundamentalHz` and its harmonics up to the 10th that lie below the
// Nyquist frequency, each read at the highest bin within one bin of its frequency.
std::vector<HarmonicMarker> HarmonicMarkers(const Spectrum& spectrum, double fundamentalHz);
