#pragma once
// Measures the records and pictures of the plot away from the threads that take and draw them
// and from the window: as one of the plot's observers it copies the measured span of each record
// the device sends and of each picture (the caller holds DisplayMutex then), and a thread of its
// own measures the copies in order and hands each result over. Nothing waits for whoever takes
// the results.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "core/RecordObservers.h"
#include "core/RenderObserver.h"
#include "measure/MeasureInput.h"
#include "measure/MeasuredPicture.h"

class MeasureWorker : public RenderObserver {
public:
    // `deliver` runs on the worker's thread, once per record taken and picture drawn from now on.
    using Deliver = std::function<void(MeasuredPicture)>;
    // Observes the plot among `observers` until it is destroyed.
    MeasureWorker(RecordObservers& observers, Deliver deliver);
    // Leaves the observers, then ends the thread: no delivery follows.
    ~MeasureWorker() override;
    MeasureWorker(const MeasureWorker&) = delete;
    MeasureWorker& operator=(const MeasureWorker&) = delete;

    void PlotDrawn(const Oscilloscope& scope) override;
    void RecordTaken(const Oscilloscope& scope) override;

    // The number of the last record taken (0: none yet).
    uint64_t RecordsTaken();

private:
    struct Pending {
        MeasureInput Input;
        bool NewRecord = false;
        uint64_t Record = 0;
        MeasuredPicture::Clock::time_point TakenAt;
    };
    void Queue(const Oscilloscope& scope, bool newRecord);
    void Run();

    RecordObservers& observers_;
    Deliver deliver_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Pending> pending_;
    uint64_t recordsTaken_ = 0;
    bool stopping_ = false;
    std::thread thread_;  // declared last: starts once the members above exist
};
