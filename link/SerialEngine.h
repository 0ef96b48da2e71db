#pragma once
// The serial port engine: opens a port by its device path, configures the line and runs the one
// I/O thread that reads and writes the port. Received bytes go into the link's RxQueue and are
// assembled into frames on that thread; TxQueue is written out in chunks of at most 256 bytes.
// Every byte read or written is also handed to the link's Recorder.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "link/PortControl.h"

class SerialLink;

class Tserial_event : public PortControl {
public:
    // Event codes of the callback, which runs on the I/O thread.
    static constexpr int ThreadStarted = 0;
    static constexpr int PortClosed = 1;

    // Result codes of Open.
    static constexpr int OpenOk = 0;
    static constexpr int WakeupSetupFailed = 1;  // the descriptor's non-blocking mode
    static constexpr int TimeoutsRefused = 2;    // raw reads of at least one byte
    static constexpr int ConfigRefused = 4;      // bit rate, 8N1, flow control, DTR/RTS
    static constexpr int PortOpenFailed = 8;     // missing, not a terminal, or held exclusively
    static constexpr int NoPortName = 16;
    static constexpr int EventsMissing = 32;  // a wake-up descriptor could not be made

    static constexpr size_t WriteChunk = 256;
    // The longest DrainFromIoThread waits for a port that takes no byte before it drops the rest.
    static constexpr std::chrono::milliseconds DrainGiveUp{2000};

    using Callback = std::function<void(Tserial_event&, int code)>;
    // Sees every write the I/O thread makes to the port: the bytes the port took in that call.
    using WriteObserver = std::function<void(const uint8_t* bytes, size_t count)>;

    // Installs itself as the link's port.
    explicit Tserial_event(SerialLink& link);
    // Stops the I/O thread, closes the port and leaves the link without a port.
    ~Tserial_event() override;
    Tserial_event(const Tserial_event&) = delete;
    Tserial_event& operator=(const Tserial_event&) = delete;

    // Takes effect at the next Open.
    void SetCallback(Callback callback);
    void SetWriteObserver(WriteObserver observer);

    // Opens `portName` (a device path such as /dev/ttyUSB0) at the program's BaudRate, resets
    // the link and starts the I/O thread. An engine that is open is closed first.
    int Open(const std::string& portName);

    // PortControl
    bool IsOpen() const override { return fd_.load() >= 0; }
    void RequestWrite() override;
    bool OnIoThread() const override;
    void DrainFromIoThread() override;
    // Stops the I/O thread and waits for it, except on the I/O thread itself.
    void Close() override;

    // The system's error number when the last Open could not open the device (EACCES: the user
    // may not use it); 0 when it opened or failed for another reason.
    int OpenError() const { return openError_.load(); }

    bool Running() const { return running_.load(); }
    bool WritePending() const { return writePendingFlag_.load(); }
    std::string PortName() const;
    // CPU time the last I/O thread used, known once it has ended.
    std::chrono::nanoseconds IoThreadCpuTime() const {
        return std::chrono::nanoseconds(cpuNs_.load());
    }

private:
    enum class Step { Continue, Quit };

    void Run(const Callback& callback);
    Step ServeRead(short portEvents);
    // Writes chunks from the write buffer and TxQueue until both are empty or the port is full.
    Step ServeWrite();
    bool RefillWriteBuffer();
    void DiscardQueuedBytes();
    void JoinThread();
    void CloseDescriptor();

    SerialLink& link_;
    int stopEvent_ = -1;
    int writeRequestEvent_ = -1;

    std::atomic<int> fd_{-1};
    std::atomic<bool> running_{false};
    std::atomic<std::thread::id> ioThreadId_{};
    std::thread thread_;
    std::atomic<int64_t> cpuNs_{0};
    std::atomic<int> openError_{0};

    mutable std::mutex settingsMutex_;
    std::string portName_;
    Callback callback_;
    WriteObserver writeObserver_;

    // Owned by the I/O thread while it runs.
    WriteObserver threadWriteObserver_;
    bool writePending_ = false;
    bool portFailed_ = false;
    uint8_t writeBuffer_[WriteChunk] = {};
    size_t writeCount_ = 0;
    size_t writeOffset_ = 0;
    uint64_t bytesWritten_ = 0;
    std::atomic<bool> writePendingFlag_{false};
};
