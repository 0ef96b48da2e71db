/*
 * Picks the run of whole samples a time view reaches, then measures each channel of a history
 * record over that run. A scope is rebuilt from the record so that each channel is read through
 * the scale it was taken at. The clipped CH1 and CH2 samples also feed the math channel, which is
 * measured from them when an operation is given.
 */
#include "viewer/SpanMeasurements.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "measure/MeasureInput.h"
#include "viewer/TimeZoom.h"

SampleRange SamplesInView(TimeWindow span, int columns, size_t length) {
    if (length == 0) return {};
    const double last = double(length - 1);
    const double from = std::clamp(std::floor(SampleAtColumn(span, 0)), 0.0, last);
    double to = std::clamp(std::ceil(SampleAtColumn(span, std::max(columns, 0))), 0.0, last);
    // Keeps at least two samples: a view inside sample 4 alone gives from = to = 4, so to becomes
    // 5 and the range is {4, 2}.
    if (to <= from) to = std::min(from + 1, last);
    return {size_t(from), size_t(to - from) + 1};
}

std::array<std::optional<ChannelMeasurements>, ViewerChannels> MeasureRecord(
    const HistoryRecord& record, std::optional<MathOperation> math, SampleRange range) {
    std::array<std::optional<ChannelMeasurements>, ViewerChannels> measured;
    const std::unique_ptr<Oscilloscope> scope = ScopeOfRecord(record);
    if (!scope) return measured;
    MeasureInput input;
    for (size_t k = 0; k < 2; ++k) {
        const std::vector<Sample>& samples = record.Samples[k];
        if (samples.empty()) continue;
        const size_t first = std::min(range.First, samples.size());
        // A range reaching past this channel's samples is cut to them, so the count may be zero.
        const size_t count = std::min(range.Count, samples.size() - first);
        ChannelInput& channel = input.Channels[k];
        channel.On = true;
        channel.Samples.assign(samples.begin() + ptrdiff_t(first),
                               samples.begin() + ptrdiff_t(first + count));
        channel.Scale = ScaleOf(*scope, int(k) + 1);
        measured[k] = MeasureChannel(channel.Samples, channel.Scale);
    }
    if (math)
        if (const std::optional<ChannelInput> channel = MathMeasureInput(*math, input))
            measured[MathIndex] = MeasureChannel(channel->Samples, channel->Scale);
    return measured;
}
