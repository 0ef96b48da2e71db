#include "link/SerialEngine.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "core/Program.h"
#include "link/LineSettings.h"
#include "link/SerialLink.h"

namespace {

void Signal(int eventFd) {
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t written = write(eventFd, &one, sizeof one);
}

void Clear(int eventFd) {
    uint64_t count = 0;
    [[maybe_unused]] ssize_t taken = read(eventFd, &count, sizeof count);
}

// Exclusive use: no other open of the port succeeds while we hold it. A port that another
// process already holds exclusively is refused even where the privilege to override it exists.
bool TakeExclusive(int fd) {
    int alreadyExclusive = 0;
    if (ioctl(fd, TIOCGEXCL, &alreadyExclusive) == 0 && alreadyExclusive != 0) return false;
    return ioctl(fd, TIOCEXCL) == 0;
}

// The exclusive mark belongs to the terminal, not to our descriptor: it outlives our close when
// another descriptor of the port stays open, so give it back first.
void ReleasePort(int fd) {
    ioctl(fd, TIOCNXCL);
    close(fd);
}

bool KeepNonBlocking(int fd) {
    const int flags = fcntl(fd, F_GETFL);
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

int64_t ThisThreadCpuNs() {
    timespec used{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used) != 0) return 0;
    return int64_t{used.tv_sec} * 1'000'000'000 + used.tv_nsec;
}

}  // namespace

Tserial_event::Tserial_event(SerialLink& link) : link_(link) {
    stopEvent_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    writeRequestEvent_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    link_.SetPort(this);
}

Tserial_event::~Tserial_event() {
    Close();
    JoinThread();
    CloseDescriptor();
    if (stopEvent_ >= 0) close(stopEvent_);
    if (writeRequestEvent_ >= 0) close(writeRequestEvent_);
    if (link_.Port() == this) link_.SetPort(nullptr);
}

void Tserial_event::SetCallback(Callback callback) {
    std::lock_guard lock(settingsMutex_);
    callback_ = std::move(callback);
}

void Tserial_event::SetWriteObserver(WriteObserver observer) {
    std::lock_guard lock(settingsMutex_);
    writeObserver_ = std::move(observer);
}

std::string Tserial_event::PortName() const {
    std::lock_guard lock(settingsMutex_);
    return portName_;
}

int Tserial_event::Open(const std::string& portName) {
    // The I/O thread cannot wait for itself to end.
    if (OnIoThread()) return PortOpenFailed;

    // An open engine is closed first; its thread closes the old port as it ends.
    Close();
    CloseDescriptor();

    int result = OpenOk;
    int fd = -1;
    openError_.store(0);
    if (portName.empty()) {
        result = NoPortName;
    } else {
        {
            std::lock_guard lock(settingsMutex_);
            portName_ = portName;
        }
        fd = open(portName.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) openError_.store(errno);
        // Not a terminal, or held exclusively by another program (whose mark stays).
        if (fd >= 0 && (!isatty(fd) || !TakeExclusive(fd))) {
            close(fd);
            fd = -1;
        }
        link_.Reset();
        if (fd < 0) {
            result = PortOpenFailed;
        } else {
            if (!KeepNonBlocking(fd)) result = WakeupSetupFailed;
            if (!ApplyReadTimeouts(fd)) result = TimeoutsRefused;
            if (!ApplyLineSettings(fd, link_.Prog().BaudRate.load())) result = ConfigRefused;
        }
    }
    if (stopEvent_ < 0 || writeRequestEvent_ < 0) result = EventsMissing;

    if (result != OpenOk) {
        if (fd >= 0) ReleasePort(fd);
        return result;
    }

    // A stop signalled while no thread ran must not end the new thread at once; a write asked
    // for before the link was reset has nothing left to write.
    Clear(stopEvent_);
    Clear(writeRequestEvent_);
    Callback callback;
    {
        std::lock_guard lock(settingsMutex_);
        callback = callback_;
        threadWriteObserver_ = writeObserver_;
    }
    fd_.store(fd);
    running_.store(true);
    thread_ = std::thread(&Tserial_event::Run, this, std::move(callback));
    return OpenOk;
}

void Tserial_event::Close() {
    running_.store(false);
    if (stopEvent_ >= 0) Signal(stopEvent_);
    if (OnIoThread()) return;
    JoinThread();
}

void Tserial_event::RequestWrite() {
    if (writeRequestEvent_ >= 0) Signal(writeRequestEvent_);
}

bool Tserial_event::OnIoThread() const {
    return ioThreadId_.load() == std::this_thread::get_id();
}

void Tserial_event::JoinThread() {
    // The thread blocks only in poll, which the stop event wakes, and in DrainFromIoThread,
    // which gives up after DrainGiveUp: the join ends.
    if (thread_.joinable()) thread_.join();
    ioThreadId_.store(std::thread::id{});
}

void Tserial_event::CloseDescriptor() {
    const int fd = fd_.exchange(-1);
    if (fd >= 0) ReleasePort(fd);
}

void Tserial_event::Run(const Callback& callback) {
    ioThreadId_.store(std::this_thread::get_id());
    running_.store(true);
    writePending_ = false;
    portFailed_ = false;
    writeCount_ = 0;
    writeOffset_ = 0;
    writePendingFlag_.store(false);
    if (callback) callback(*this, ThreadStarted);

    const int fd = fd_.load();
    for (;;) {
        pollfd waits[3] = {{stopEvent_, POLLIN, 0},
                           {fd, static_cast<short>(POLLIN | (writePending_ ? POLLOUT : 0)), 0},
                           {writeRequestEvent_, POLLIN, 0}};
        if (poll(waits, 3, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (waits[0].revents != 0) break;

        const short portEvents = waits[1].revents;
        if (portEvents & POLLNVAL) break;
        if ((portEvents & (POLLIN | POLLHUP | POLLERR)) && ServeRead(portEvents) == Step::Quit)
            break;
        if (portFailed_) break;
        if (writePending_ && (portEvents & POLLOUT)) {
            writePending_ = false;
            if (ServeWrite() == Step::Quit) break;
        }
        if (waits[2].revents & POLLIN) {
            Clear(writeRequestEvent_);
            // A pending write goes on when the port takes bytes again; it empties TxQueue then.
            if (!writePending_ && ServeWrite() == Step::Quit) break;
        }
        writePendingFlag_.store(writePending_);
    }

    running_.store(false);
    writePendingFlag_.store(false);
    CloseDescriptor();
    cpuNs_.store(ThisThreadCpuNs());
    if (callback) callback(*this, PortClosed);
}

Tserial_event::Step Tserial_event::ServeRead(short portEvents) {
    uint8_t bytes[16384];
    const ssize_t count = read(fd_.load(), bytes, sizeof bytes);
    if (count > 0) {
        link_.Recorder.Note(StreamDirection::Received, bytes, static_cast<size_t>(count));
        for (ssize_t i = 0; i < count; ++i) {
            if (link_.RxQueue.Put(bytes[i])) continue;
            link_.Assemble();  // makes room; a byte that still does not fit is dropped
            link_.RxQueue.Put(bytes[i]);
        }
        link_.Assemble();
        return Step::Continue;
    }
    // 0 is end of file: the line was hung up (cable pulled, pseudo-terminal master closed).
    if (count < 0 && errno == EINTR) return Step::Continue;
    // Nothing to read after a wake-up for a hang-up or an error: waiting again would wake us at
    // once, for ever.
    if (count < 0 && errno == EAGAIN && !(portEvents & (POLLHUP | POLLERR))) return Step::Continue;
    return Step::Quit;
}

bool Tserial_event::RefillWriteBuffer() {
    writeCount_ = 0;
    writeOffset_ = 0;
    uint8_t byte = 0;
    while (writeCount_ < WriteChunk && link_.TxQueue.Get(byte)) writeBuffer_[writeCount_++] = byte;
    return writeCount_ > 0;
}

void Tserial_event::DiscardQueuedBytes() {
    uint8_t byte = 0;
    while (link_.TxQueue.Get(byte)) {
    }
    writeCount_ = 0;
    writeOffset_ = 0;
}

Tserial_event::Step Tserial_event::ServeWrite() {
    for (;;) {
        if (writeOffset_ == writeCount_ && !RefillWriteBuffer()) {
            writePending_ = false;
            return Step::Continue;
        }
        const ssize_t written =
            write(fd_.load(), writeBuffer_ + writeOffset_, writeCount_ - writeOffset_);
        if (written > 0) {
            link_.Recorder.Note(StreamDirection::Sent, writeBuffer_ + writeOffset_,
                                static_cast<size_t>(written));
            if (threadWriteObserver_) threadWriteObserver_(writeBuffer_ + writeOffset_, written);
            writeOffset_ += static_cast<size_t>(written);
            bytesWritten_ += static_cast<size_t>(written);
            continue;
        }
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && errno == EAGAIN) {
            writePending_ = true;
            return Step::Continue;
        }
        DiscardQueuedBytes();
        return Step::Quit;
    }
}

void Tserial_event::DrainFromIoThread() {
    if (!OnIoThread() || fd_.load() < 0) return;
    if (portFailed_) {
        DiscardQueuedBytes();
        return;
    }
    using Clock = std::chrono::steady_clock;
    auto lastProgress = Clock::now();
    for (;;) {
        const uint64_t writtenBefore = bytesWritten_;
        if (ServeWrite() == Step::Quit) {
            portFailed_ = true;
            return;
        }
        if (!writePending_) return;  // everything queued has gone out
        if (bytesWritten_ != writtenBefore) lastProgress = Clock::now();

        // The port is full: wait for room, for a stop, or give up after DrainGiveUp without
        // progress and drop what is queued, so that the frame handler never hangs.
        const auto waited = Clock::now() - lastProgress;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(DrainGiveUp - waited);
        pollfd waits[2] = {{fd_.load(), POLLOUT, 0}, {stopEvent_, POLLIN, 0}};
        const int ready = left.count() > 0 ? poll(waits, 2, static_cast<int>(left.count())) : 0;
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0 || waits[1].revents != 0) break;
        if (waits[0].revents & (POLLERR | POLLHUP | POLLNVAL)) {
            portFailed_ = true;
            break;
        }
    }
    DiscardQueuedBytes();
    writePending_ = false;
    writePendingFlag_.store(false);
}
