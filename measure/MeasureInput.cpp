/*
 * Copies what the measurements need out of a live Oscilloscope, then measures that copy.
 * TakeMeasureInput snapshots the settings, each shown channel's span and scale, and the whole
 * record when ungated. MeasureScope works on the MeasureInput alone, never on the scope.
 */
#include "measure/MeasureInput.h"

#include <algorithm>

#include "measure/SpectrumMeasure.h"
#include "model/SampleUnits.h"
#include "model/ShownRecord.h"

namespace {

// A scale of 0 per division is no known scale.
std::optional<double> PerUnit(double perDivision) {
    // A zero or negative per-division scale becomes no value, so the measurements report nothing
    // rather than 0.
    if (perDivision <= 0) return std::nullopt;
    return Divisions(perDivision);
}

}  // namespace

SampleSpan MeasuredSpan(const Oscilloscope& scope) {
    const uint32_t length = scope.UsableRecLen();
    if (length == 0) return {};
    if (scope.Flags & TimeCursorsOn) {
        const auto index = [&](int16_t cursor) {
            // Cursors are clamped into the record. With a length of 1000, a cursor at -5 becomes 0
            // and one at 1200 becomes 999.
            return uint32_t(std::clamp<int64_t>(cursor, 0, int64_t{length} - 1));
        };
        const uint32_t a = index(scope.CursorT1), b = index(scope.CursorT2);
        // Both cursors are included in the span: cursors at 10 and 3 give First 3 and Count 8.
        return {std::min(a, b), std::max(a, b) - std::min(a, b) + 1};
    }
    // HPos wraps modulo the length, and Count is capped by both the record and the plot width, so
    // a short record is measured whole.
    return {scope.HPos % length, std::min<uint32_t>(length, PlotWidthSamples)};
}

ChannelScale ScaleOf(const Oscilloscope& scope, int ch) {
    const ChannelState& channel = scope.Ch[ch == 2 ? 1 : 0];
    ChannelScale scale;
    scale.Ref = channel.Ref;
    scale.VoltsPerUnit = PerUnit(VoltsPerDivision(channel.Vsen));
    scale.SecondsPerSample = PerUnit(SecondsPerDivision(scope.Timebase));
    return scale;
}

MeasureSettings TakeMeasureSettings(const Oscilloscope& scope) {
    MeasureSettings settings;
    settings.Scope = &scope;
    settings.Timebase = scope.Timebase;
    settings.RecLen = scope.RecLen;
    settings.ChnCfg = scope.ChnCfg;
    settings.RunState = scope.RunState;
    // Cursor positions are copied only while gated, so moving them with the cursors off leaves the
    // settings equal and does not restart the statistics.
    settings.Gated = (scope.Flags & TimeCursorsOn) != 0;
    if (settings.Gated) {
        settings.CursorT1 = scope.CursorT1;
        settings.CursorT2 = scope.CursorT2;
    }
    for (uint16_t index = 0; index < 2; ++index) {
        const ChannelState& channel = scope.Ch[index];
        settings.Vsen[index] = channel.Vsen;
        settings.Cpl[index] = channel.Cpl;
        settings.Ref[index] = channel.Ref;
    }
    return settings;
}

MeasureInput TakeMeasureInput(const Oscilloscope& scope) {
    MeasureInput input;
    input.Settings = TakeMeasureSettings(scope);
    const SampleSpan span = MeasuredSpan(scope);
    const uint32_t length = scope.UsableRecLen();
    for (uint16_t index = 0; index < 2; ++index) {
        ChannelInput& copy = input.Channels[index];
        const Sample* samples = ShownRecord(scope, index + 1);
        copy.On = scope.ChannelOn(index + 1) && samples != nullptr && span.Count > 0;
        if (!copy.On) continue;
        copy.Scale = ScaleOf(scope, index + 1);
        copy.Samples.resize(span.Count);
        // The span may run past the end of the record. The first head samples come from First on,
        // and the rest come from index 0. For example, with length 1000, First 900 and Count 200,
        // 100 samples come from 900 and then 100 from 0.
        const uint32_t head = std::min(span.Count, length - span.First);
        std::copy_n(samples + span.First, head, copy.Samples.begin());
        std::copy_n(samples, span.Count - head, copy.Samples.begin() + head);
        // The whole record is kept only when ungated, which is what makes SpectrumSamples use it
        // instead of the span.
        if (!input.Settings.Gated) copy.Record.assign(samples, samples + length);
    }
    return input;
}

ScopeMeasurements MeasureScope(const MeasureInput& input, WindowChoice window) {
    ScopeMeasurements measured;
    for (std::size_t index = 0; index < 2; ++index) {
        const ChannelInput& channel = input.Channels[index];
        if (!channel.On) continue;
        ChannelMeasurements& values = measured.Channels[index].emplace(
            MeasureChannel(channel.Samples, channel.Scale));
        MeasureSpectrumFigures(channel.SpectrumSamples(), channel.Scale, window, values);
    }
    return measured;
}
