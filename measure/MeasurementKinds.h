#pragma once
// The automatic measurements of a channel: what each is called in the window, its key in the
// measurement log and on the command line, and its unit. The time-domain measurements come
// first, then the figures of the span's spectrum and of the sine fitted to it.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

enum class Measurement {
    Max,
    Min,
    PeakToPeak,
    Mean,
    Rms,
    AcRms,
    CycleMean,
    CycleRms,
    Top,
    Base,
    Amplitude,
    Overshoot,
    Undershoot,
    Period,
    Frequency,
    PositiveWidth,
    NegativeWidth,
    PositiveDuty,
    NegativeDuty,
    RiseTime,
    FallTime,
    EdgeCount,
    FundamentalFrequency,
    FundamentalRms,
    Thd,
    ThdPlusNoise,
    Snr,
    Sinad,
    Sfdr,
    NoiseFloor,
    Enob,
    FitAmplitude,
    FitFrequency,
    FitResidual,
    FitSinad,
    FitEnob,
};
constexpr std::size_t MeasurementCount = 36;

enum class MeasureUnit { Volt, Percent, Second, Hertz, Count, Decibel, Bits };

struct MeasurementInfo {
    Measurement Kind;
    std::string_view Name;  // as the window shows it: "Peak-to-peak"
    std::string_view Key;   // in log headers and on the command line: "Vpp"
    MeasureUnit Unit;
};

extern const std::array<MeasurementInfo, MeasurementCount> Measurements;

const MeasurementInfo& InfoOf(Measurement kind);
// Every measurement, in the order of the table.
std::vector<Measurement> AllMeasurements();
// The measurement whose key is `key` (letter case ignored), or nothing.
std::optional<Measurement> MeasurementByKey(std::string_view key);

// The unit: "V", "%", "s", "Hz", "dB", "bits", or "" for a count.
std::string_view UnitSymbol(MeasureUnit unit);
