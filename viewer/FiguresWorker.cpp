#include "viewer/FiguresWorker.h"

#include <utility>

FiguresWorker::FiguresWorker(Deliver deliver)
    : deliver_(std::move(deliver)), thread_([this] { Run(); }) {}

FiguresWorker::~FiguresWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

uint64_t FiguresWorker::Request(std::shared_ptr<const HistoryRecord> record,
                                std::optional<MathOperation> math, SampleRange range) {
    uint64_t ticket = 0;
    {
        std::lock_guard lock(mutex_);
        ticket = ++lastTicket_;
        next_ = Job{ticket, std::move(record), math, range};
    }
    wake_.notify_one();
    return ticket;
}

void FiguresWorker::Run() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || next_.has_value(); });
            if (stopping_) return;
            job = std::move(*next_);
            next_.reset();
        }
        ViewerFigures figures{job.Ticket, {}};
        if (job.Record) figures.Channels = MeasureRecord(*job.Record, job.Math, job.Range);
        deliver_(std::move(figures));
    }
}
