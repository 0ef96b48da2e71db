/*
 * Draws the time view and the overview strip for each request on a NewestRequestThread, into
 * canvases of the requested sizes, and hands both pictures to `deliver` with the request's ticket.
 */
#include "viewer/PictureWorker.h"

#include <utility>

PictureWorker::PictureWorker(Deliver deliver)
    : thread_([deliver = std::move(deliver)](uint64_t ticket, const Job& job) {
          ViewerPictures pictures{ticket, Canvas(job.Plot.Columns, job.Plot.Rows),
                                  Canvas(job.Overview.Columns, job.Overview.Rows)};
          // The plot gets only the reference layer and never persistence.
          DrawRecordView(pictures.Plot, job.Record, job.View,
                         ViewerLayers{nullptr, job.Reference.get()});
          // The overview marks the span as the plot shows it, at the plot's width.
          DrawOverview(pictures.Overview, job.Record, job.View, job.Plot.Columns);
          deliver(std::move(pictures));
      }) {}

uint64_t PictureWorker::Request(ViewedRecord record, std::shared_ptr<const HistoryRecord> reference,
                                const RecordView& view, CanvasSize plot, CanvasSize overview) {
    return thread_.Request(Job{std::move(record), std::move(reference), view, plot, overview});
}
