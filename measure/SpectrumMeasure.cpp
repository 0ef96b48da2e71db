/*
 * Converts a channel's samples to volts, measures their spectrum, then fits a sine at the
 * fundamental it found. Each figure reaches the channel's results through FigureResults, which
 * drops what cannot be stated with the scale known.
 */
#include "measure/SpectrumMeasure.h"

#include <cmath>
#include <optional>
#include <vector>

#include "analysis/ChannelAnalysis.h"

namespace {

// Only finite numbers are kept; a value with a unit only where its scale is known.
class FigureResults {
public:
    FigureResults(ChannelMeasurements& out, const ChannelScale& scale)
        : out_(out), voltsKnown_(scale.VoltsPerUnit), timeKnown_(scale.SecondsPerSample) {}

    // A volt figure needs VoltsPerUnit and a hertz figure needs SecondsPerSample; figures in dB,
    // percent or bits are always kept. An empty, infinite or NaN value leaves the entry as it was.
    void Set(Measurement kind, std::optional<double> value) {
        const MeasureUnit unit = InfoOf(kind).Unit;
        if ((unit == MeasureUnit::Volt && !voltsKnown_) ||
            (unit == MeasureUnit::Hertz && !timeKnown_))
            return;
        if (value && std::isfinite(*value)) out_.Values[static_cast<std::size_t>(kind)] = value;
    }

private:
    ChannelMeasurements& out_;
    const bool voltsKnown_, timeKnown_;
};

}  // namespace

void MeasureSpectrumFigures(std::span<const Sample> samples, const ChannelScale& scale,
                            WindowChoice window, ChannelMeasurements& measured) {
    // Without a scale the figures are taken in sample units and samples: the ratios are the same.
    const double voltsPerUnit = scale.VoltsPerUnit.value_or(1);
    // Without a timebase the rate is one per sample, so frequencies come out in cycles per sample,
    // and FigureResults drops them.
    const double sampleRate = 1 / scale.SecondsPerSample.value_or(1);
    std::vector<double> volts(samples.size());
    // Subtracting Ref makes the channel's reference level zero volts.
    for (std::size_t n = 0; n < samples.size(); ++n)
        volts[n] = (samples[n] - scale.Ref) * voltsPerUnit;
    const auto spectrum = ComputeSpectrum(volts, sampleRate, window);
    if (!spectrum) return;
    // The full scale is 768 sample units times the volts per unit: at 0.01 V a unit, that is 7.68
    // V.
    const double fullScaleVolts = FullScaleUnits * voltsPerUnit;
    const SpectrumFigures figures = MeasureSpectrum(*spectrum, fullScaleVolts);

    FigureResults results(measured, scale);
    results.Set(Measurement::FundamentalFrequency, figures.fundamentalHz);
    results.Set(Measurement::FundamentalRms, figures.fundamentalVrms);
    results.Set(Measurement::Thd, figures.thdDb);
    results.Set(Measurement::ThdPlusNoise, figures.thdPlusNDb);
    results.Set(Measurement::Snr, figures.snrDb);
    results.Set(Measurement::Sinad, figures.sinadDb);
    results.Set(Measurement::Sfdr, figures.sfdrDb);
    results.Set(Measurement::NoiseFloor, figures.noiseFloorVrms);
    results.Set(Measurement::Enob, figures.enob);
    // The sine fit starts from the fundamental, so without one there is nothing to fit.
    if (!figures.fundamentalHz) return;

    const SineFitFigures fit = SineFitFiguresOf(
        FitSine(volts, sampleRate, *figures.fundamentalHz), fullScaleVolts);
    if (!fit.fit) return;
    results.Set(Measurement::FitAmplitude, fit.fit->amplitude);
    results.Set(Measurement::FitFrequency, fit.fit->frequency);
    results.Set(Measurement::FitResidual, fit.fit->residualRms);
    results.Set(Measurement::FitSinad, fit.sinadDb);
    results.Set(Measurement::FitEnob, fit.enob);
}
