/*
 * Builds a math trace from the two channels. Each channel the operation uses is turned into volts
 * around its reference, and the results are combined sample by sample. The trace either comes back
 * as volts for a history record, or is rescaled into samples around a fixed reference so the
 * ordinary channel measurements can run on it. The operation table says which channels an
 * operation uses; a used channel that is off, empty or without a scale makes the result empty or
 * absent.
 */
#include "history/MathChannel.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "measure/ChannelMeasure.h"
#include "model/SampleUnits.h"

namespace {

constexpr int MathRef = 384;
// The largest magnitude of a trace maps to MathRef plus or minus this value, that is to 764 or 4.
constexpr double MathReach = 380;  // sample units from MathRef to the largest value

// Combine passes 0 for an operand the operation does not use.
double Apply(MathOperation operation, double a, double b) {
    switch (operation) {
        case MathOperation::Sum:
            return a + b;
        case MathOperation::Ch1MinusCh2:
            return a - b;
        case MathOperation::Ch2MinusCh1:
            return b - a;
        case MathOperation::Product:
            return a * b;
        case MathOperation::NegateCh1:
            return -a;
        case MathOperation::NegateCh2:
            return -b;
    }
    return 0;
}

// Lower case, with "*" for a product written as "x".
std::string Folded(std::string_view name) {
    std::string folded;
    for (const char c : name)
        folded += c == '*' ? 'x' : char(std::tolower(static_cast<unsigned char>(c)));
    return folded;
}

}  // namespace

const MathOperationInfo& InfoOf(MathOperation operation) {
    // Indexes the table by the operation's value, so the table must list the operations in the
    // order of their values.
    return MathOperations[static_cast<size_t>(operation)];
}

std::optional<MathOperation> MathOperationOf(std::string_view name) {
    for (const MathOperationInfo& info : MathOperations)
        if (Folded(name) == Folded(info.Name)) return info.Operation;
    return std::nullopt;
}

std::vector<double> SampleVolts(std::span<const Sample> samples, int ref, double voltsPerUnit) {
    std::vector<double> volts(samples.size());
    std::transform(samples.begin(), samples.end(), volts.begin(),
                   [&](Sample sample) { return (sample - ref) * voltsPerUnit; });
    return volts;
}

std::optional<double> VoltsPerUnit(const ChannelSnapshot& channel) {
    const double perUnit = Divisions(VoltsPerDivision(channel.Vsen));
    // The negated comparison refuses zero, negative values and NaN alike.
    if (!(perUnit > 0)) return std::nullopt;
    return perUnit;
}

std::vector<double> VoltsOfChannel(const HistoryRecord& record, size_t index) {
    const std::optional<double> perUnit = VoltsPerUnit(record.Settings.Channels[index]);
    if (!perUnit || record.Samples[index].empty()) return {};
    return SampleVolts(record.Samples[index], record.Settings.Channels[index].Ref, *perUnit);
}

std::vector<double> Combine(MathOperation operation, std::span<const double> ch1,
                            std::span<const double> ch2) {
    const MathOperationInfo& info = InfoOf(operation);
    // Only the channels the operation uses limit the length, so an empty unused channel does not
    // shorten the result. With two used channels, the shorter one decides.
    size_t length = SIZE_MAX;
    if (info.UsesCh1) length = std::min(length, ch1.size());
    if (info.UsesCh2) length = std::min(length, ch2.size());
    std::vector<double> result(length);
    for (size_t i = 0; i < length; ++i)
        result[i] = Apply(operation, info.UsesCh1 ? ch1[i] : 0, info.UsesCh2 ? ch2[i] : 0);
    return result;
}

std::vector<double> MathVolts(MathOperation operation, const HistoryRecord& record) {
    const MathOperationInfo& info = InfoOf(operation);
    std::array<std::vector<double>, 2> volts;
    for (size_t k = 0; k < 2; ++k) {
        if (!info.Uses(k)) continue;
        volts[k] = VoltsOfChannel(record, k);
        // Any used channel without volts empties the whole result.
        if (volts[k].empty()) return {};
    }
    return Combine(operation, volts[0], volts[1]);
}

std::optional<ChannelInput> MathMeasureInput(MathOperation operation, const MeasureInput& input) {
    const MathOperationInfo& info = InfoOf(operation);
    std::array<std::vector<double>, 2> volts;
    std::optional<double> secondsPerSample;
    for (size_t k = 0; k < 2; ++k) {
        if (!info.Uses(k)) continue;
        const ChannelInput& channel = input.Channels[k];
        if (!channel.On || !channel.Scale.VoltsPerUnit) return std::nullopt;
        volts[k] = SampleVolts(channel.Samples, channel.Scale.Ref, *channel.Scale.VoltsPerUnit);
        // When both channels are used, the time step comes from the second one.
        secondsPerSample = channel.Scale.SecondsPerSample;
    }
    const std::vector<double> math = Combine(operation, volts[0], volts[1]);
    double largest = 0;
    for (const double value : math) largest = std::max(largest, std::abs(value));

    ChannelInput channel;
    channel.On = !math.empty();
    channel.Scale.Ref = MathRef;
    // A largest value of 1.9 V gives 0.005 V per unit, so 1.9 V maps to 764 and -1.9 V to 4. An
    // all-zero or empty trace uses 1.0 so that the division below stays defined.
    channel.Scale.VoltsPerUnit = largest > 0 ? largest / MathReach : 1.0;
    channel.Scale.SecondsPerSample = secondsPerSample;
    channel.Samples.resize(math.size());
    std::transform(math.begin(), math.end(), channel.Samples.begin(), [&](double value) {
        return Sample(MathRef + std::lround(value / *channel.Scale.VoltsPerUnit));
    });
    return channel;
}

bool MathClipped(MathOperation operation, const MeasureInput& input) {
    const MathOperationInfo& info = InfoOf(operation);
    for (size_t k = 0; k < 2; ++k) {
        if (!info.Uses(k)) continue;
        const std::vector<Sample>& samples = input.Channels[k].Samples;
        const auto [lowest, highest] = std::minmax_element(samples.begin(), samples.end());
        // The lowest != end test skips an empty channel. Touching either limit on any used channel
        // marks the math result clipped.
        if (lowest != samples.end() && (*lowest <= SampleFloor || *highest >= SampleCeiling))
            return true;
    }
    return false;
}

std::optional<ChannelMeasurements> MeasureMathChannel(MathOperation operation,
                                                      const MeasureInput& input) {
    const std::optional<ChannelInput> channel = MathMeasureInput(operation, input);
    if (!channel) return std::nullopt;
    ChannelMeasurements measured = MeasureChannel(channel->Samples, channel->Scale);
    // Clipping is judged on the source channels, since the rescaled trace cannot show whether they
    // reached their limits.
    measured.Clipped = MathClipped(operation, input);
    return measured;
}
