/*
 * Holds at most one pending input, guarded by mutex_, for a thread of its own. Queue replaces any
 * waiting input with the newest copy. Run takes that input under the lock, analyses it outside the
 * lock with a ScopeSpectrum that only Run touches, records it as analysed_, and delivers the
 * result. SetOptions and Restart queue the last analysed input again.
 */
#include "spectrum/SpectrumWorker.h"

#include <utility>

SpectrumWorker::SpectrumWorker(SpectrumOptions options, Deliver deliver)
    : deliver_(std::move(deliver)), options_(options), thread_([this] { Run(); }) {}

SpectrumWorker::~SpectrumWorker() {
    {
        std::lock_guard lock(mutex_);
        // stopping_ is set under the lock so that the wait predicate sees it. An analysis already
        // under way finishes and may still deliver; join waits for it before returning.
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void SpectrumWorker::PlotDrawn(const Oscilloscope& scope) {
    Queue(scope, false);
}

void SpectrumWorker::RecordTaken(const Oscilloscope& scope) {
    Queue(scope, true);
}

void SpectrumWorker::Queue(const Oscilloscope& scope, bool newRecord) {
    SpectrumSource source;
    {
        std::lock_guard lock(mutex_);
        source = options_.Source;
        // A picture of a record taken as the one before shows nothing new to analyse.
        if (!newRecord && lastQueued_ &&
            lastQueued_->SameShape(SpectrumInput{
                {}, 0, TakeMeasureSettings(scope), source, SpectrumSpan(scope, source)}))
            return;
    }
    // The volts are copied outside the lock, so Run is not held up while they are copied.
    SpectrumInput input = TakeSpectrumInput(scope, source);
    {
        std::lock_guard lock(mutex_);
        // Only a waiting device record counts as dropped; a replaced picture does not.
        if (pending_ && pendingNew_) ++dropped_;
        lastQueued_ = SpectrumInput{{}, 0, input.Settings, input.Source, input.Span};
        pending_ = std::move(input);
        // The new-record mark sticks: a picture that replaces a waiting device record keeps it
        // marked as new.
        pendingNew_ = newRecord || pendingNew_;
    }
    wake_.notify_one();
}

void SpectrumWorker::SetOptions(const SpectrumOptions& options) {
    {
        std::lock_guard lock(mutex_);
        options_ = options;
        AnalyseLastAgain();
    }
    wake_.notify_one();
}

void SpectrumWorker::Restart() {
    {
        std::lock_guard lock(mutex_);
        restart_ = true;
        AnalyseLastAgain();
    }
    wake_.notify_one();
}

void SpectrumWorker::AnalyseLastAgain() {
    if (pending_ || !analysed_) return;
    // analysed_ stays set, so later calls can queue the same input again.
    pending_ = analysed_;
    pendingNew_ = false;  // not a record of the device: the averages start again with it
}

uint64_t SpectrumWorker::Dropped() {
    std::lock_guard lock(mutex_);
    return dropped_;
}

void SpectrumWorker::Run() {
    ScopeSpectrum spectrum;
    for (;;) {
        SpectrumInput input;
        bool newRecord = false;
        SpectrumOptions options;
        {
            std::unique_lock lock(mutex_);
            // The predicate also guards against spurious wakeups.
            wake_.wait(lock, [this] { return stopping_ || pending_; });
            if (stopping_) return;
            input = std::move(*pending_);
            pending_.reset();
            newRecord = std::exchange(pendingNew_, false);
            options = options_;
            // The reset runs on this thread, before the next analysis, so the ScopeSpectrum is
            // never touched from another thread.
            if (std::exchange(restart_, false)) spectrum.Reset();
        }
        std::optional<ScopeSpectrumResult> result = spectrum.Analyse(input, newRecord, options);
        {
            std::lock_guard lock(mutex_);
            // Stored after the analysis so that AnalyseLastAgain can queue it again for new
            // options.
            analysed_ = std::move(input);
        }
        if (result) deliver_(std::move(*result));
    }
}
