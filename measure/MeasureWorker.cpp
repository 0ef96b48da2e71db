/*
 * Each observer call copies the plot's measured input and queues the copy under the mutex. The
 * worker thread takes the oldest copy, measures it with the lock released and delivers the result.
 */
#include "measure/MeasureWorker.h"

namespace {

// Copies waiting beyond this many while the worker is behind are dropped, oldest first.
constexpr std::size_t MaxPending = 16;

}  // namespace

MeasureWorker::MeasureWorker(RecordObservers& observers, Deliver deliver)
    : observers_(observers), deliver_(std::move(deliver)), thread_([this] { Run(); }) {
    observers_.Add(*this);
}

MeasureWorker::~MeasureWorker() {
    // Leaving the observers first means no Queue call can start after the thread is told to stop.
    observers_.Remove(*this);
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void MeasureWorker::PlotDrawn(const Oscilloscope& scope) {
    Queue(scope, false);
}

void MeasureWorker::RecordTaken(const Oscilloscope& scope) {
    Queue(scope, true);
}

uint64_t MeasureWorker::RecordsTaken() {
    std::lock_guard lock(mutex_);
    return recordsTaken_;
}

void MeasureWorker::Queue(const Oscilloscope& scope, bool newRecord) {
    // The copy is taken before locking, so the lock guards only the queue.
    Pending picture{TakeMeasureInput(scope), newRecord, 0, MeasuredPicture::Clock::now()};
    {
        std::lock_guard lock(mutex_);
        if (newRecord) ++recordsTaken_;
        // A picture takes the number of the last record, so it shares that record's number.
        picture.Record = recordsTaken_;
        if (pending_.size() == MaxPending) pending_.pop_front();
        pending_.push_back(std::move(picture));
    }
    wake_.notify_one();
}

void MeasureWorker::Run() {
    for (;;) {
        Pending picture;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
            // Copies still waiting when stopping is set are dropped unmeasured.
            if (stopping_) return;
            picture = std::move(pending_.front());
            pending_.pop_front();
        }
        deliver_({picture.Input.Settings, MeasureScope(picture.Input), picture.NewRecord,
                  picture.Record, picture.TakenAt});
    }
}
