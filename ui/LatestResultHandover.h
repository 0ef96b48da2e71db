#pragma once
// Hands a worker thread's results to the UI thread, the newest only: Put, on any thread, keeps the
// result under a lock of our own and wakes the UI thread, which then shows it. A result not shown
// yet is replaced by a newer one. The wake-up carries no data of ours (see QueuedCallRunner).
// Made on the UI thread; the worker that puts must end before it goes.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "ui/QueuedCallRunner.h"

template <typename Result>
class LatestResultHandover {
public:
    explicit LatestResultHandover(std::function<void(Result)> show)
        : show_(std::move(show)), runner_(std::make_unique<QueuedCallRunner>([this] { Show(); })) {}

    void Put(Result result) {
        {
            std::lock_guard lock(mutex_);
            newest_ = std::move(result);
        }
        runner_->Wake();
    }

private:
    void Show() {
        std::optional<Result> taken;
        {
            std::lock_guard lock(mutex_);
            taken.swap(newest_);
        }
        if (taken) show_(std::move(*taken));
    }

    std::function<void(Result)> show_;
    std::mutex mutex_;
    std::optional<Result> newest_;
    std::unique_ptr<QueuedCallRunner> runner_;
};
