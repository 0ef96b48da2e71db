#pragma once
// Draws the viewer's time view and overview strip on a thread of its own, so that records
// followed as they come never cost the window's thread the milliseconds a large picture takes.
// Only the newest request counts: a request that has not started yet is replaced by a newer one.
// Each picture carries the ticket of its request, so that the window can leave out one that a
// newer request, or a picture the window drew itself since, has overtaken.

#include <cstdint>
#include <functional>
#include <memory>

#include "display/Canvas.h"
#include "viewer/NewestRequestThread.h"
#include "viewer/RecordView.h"

// A canvas's width and height in device pixels.
struct CanvasSize {
    int Columns = 0;
    int Rows = 0;
};

struct ViewerPictures {
    uint64_t Ticket = 0;
    Canvas Plot{0, 0};
    Canvas Overview{0, 0};
};

class PictureWorker {
public:
    // `deliver` runs on the worker's thread, once for each request drawn.
    using Deliver = std::function<void(ViewerPictures)>;
    explicit PictureWorker(Deliver deliver);

    // Asks for `record` drawn as `view` shows it (DrawRecordView) at `plot`'s size, over
    // `reference` when there is one, and its overview (DrawOverview) at `overview`'s; returns the
    // request's ticket, counting from 1. (Persistence is the window's to draw: its records change
    // with every record shown.)
    uint64_t Request(ViewedRecord record, std::shared_ptr<const HistoryRecord> reference,
                     const RecordView& view, CanvasSize plot, CanvasSize overview);

private:
    struct Job {
        ViewedRecord Record;
        std::shared_ptr<const HistoryRecord> Reference;
        RecordView View;
        CanvasSize Plot, Overview;
    };
    // Ends once a picture under way is drawn; nothing is delivered after.
    NewestRequestThread<Job> thread_;
};
