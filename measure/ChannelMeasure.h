#pragma once
// Every time-domain measurement of one channel over a span of its samples. Voltages are taken as
// the dV readout takes them: (sample - Ref) x volts per division / 30; times as the dT readout:
// samples x time per division / 30. A value the span cannot define is "no value", never 0.

#include <array>
#include <optional>
#include <span>

#include "measure/MeasurementKinds.h"
#include "model/Oscilloscope.h"

struct ChannelScale {
    int Ref = 384;                           // the sample value of 0 V
    std::optional<double> VoltsPerUnit;      // nothing: no known volts/div
    std::optional<double> SecondsPerSample;  // nothing: no known timebase
};

struct ChannelMeasurements {
    // In SI units (V, s, Hz), percent, or a count; indexed by Measurement.
    std::array<std::optional<double>, MeasurementCount> Values;
    // The samples reach an end of the device's 8-bit range: the voltages are not to be trusted.
    bool Clipped = false;

    std::optional<double> operator[](Measurement kind) const {
        return Values[static_cast<std::size_t>(kind)];
    }
};

// The lowest and highest sample of the device's range (a byte of 0 and 255, times 3).
constexpr int SampleFloor = 0;
constexpr int SampleCeiling = 765;

ChannelMeasurements MeasureChannel(std::span<const Sample> samples, const ChannelScale& scale);
