#pragma once
// The spectrum of one channel's record with its peaks, harmonics and figures, and the sine fit
// beside them.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "analysis/DistortionFigures.h"
#include "analysis/SineFit.h"
#include "analysis/Spectrum.h"
#include "analysis/SpectrumAverager.h"
#include "analysis/SpectrumPeaks.h"

struct AnalysisSettings {
    WindowChoice window;
    int peakCount = 5;           // 0..MostPeaks
    double fullScaleVolts = 0;   // peak-to-peak span of the converter; 0: no ENOB nor dBFS
};

// What the sine fit says of the record; no value where the fit has none.
struct SineFitFigures {
    std::optional<SineFit> fit;
    std::optional<double> sinadDb;  // the fitted sine's RMS to the residual's
    std::optional<double> enob;
};

struct ChannelAnalysis {
    std::optional<Spectrum> spectrum;  // as averaged
    std::vector<SpectrumPeak> peaks;
    std::vector<HarmonicMarker> harmonics;
    SpectrumFigures figures;
    SineFitFigures sineFit;
};

// The analysis of `volts`, sampled at `sampleRate`, its spectrum added to `averager`; the
// figures are those of the averaged spectrum, the sine fit that of this record.
ChannelAnalysis AnalyseChannel(std::span<const double> volts, double sampleRate,
                               const AnalysisSettings& settings, SpectrumAverager& averager);

// Volts of 8-bit counts: (count - zeroCount) * voltsPerCount.
std::vector<double> CountsToVolts(std::span<const std::uint8_t> counts, double voltsPerCount,
                                  double zeroCount);

// The figures of a sine fit for a converter of `fullScaleVolts` peak to peak.
SineFitFigures SineFitFiguresOf(std::optional<SineFit> fit, double fullScaleVolts);
