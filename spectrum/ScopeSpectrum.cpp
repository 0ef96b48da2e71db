/*
 * Keeps one averager per channel, together with the shape and options of the previous record. Each
 * Analyse compares the new record against these to decide whether to skip it, add it to the
 * averages, or restart averaging.
 */
#include "spectrum/ScopeSpectrum.h"

void ScopeSpectrum::Reset() {
    // With the options gone, the next Analyse cannot find the same shape, so it resets the
    // averagers.
    lastOptions_.reset();
}

std::optional<ScopeSpectrumResult> ScopeSpectrum::Analyse(const SpectrumInput& input,
                                                          bool newRecord,
                                                          const SpectrumOptions& options) {
    const bool sameShape =
        last_ && lastOptions_ && *lastOptions_ == options && last_->SameShape(input);
    if (sameShape && !newRecord) return std::nullopt;
    if (!sameShape)
        for (SpectrumAverager& averager : averagers_) averager.Reset(options.Average);
    // Samples are left empty; only the shape fields are needed by SameShape next time.
    last_ = SpectrumInput{{}, input.SampleRate, input.Settings, input.Source, input.Span};
    lastOptions_ = options;

    ScopeSpectrumResult result;
    result.Options = options;
    result.NewRecord = newRecord;
    for (std::size_t index = 0; index < 2; ++index) {
        const SpectrumChannelInput& channel = input.Channels[index];
        result.FullScaleVolts[index] = channel.FullScaleVolts;
        if (!channel.On) continue;
        const AnalysisSettings settings{options.Window, options.PeakCount, channel.FullScaleVolts};
        result.Channels[index] =
            AnalyseChannel(channel.Volts, input.SampleRate, settings, averagers_[index]);
        // Overwritten for each channel that is on, so it ends with the count of the last channel
        // analysed.
        result.Averaged = averagers_[index].Count();
    }
    return result;
}
