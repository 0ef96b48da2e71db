/*
 * Turns one channel's record into its analysis. The record's spectrum goes through the caller's
 * averager. Peaks, harmonic markers and distortion figures come from the averaged spectrum. The
 * sine fit uses this record alone, started at the averaged spectrum's fundamental.
 */
#include "analysis/ChannelAnalysis.h"

#include <cmath>
#include <numbers>

SineFitFigures SineFitFiguresOf(std::optional<SineFit> fit, double fullScaleVolts) {
    SineFitFigures figures;
    figures.fit = fit;
    if (!fit) return figures;
    // A sine of peak A has mean square A²/2; against the residual's mean square this is SINAD,
    // e.g. A = 1 V with 1 mV residual RMS gives 0.5/1e-6, about 57 dB.
    const double signalPower = fit->amplitude * fit->amplitude / 2;
    figures.sinadDb = PowerRatioDb(signalPower, fit->residualRms * fit->residualRms);
    figures.enob = EffectiveBits(figures.sinadDb, fit->amplitude, fullScaleVolts);
    return figures;
}

ChannelAnalysis AnalyseChannel(std::span<const double> volts, double sampleRate,
                               const AnalysisSettings& settings, SpectrumAverager& averager) {
    ChannelAnalysis analysis;
    const auto spectrum = ComputeSpectrum(volts, sampleRate, settings.window);
    // A rejected record leaves every figure empty and the averager unchanged.
    if (!spectrum) return analysis;
    analysis.spectrum = averager.Add(*spectrum);
    const Spectrum& shown = *analysis.spectrum;
    analysis.peaks = HighestPeaks(shown, settings.peakCount);
    analysis.figures = MeasureSpectrum(shown, settings.fullScaleVolts);
    if (analysis.figures.fundamentalHz) {
        analysis.harmonics = HarmonicMarkers(shown, *analysis.figures.fundamentalHz);
        analysis.sineFit = SineFitFiguresOf(
            FitSine(volts, sampleRate, *analysis.figures.fundamentalHz), settings.fullScaleVolts);
    }
    return analysis;
}

std::vector<double> CountsToVolts(std::span<const std::uint8_t> counts, double voltsPerCount,
                                  double zeroCount) {
    std::vector<double> volts(counts.size());
    for (std::size_t n = 0; n < counts.size(); ++n)
        volts[n] = (counts[n] - zeroCount) * voltsPerCount;
    return volts;
}
