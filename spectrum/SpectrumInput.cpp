/*
 * Copies from the scope what the spectrum needs, so that it can be analysed once the display lock
 * is released. SpectrumSpan picks the record indices for the chosen source. TakeSpectrumInput then
 * walks those indices for each shown channel and converts the samples to volts. The indices wrap
 * at the record length, so a span may run past the end of the record and continue at its start.
 */
#include "spectrum/SpectrumInput.h"

#include "model/ShownRecord.h"

namespace {

// A device byte is three sample units; its 256 codes span the converter's full scale.
constexpr double FullScaleUnits = 256 * 3;

}  // namespace

bool SpectrumInput::SameShape(const SpectrumInput& other) const {
    // Compares only the settings, the source and the span, never the volts, so two inputs with
    // different samples can still have the same shape.
    return Settings == other.Settings && Source == other.Source && Span.First == other.Span.First &&
           Span.Count == other.Span.Count;
}

SampleSpan SpectrumSpan(const Oscilloscope& scope, SpectrumSource source) {
    const uint32_t length = scope.UsableRecLen();
    if (source == SpectrumSource::WholeRecord) return {0, length};
    const bool gated = source == SpectrumSource::BetweenCursors;
    // When the source asks for cursors exactly when they are on (BetweenCursors with cursors on,
    // or ShownSamples with them off), MeasuredSpan decides the span. The two remaining cases fall
    // through to the span at HPos.
    if (gated == ((scope.Flags & TimeCursorsOn) != 0)) return MeasuredSpan(scope);
    // A record of no samples returns an empty span here, before the modulo below could divide by
    // zero.
    if (length == 0) return {};
    // Starts at HPos wrapped into the record and covers at most PlotWidthSamples, clipped to the
    // record length.
    return {scope.HPos % length, std::min<uint32_t>(length, PlotWidthSamples)};
}

SpectrumInput TakeSpectrumInput(const Oscilloscope& scope, SpectrumSource source) {
    SpectrumInput input;
    input.Source = source;
    input.Settings = TakeMeasureSettings(scope);
    const SampleSpan span = SpectrumSpan(scope, source);
    input.Span = span;
    const uint32_t length = scope.UsableRecLen();
    for (int ch = 1; ch <= 2; ++ch) {
        SpectrumChannelInput& copy = input.Channels[std::size_t(ch - 1)];
        const Sample* samples = ShownRecord(scope, ch);
        const ChannelScale scale = ScaleOf(scope, ch);
        // A skipped channel keeps On false and no volts. SampleRate comes from the last channel
        // that is used.
        if (!scope.ChannelOn(ch) || samples == nullptr || span.Count == 0 || !scale.VoltsPerUnit ||
            !scale.SecondsPerSample)
            continue;
        input.SampleRate = 1.0 / *scale.SecondsPerSample;
        copy.On = true;
        // For example, 0.01 V per unit gives 768 × 0.01 = 7.68 V peak to peak.
        copy.FullScaleVolts = FullScaleUnits * *scale.VoltsPerUnit;
        copy.Volts.resize(span.Count);
        for (uint32_t i = 0; i < span.Count; ++i)
            copy.Volts[i] = (samples[(span.First + i) % length] - scale.Ref) * *scale.VoltsPerUnit;
    }
    return input;
}
