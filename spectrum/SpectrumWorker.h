#pragma once
// Analyses the records of the plot away from the threads that take and draw them and from the
// window: as an observer of the plot it copies each record the device sends (and a picture whose
// record was taken another way), and a thread of its own analyses the newest copy and hands the
// result over. A copy the thread has not reached when a newer one comes is dropped, so the
// analysis never falls behind the stream. Nothing waits for whoever takes the results.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "core/RenderObserver.h"
#include "spectrum/ScopeSpectrum.h"

class SpectrumWorker : public RenderObserver {
public:
    // `deliver` runs on the worker's thread, once per analysis.
    using Deliver = std::function<void(ScopeSpectrumResult)>;
    SpectrumWorker(SpectrumOptions options, Deliver deliver);
    // Ends the thread: no delivery follows. The caller stops the observing first.
    ~SpectrumWorker() override;
    SpectrumWorker(const SpectrumWorker&) = delete;
    SpectrumWorker& operator=(const SpectrumWorker&) = delete;

    void PlotDrawn(const Oscilloscope& scope) override;
    void RecordTaken(const Oscilloscope& scope) override;

    // The options from now on: the last record is analysed again with them, averaging afresh.
    void SetOptions(const SpectrumOptions& options);
    // Averaging starts again, from the last record.
    void Restart();

    // Records dropped so far because a newer one came before the thread was free.
    uint64_t Dropped();

private:
    void Queue(const Oscilloscope& scope, bool newRecord);
    // The last record analysed is queued again, unless a newer one waits. Under mutex_.
    void AnalyseLastAgain();
    void Run();

    Deliver deliver_;
    std::mutex mutex_;
    std::condition_variable wake_;
    SpectrumOptions options_;
    std::optional<SpectrumInput> pending_;
    bool pendingNew_ = false;
    std::optional<SpectrumInput> lastQueued_;  // its shape only
    std::optional<SpectrumInput> analysed_;    // the last copy analysed, for new options
    bool restart_ = false;
    uint64_t dropped_ = 0;
    bool stopping_ = false;
    std::thread thread_;  // declared last: starts once the members above exist
};
