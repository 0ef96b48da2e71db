// Any record of any length and any scale measured: every value is a finite number or no value,
// never NaN or infinity, and nothing reads outside the record. The flags byte chooses: its lowest
// bit the entry (the raw scale as the input gives it, or the scope on screen), the next bit
// whether the spectrum figures and the sine fit are taken too (they cost most of an input, so
// half of the inputs try the time-domain measurements alone), the two above it the channels the
// scope shows.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzInput.h"
#include "measure/MeasureFormat.h"
#include "measure/MeasureInput.h"
#include "measure/SpectrumMeasure.h"
#include "model/Oscilloscope.h"

namespace {

// The rest of the input as samples (copied: the bytes need not be aligned for them).
std::vector<Sample> RestAsSamples(const FuzzBytes& bytes) {
    std::vector<Sample> samples(bytes.Left() / sizeof(Sample));
    if (!samples.empty())
        std::memcpy(samples.data(), bytes.Rest(), samples.size() * sizeof(Sample));
    return samples;
}

void RequireFinite(const ChannelMeasurements& measured) {
    for (std::size_t k = 0; k < MeasurementCount; ++k) {
        const auto& value = measured.Values[k];
        Require(!value || std::isfinite(*value));
        Require(!ShownValue(Measurements[k].Unit, value).empty());
    }
}

constexpr uint8_t EntryBit = 1, SpectrumBit = 2;
constexpr int ChannelsShift = 2;
// Records of up to 128 samples reach every branch (a span wrapping round the record, gated or
// not) thousands of times a second; the unit tests and the benchmark take full-length records.
constexpr size_t MostSamples = 128;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzBytes bytes(data, size);
    const auto vsen = bytes.Take<int8_t>();
    const auto timebase = bytes.Take<int8_t>();
    const auto ref = bytes.Take<int16_t>();
    const auto flags = bytes.Take<uint8_t>();
    const auto hpos = bytes.Take<uint16_t>();
    const auto cursorT1 = bytes.Take<int16_t>();
    const auto cursorT2 = bytes.Take<int16_t>();
    const auto voltsPerUnit = bytes.Take<double>();
    const auto secondsPerSample = bytes.Take<double>();
    std::vector<Sample> samples = RestAsSamples(bytes);
    if (samples.size() > MostSamples) samples.resize(MostSamples);

    // The raw scale, whatever the doubles are.
    const bool spectrum = (flags & SpectrumBit) != 0;
    if ((flags & EntryBit) == 0) {
        const ChannelScale scale{ref, voltsPerUnit, secondsPerSample};
        ChannelMeasurements measured = MeasureChannel(samples, scale);
        if (spectrum) MeasureSpectrumFigures(samples, scale, {}, measured);
        RequireFinite(measured);
        return 0;
    }

    // The scope on screen with the record and the scale indices as they come.
    if (samples.empty()) return 0;
    Oscilloscope scope(LiveBufferCapacity);
    Require(scope.AllocateBuffers(uint32_t(samples.size()), false));
    scope.RecLen = uint32_t(samples.size());
    scope.RunState = Stopped;
    scope.ChnCfg = (flags >> ChannelsShift) & 3;
    for (ChannelState& channel : scope.Ch) {
        std::copy(samples.begin(), samples.end(), channel.DispBuf);
        channel.Vsen = vsen;
        channel.Ref = ref;
    }
    scope.Timebase = timebase;
    scope.Flags = flags & TimeCursorsOn;
    scope.HPos = hpos;
    scope.CursorT1 = cursorT1;
    scope.CursorT2 = cursorT2;
    const MeasureInput input = TakeMeasureInput(scope);
    if (spectrum) {
        for (const auto& channel : MeasureScope(input).Channels)
            if (channel) RequireFinite(*channel);
        return 0;
    }
    for (const ChannelInput& channel : input.Channels)
        if (channel.On) RequireFinite(MeasureChannel(channel.Samples, channel.Scale));
    return 0;
}
