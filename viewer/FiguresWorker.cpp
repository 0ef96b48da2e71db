/*
 * Runs each measurement on a NewestRequestThread and hands the channels' figures to `deliver`
 * along with the request's ticket.
 */
#include "viewer/FiguresWorker.h"

#include <utility>

FiguresWorker::FiguresWorker(Deliver deliver)
    : thread_([deliver = std::move(deliver)](uint64_t ticket, const Job& job) {
          ViewerFigures figures{ticket, {}};
          // A null record is still delivered, with every channel left empty.
          if (job.Record) figures.Channels = MeasureRecord(*job.Record, job.Math, job.Range);
          deliver(figures);
      }) {}

uint64_t FiguresWorker::Request(std::shared_ptr<const HistoryRecord> record,
                                std::optional<MathOperation> math, SampleRange range) {
    return thread_.Request(Job{std::move(record), math, range});
}
