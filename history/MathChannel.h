#pragma once
// The math channel: the two channels combined sample by sample, in volts, each channel read
// through its own scale (its volts/div and 0 V level), so that channels set to different
// volts/div add up right.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "history/RecordSnapshot.h"
#include "measure/MeasureInput.h"

enum class MathOperation { Sum, Ch1MinusCh2, Ch2MinusCh1, Product, NegateCh1, NegateCh2 };

struct MathOperationInfo {
    MathOperation Operation;
    std::string_view Name;  // as a caption and the command line write it: "CH1-CH2"
    bool UsesCh1, UsesCh2;
    bool Squared;  // the result is in V², not V

    // Channel index 0 or 1 is used.
    constexpr bool Uses(size_t index) const { return index == 0 ? UsesCh1 : UsesCh2; }
};
inline constexpr std::array<MathOperationInfo, 6> MathOperations = {{
    {MathOperation::Sum, "CH1+CH2", true, true, false},
    {MathOperation::Ch1MinusCh2, "CH1-CH2", true, true, false},
    {MathOperation::Ch2MinusCh1, "CH2-CH1", true, true, false},
    {MathOperation::Product, "CH1xCH2", true, true, true},
    {MathOperation::NegateCh1, "-CH1", true, false, false},
    {MathOperation::NegateCh2, "-CH2", false, true, false},
}};

const MathOperationInfo& InfoOf(MathOperation operation);
// A name as MathOperations gives it, in any letter case; "*" stands for "x" as well.
std::optional<MathOperation> MathOperationOf(std::string_view name);

// `samples` in volts: (sample - ref) x volts per sample unit.
std::vector<double> SampleVolts(std::span<const Sample> samples, int ref, double voltsPerUnit);
// Volts of one sample unit of the channel; nothing for a volts/div without a scale (Custom).
std::optional<double> VoltsPerUnit(const ChannelSnapshot& channel);
// Channel `index` (0 or 1) of `record` in volts through its own scale; empty when it kept no
// samples or its volts/div has no scale.
std::vector<double> VoltsOfChannel(const HistoryRecord& record, size_t index);
// The operation on two records in volts, as long as the shorter one used; a channel the
// operation does not use may be empty.
std::vector<double> Combine(MathOperation operation, std::span<const double> ch1,
                            std::span<const double> ch2);

// The math channel of a record through its own settings; empty when a channel it uses kept no
// samples or its volts/div has no volts (Custom).
std::vector<double> MathVolts(MathOperation operation, const HistoryRecord& record);

// The math channel of the measured span as the measurements take a channel: the volts are
// stored as sample units around 384 at a scale of the channel's own (its largest value reaches
// 380 units away, as far as the device's own range goes). Nothing when a channel it uses is off
// or has no volts.
std::optional<ChannelInput> MathMeasureInput(MathOperation operation, const MeasureInput& input);
// Whether a channel the operation uses reaches an end of the device's range in the span.
bool MathClipped(MathOperation operation, const MeasureInput& input);
// The time-domain measurements of the math channel of the measured span, clipped when a channel
// it uses is; nothing when it has no value.
std::optional<ChannelMeasurements> MeasureMathChannel(MathOperation operation,
                                                      const MeasureInput& input);
