#pragma once
// Measures history records for the viewer on a thread of its own, so that the window's thread
// never spends the milliseconds a long record's figures take. Only the newest request counts: a
// request that has not started yet is replaced by a newer one. Each result carries the ticket of
// its request, so that the window can leave out one that a newer request has overtaken.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "viewer/NewestRequestThread.h"
#include "viewer/SpanMeasurements.h"

struct ViewerFigures {
    uint64_t Ticket = 0;
    std::array<std::optional<ChannelMeasurements>, ViewerChannels> Channels;
};

class FiguresWorker {
public:
    // `deliver` runs on the worker's thread, once for each request measured.
    using Deliver = std::function<void(ViewerFigures)>;
    explicit FiguresWorker(Deliver deliver);

    // Asks for `record` measured over `range` (see MeasureRecord); returns the request's ticket,
    // counting from 1.
    uint64_t Request(std::shared_ptr<const HistoryRecord> record,
                     std::optional<MathOperation> math, SampleRange range);

private:
    struct Job {
        std::shared_ptr<const HistoryRecord> Record;
        std::optional<MathOperation> Math;
        SampleRange Range;
    };
    // Ends once a measurement under way is done; nothing is delivered after.
    NewestRequestThread<Job> thread_;
};
