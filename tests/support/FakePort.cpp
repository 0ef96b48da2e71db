/*
 * Stands in for a serial port on a SerialLink, counting the link's requests and collecting the
 * bytes it drains from TxQueue. Every field is guarded by mutex_. ioThreadId_ names the thread
 * treated as the I/O thread: it is the creating thread until StartIoThread hands that role to
 * IoLoop, whose finished tasks and drains are announced through progress_.
 */
#include "support/FakePort.h"

#include <utility>

#include "link/SerialLink.h"

FakePort::FakePort(SerialLink& link, bool open)
    : link_(link), open_(open), ioThreadId_(std::this_thread::get_id()) {
    link_.SetPort(this);
}

FakePort::~FakePort() {
    // The thread is stopped first, since IoLoop still uses link_ and this object.
    StopIoThread();
    // Cleared only if this port is still installed, so a port set on the link later is kept.
    if (link_.Port() == this) link_.SetPort(nullptr);
}

bool FakePort::IsOpen() const {
    std::lock_guard lock(mutex_);
    return open_;
}

void FakePort::SetOpen(bool open) {
    std::lock_guard lock(mutex_);
    open_ = open;
}

void FakePort::RequestWrite() {
    {
        std::lock_guard lock(mutex_);
        ++requestWrites_;
        writeRequested_ = true;
    }
    wake_.notify_all();
}

bool FakePort::OnIoThread() const {
    std::lock_guard lock(mutex_);
    return std::this_thread::get_id() == ioThreadId_;
}

void FakePort::DrainFromIoThread() {
    std::vector<uint8_t> bytes;
    // Bytes are taken from TxQueue without holding mutex_, then appended under it in one step.
    uint8_t byte;
    while (link_.TxQueue.Get(byte)) bytes.push_back(byte);
    {
        std::lock_guard lock(mutex_);
        ++drains_;
        written_.insert(written_.end(), bytes.begin(), bytes.end());
    }
    progress_.notify_all();
}

void FakePort::Close() {
    std::lock_guard lock(mutex_);
    ++closes_;
    open_ = false;
}

int FakePort::RequestWriteCount() const {
    std::lock_guard lock(mutex_);
    return requestWrites_;
}

int FakePort::DrainCount() const {
    std::lock_guard lock(mutex_);
    return drains_;
}

int FakePort::CloseCount() const {
    std::lock_guard lock(mutex_);
    return closes_;
}

std::vector<uint8_t> FakePort::TakeWritten() {
    // With no I/O thread, the caller does the draining itself.
    if (!ioThread_.joinable()) DrainFromIoThread();
    std::lock_guard lock(mutex_);
    return std::exchange(written_, {});
}

bool FakePort::WaitForWritten(size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return progress_.wait_for(lock, timeout, [&] { return written_.size() >= count; });
}

void FakePort::Feed(const std::vector<uint8_t>& bytes) {
    for (uint8_t byte : bytes) {
        // A full RxQueue is emptied by Assemble and the byte retried; the last Assemble handles
        // the remainder.
        if (!link_.RxQueue.Put(byte)) {
            link_.Assemble();
            link_.RxQueue.Put(byte);
        }
    }
    link_.Assemble();
}

void FakePort::Receive(const std::vector<uint8_t>& bytes) {
    RunOnIoThread([this, bytes] { Feed(bytes); });
}

void FakePort::RunOnIoThread(std::function<void()> task) {
    if (!ioThread_.joinable()) {
        task();
        return;
    }
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
        ++tasksQueued_;
    }
    wake_.notify_all();
}

bool FakePort::WaitIdle(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return progress_.wait_for(lock, timeout, [&] { return tasksDone_ == tasksQueued_; });
}

void FakePort::StartIoThread() {
    if (ioThread_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stop_ = false;
    }
    ioThread_ = std::thread([this] { IoLoop(); });
    std::unique_lock lock(mutex_);
    // Returns only after IoLoop has stored its id, so OnIoThread answers correctly from then on.
    progress_.wait(lock, [&] { return ioThreadId_ == ioThread_.get_id(); });
}

void FakePort::StopIoThread() {
    if (!ioThread_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    ioThread_.join();
    std::lock_guard lock(mutex_);
    // The stopping thread takes back the I/O role.
    ioThreadId_ = std::this_thread::get_id();
}

void FakePort::IoLoop() {
    std::unique_lock lock(mutex_);
    ioThreadId_ = std::this_thread::get_id();
    progress_.notify_all();
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || writeRequested_ || !tasks_.empty(); });
        // Tasks still queued when stop is seen are not run.
        if (stop_) return;
        writeRequested_ = false;
        auto tasks = std::exchange(tasks_, {});
        // The lock is released because DrainFromIoThread locks mutex_ itself.
        lock.unlock();
        for (auto& task : tasks) task();
        DrainFromIoThread();
        lock.lock();
        // Counted only after the drain, so once WaitIdle succeeds, the bytes written by those
        // tasks are already in written_.
        tasksDone_ += tasks.size();
        progress_.notify_all();
    }
}
