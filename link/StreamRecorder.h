#pragma once
// Records the serial stream into a stream file (link/StreamFile.h) while the user wants it.
// The I/O thread hands over every byte it reads or writes; they are kept in memory under a
// short lock, and a writer thread of the recorder's own appends them to the file at least every
// FlushInterval, so that the I/O thread never waits for the disk and a crash loses at most the
// bytes of the last interval. Idle, the recorder costs one relaxed atomic load per call. The
// first write that fails ends the recording at once: the file keeps what was written before it,
// and whoever started the recording is told why.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "link/StreamFile.h"

class StreamRecorder {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds FlushInterval{250};
    // The writer is woken before the interval is up once this many bytes wait.
    static constexpr size_t EarlyFlushBytes = 1 << 18;

    StreamRecorder() = default;
    ~StreamRecorder() { Stop(); }
    StreamRecorder(const StreamRecorder&) = delete;
    StreamRecorder& operator=(const StreamRecorder&) = delete;

    // Told on the writer thread, once, why a write failed ("File too large"); the recording
    // has ended then, but the file stays open until Stop, which this must not call.
    using FailureHandler = std::function<void(const std::string& reason)>;

    // Creates (or replaces) the file `path`, writes the header with the text block `text` and
    // starts recording; times count from now. False, with `error` saying why, when the file
    // cannot be made or a recording is already running.
    bool Start(const std::string& path, const std::string& text, std::string& error,
               FailureHandler onFailure = {});
    // Writes out what is still in memory and closes the file. True when every recorded byte
    // reached the file (also when nothing was recording).
    bool Stop();

    bool Recording() const { return active_.load(std::memory_order_relaxed); }
    std::string Path() const;

    // Any thread: `count` bytes that just went in `direction`.
    void Note(StreamDirection direction, const uint8_t* bytes, size_t count) {
        if (count != 0 && active_.load(std::memory_order_relaxed)) Keep(direction, bytes, count);
    }

private:
    void Keep(StreamDirection direction, const uint8_t* bytes, size_t count);
    void WriteLoop();
    // Appends `bytes` to the file; false (and nothing more is written) once a write fails.
    bool WriteOut(const std::vector<uint8_t>& bytes);
    // Ends the recording after a failed write and tells why.
    void Fail(const std::string& reason);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::atomic<bool> active_{false};
    bool stopping_ = false;
    Clock::time_point start_{};
    std::vector<uint8_t> pending_;
    std::string path_;

    // The writer thread's own while it runs.
    std::thread writer_;
    int fd_ = -1;
    bool failed_ = false;
    FailureHandler onFailure_;
};
