/*
 * Hands recorded bytes from the I/O thread to disk: Keep appends time-stamped records to pending_
 * under mutex_, and the writer thread started by Start swaps that buffer out under the same lock
 * and writes it outside it. Stop sets stopping_ and joins the writer, which makes one last pass
 * over what was pending, then syncs and closes the file. A failed write sets failed_, which blocks
 * every later write, and Fail turns recording off and reports the reason once.
 */
#include "link/StreamRecorder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "core/ErrorText.h"

bool StreamRecorder::Start(const std::string& path, const std::string& text, std::string& error,
                           FailureHandler onFailure) {
    // A writer that ended after a failure stays joinable until Stop, so no new recording starts
    // over it.
    if (Recording() || writer_.joinable()) {
        error = "a stream is being recorded already";
        return false;
    }
    // O_TRUNC replaces an earlier file of that name; O_APPEND puts every write at its end.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = path + ": " + ErrorText(errno);
        return false;
    }
    fd_ = fd;
    failed_ = false;
    onFailure_ = std::move(onFailure);
    // The header is written on the calling thread before the writer exists, so a file that cannot
    // take even the header is refused and closed here.
    if (!WriteOut(StreamHeaderBytes(text))) {
        error = path + ": " + ErrorText(errno);
        close(fd_);
        fd_ = -1;
        return false;
    }
    {
        std::lock_guard lock(mutex_);
        stopping_ = false;
        pending_.clear();
        path_ = path;
        start_ = Clock::now();
        active_.store(true, std::memory_order_relaxed);
    }
    writer_ = std::thread(&StreamRecorder::WriteLoop, this);
    return true;
}

bool StreamRecorder::Stop() {
    if (!writer_.joinable()) return true;
    {
        std::lock_guard lock(mutex_);
        active_.store(false, std::memory_order_relaxed);
        stopping_ = true;
    }
    wake_.notify_one();
    writer_.join();
    const bool written = !failed_ && fdatasync(fd_) == 0;
    const bool closed = close(fd_) == 0;
    fd_ = -1;
    return written && closed;
}

std::string StreamRecorder::Path() const {
    std::lock_guard lock(mutex_);
    return path_;
}

void StreamRecorder::Keep(StreamDirection direction, const uint8_t* bytes, size_t count) {
    std::lock_guard lock(mutex_);
    if (!active_.load(std::memory_order_relaxed)) return;
    // The time is taken under the lock, so records join pending_ in time order.
    const auto since = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start_);
    AppendStreamRecords(pending_, static_cast<uint64_t>(since.count()), direction, bytes, count);
    if (pending_.size() >= EarlyFlushBytes) wake_.notify_one();
}

void StreamRecorder::WriteLoop() {
    std::vector<uint8_t> batch;
    for (;;) {
        bool last = false;
        {
            std::unique_lock lock(mutex_);
            wake_.wait_for(lock, FlushInterval,
                           [this] { return stopping_ || pending_.size() >= EarlyFlushBytes; });
            batch.swap(pending_);
            // Read under the same lock as the swap: everything kept before Stop took the lock is
            // in this batch, and nothing is kept after it since active_ is false.
            last = stopping_;
        }
        if (!batch.empty() && !WriteOut(batch)) {
            Fail(ErrorText(errno));
            return;
        }
        batch.clear();
        if (last) return;
    }
}

void StreamRecorder::Fail(const std::string& reason) {
    {
        std::lock_guard lock(mutex_);
        active_.store(false, std::memory_order_relaxed);
        pending_.clear();
    }
    if (onFailure_) onFailure_(reason);
}

bool StreamRecorder::WriteOut(const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    // A short write continues from done; EINTR is retried.
    while (!failed_ && done < bytes.size()) {
        const ssize_t n = write(fd_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n == 0 || errno != EINTR) {
            if (n == 0) errno = ENOSPC;  // nothing taken and no reason given: no room
            failed_ = true;
        }
    }
    return !failed_;
}
