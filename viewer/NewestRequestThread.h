#pragma once
// A thread of its own that works on requests where only the newest counts: a request that has not
// started yet is replaced by a newer one. Each request gets a ticket, counting from 1, that its
// work is handed with, so that whoever takes the results can leave out those a newer request has
// overtaken. Ending waits for the work under way; requests still waiting are never worked on.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

template <typename Job>
class NewestRequestThread {
public:
    // Runs on the thread, once for each request taken.
    using Work = std::function<void(uint64_t ticket, Job job)>;

    explicit NewestRequestThread(Work work) : work_(std::move(work)), thread_([this] { Run(); }) {}
    ~NewestRequestThread() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    NewestRequestThread(const NewestRequestThread&) = delete;
    NewestRequestThread& operator=(const NewestRequestThread&) = delete;

    uint64_t Request(Job job) {
        uint64_t ticket = 0;
        {
            std::lock_guard lock(mutex_);
            ticket = ++lastTicket_;
            next_.emplace(ticket, std::move(job));
        }
        wake_.notify_one();
        return ticket;
    }

private:
    void Run() {
        for (;;) {
            std::pair<uint64_t, Job> next;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || next_.has_value(); });
                if (stopping_) return;
                next = std::move(*next_);
                next_.reset();
            }
            work_(next.first, std::move(next.second));
        }
    }

    Work work_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<std::pair<uint64_t, Job>> next_;
    uint64_t lastTicket_ = 0;
    bool stopping_ = false;
    std::thread thread_;  // declared last: starts once the members above exist
};
