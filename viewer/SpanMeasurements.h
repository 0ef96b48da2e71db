#pragma once
// The measurements of a history record in the viewer: each channel and the math channel over
// the samples the time view shows, or over the whole record, read through the record's own
// scales as the Measurements window reads the scope's.

#include <array>
#include <cstddef>
#include <optional>

#include "history/MathChannel.h"
#include "history/RecordSnapshot.h"
#include "measure/ChannelMeasure.h"
#include "viewer/RecordView.h"

struct SampleRange {
    size_t First = 0;
    size_t Count = 0;

    bool operator==(const SampleRange&) const = default;
};

// The samples of a record of `length` samples that `columns` columns of `span` reach, whole
// samples from the first to the last in view (at least two where the record has them).
SampleRange SamplesInView(TimeWindow span, int columns, size_t length);

// CH1, CH2 and the math channel measured over `range` of `record`; nothing for a channel that
// kept no samples, and for the math channel without an operation or the volts it needs.
std::array<std::optional<ChannelMeasurements>, ViewerChannels> MeasureRecord(
    const HistoryRecord& record, std::optional<MathOperation> math, SampleRange range);
