#pragma once
// One picture or record of the plot with its measurements, as the measure worker hands it over.

#include <chrono>
#include <cstdint>

#include "measure/MeasureInput.h"

struct MeasuredPicture {
    using Clock = std::chrono::steady_clock;

    MeasureSettings Settings;
    ScopeMeasurements Values;
    // Measured from a record as the device sent it, not from a picture (which may show the same
    // record again, or only the last of several records that arrived while it was drawn).
    bool NewRecord = false;
    // The records taken since the worker began, up to this one: a new record's own number, so
    // that a record dropped while the worker was behind leaves a gap.
    uint64_t Record = 0;
    // When the record was taken or the picture drawn.
    Clock::time_point TakenAt;
};
