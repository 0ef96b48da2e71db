#include "analysis/PhaseDifference.h"

#include <cmath>
#include <numbers>

#include "analysis/ChannelAnalysis.h"

namespace {

// The sine of `volts`, started from the spectrum's fundamental; nothing unless the record is one.
std::optional<SineFit> SineOf(std::span<const double> volts, double sampleRate) {
    SpectrumAverager averager;
    const AnalysisSettings settings;
    const std::optional<SineFit> fit =
        AnalyseChannel(volts, sampleRate, settings, averager).sineFit.fit;
    if (!fit || !(fit->amplitude > 0)) return std::nullopt;
    if (fit->residualRms > MostSineResidual * fit->amplitude / std::numbers::sqrt2)
        return std::nullopt;
    return fit;
}

}  // namespace

std::optional<PhaseDifference> PhaseBetween(std::span<const double> ch1,
                                            std::span<const double> ch2, double sampleRate) {
    const std::optional<SineFit> a = SineOf(ch1, sampleRate);
    const std::optional<SineFit> b = SineOf(ch2, sampleRate);
    if (!a || !b || std::abs(a->frequency - b->frequency) > MostFrequencyMismatch * a->frequency)
        return std::nullopt;
    // Compared in the middle of the records, where a small difference between the fitted
    // frequencies moves the phases least.
    const double middle = double(ch1.size()) / 2 / sampleRate;
    const double radians = (b->phase + 2 * std::numbers::pi * b->frequency * middle) -
                           (a->phase + 2 * std::numbers::pi * a->frequency * middle);
    double degrees = std::remainder(radians, 2 * std::numbers::pi) * 180 / std::numbers::pi;
    if (degrees <= -180) degrees += 360;
    return PhaseDifference{degrees, a->frequency};
}
