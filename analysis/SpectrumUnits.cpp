/*
 * Converts an RMS voltage into each display unit. It gives no value for negative or non-finite
 * input, a logarithm of zero, or a scale that is missing.
 */
#include "analysis/SpectrumUnits.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double dBuReferenceVolts = 0.7745966692414834;  // 1 mW into 600 ohm
constexpr double dBmOhms = 50.0;

// Rejects zero, negative, NaN and infinite ratios; a ratio of 0.1 gives -20.
std::optional<double> Decibels(double ratio) {
    if (!(ratio > 0) || !std::isfinite(ratio)) return std::nullopt;
    return 20 * std::log10(ratio);
}

}  // namespace

std::optional<double> InUnit(double vrms, SpectrumUnit unit, const UnitScale& scale) {
    if (!std::isfinite(vrms) || vrms < 0) return std::nullopt;
    switch (unit) {
    case SpectrumUnit::Vrms: return vrms;
    case SpectrumUnit::Vpeak: return vrms * std::numbers::sqrt2;
    case SpectrumUnit::dBV: return Decibels(vrms);
    case SpectrumUnit::dBu: return Decibels(vrms / dBuReferenceVolts);
    // The reference is 1 mW into 50 ohms, sqrt(0.05) ≈ 0.2236 V RMS, which reads 0 dBm.
    case SpectrumUnit::dBm: return Decibels(vrms / std::sqrt(dBmOhms * 1e-3));
    case SpectrumUnit::dBFS:
        if (!(scale.fullScaleVolts > 0)) return std::nullopt;
        // A full-scale sine peaks at half the span. With a span of 2 V, 0.7071 Vrms has a peak of
        // 1 V and reads 0 dBFS.
        return Decibels(vrms * std::numbers::sqrt2 / (scale.fullScaleVolts / 2));
    case SpectrumUnit::VoltsPerRootHz:
        if (!(scale.noiseBandwidthHz > 0)) return std::nullopt;
        return vrms / std::sqrt(scale.noiseBandwidthHz);
    }
    return std::nullopt;
}
