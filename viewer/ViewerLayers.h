#pragma once
// What the record viewer lays into its picture beside the record on show: the last records drawn
// over each other (persistence) and a reference record.

#include "history/RecordSnapshot.h"
#include "viewer/Persistence.h"

struct ViewerLayers {
    // The time view draws CH1 and CH2 as these held records, when it holds any.
    const Persistence* Persisted = nullptr;
    // Laid under the traces, dimmed.
    const HistoryRecord* Reference = nullptr;
};
