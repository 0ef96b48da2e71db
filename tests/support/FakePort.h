#pragma once
// A PortControl for tests: it installs itself as the link's port, records what the link asks of
// it, and collects the bytes "written" from TxQueue. Without an I/O thread of its own, the thread
// that made it plays the I/O thread (tests then call Receive and TakeWritten themselves); with
// StartIoThread it runs one like the engine's, which writes TxQueue out when woken and delivers
// received bytes.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "link/PortControl.h"

class SerialLink;

class FakePort : public PortControl {
public:
    explicit FakePort(SerialLink& link, bool open = true);
    ~FakePort() override;
    FakePort(const FakePort&) = delete;
    FakePort& operator=(const FakePort&) = delete;

    // PortControl
    bool IsOpen() const override;
    void RequestWrite() override;
    bool OnIoThread() const override;
    void DrainFromIoThread() override;
    void Close() override;

    void SetOpen(bool open);
    int RequestWriteCount() const;
    int DrainCount() const;
    int CloseCount() const;

    // Bytes written so far, taken out of the record. Without an I/O thread it first writes out
    // what TxQueue holds (call it on the thread that plays the I/O thread).
    std::vector<uint8_t> TakeWritten();
    // Waits until at least `count` bytes have been written; false on time-out.
    bool WaitForWritten(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10));

    // Device to program: the bytes go into RxQueue and are assembled (frames handled) on the
    // I/O thread; without one, right here.
    void Receive(const std::vector<uint8_t>& bytes);
    // Runs `task` on the I/O thread (here, without one).
    void RunOnIoThread(std::function<void()> task);
    // Waits until every task and received chunk handed over so far has run.
    bool WaitIdle(std::chrono::milliseconds timeout = std::chrono::seconds(10));

    void StartIoThread();
    void StopIoThread();

private:
    void IoLoop();
    void Feed(const std::vector<uint8_t>& bytes);

    SerialLink& link_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;      // the I/O thread waits for work
    std::condition_variable progress_;  // tests wait for written bytes and finished tasks
    bool open_;
    bool writeRequested_ = false;
    bool stop_ = false;
    int requestWrites_ = 0;
    int drains_ = 0;
    int closes_ = 0;
    std::vector<uint8_t> written_;
    std::vector<std::function<void()>> tasks_;
    size_t tasksQueued_ = 0;
    size_t tasksDone_ = 0;
    std::thread::id ioThreadId_;
    std::thread ioThread_;
};
