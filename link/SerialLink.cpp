#include "link/SerialLink.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "core/Program.h"
#include "link/FrameHandler.h"
#include "link/PortControl.h"
#include "link/WireFormat.h"

namespace {
// How long a sender on the UI thread sleeps between two looks for room in TxQueue. At 115200
// baud the port writes about 115 bytes in that time.
constexpr auto RoomRetryPause = std::chrono::milliseconds(1);
}  // namespace

SerialLink::SerialLink(Program& program)
    : FrameAssembler(RxFrame, RxFrameCapacity), program_(program) {}

void SerialLink::Reset() {
    RxQueue.Clear();
    TxQueue.Clear();
    {
        std::lock_guard lock(txPutMutex_);
        lastFrameQueued_ = false;
    }
    ToIdle();
}

uint16_t SerialLink::ReceivedLength() const {
    return std::min(FrameLengthField(RxFrame), StoredCount);
}

void SerialLink::Assemble() {
    // Bytes are taken in blocks (fewer handshakes with the producer) but assembled one by one.
    uint8_t block[256];
    while (const size_t count = RxQueue.Get(block, sizeof block)) {
        for (size_t i = 0; i < count; ++i) {
            if (Take(block[i])) HandleFrame(*this);
        }
    }
}

bool SerialLink::PortOpen() const {
    return port_ != nullptr && port_->IsOpen();
}

int SerialLink::SendFrame(const uint8_t* frame, uint16_t n) {
    return Send(frame, n, false);
}

int SerialLink::SendLastFrame(const uint8_t* frame, uint16_t n) {
    return Send(frame, n, true);
}

int SerialLink::Send(const uint8_t* frame, uint16_t n, bool last) {
    if (!PortOpen()) {
        program_.Window->AddLine(program_.SelectedPortName() + " not valid");
        return 0;
    }
    if (frame == nullptr && n > 0) return 0;
    const size_t wireSize = WireSize(frame, n);
    // A frame must go into the queue whole; one that could never fit is refused.
    if (wireSize > TxQueue.Capacity() - 1u) return 0;
    return port_->OnIoThread() ? SendFromIoThread(frame, n, wireSize, last)
                               : SendFromOtherThread(frame, n, wireSize, last);
}

bool SerialLink::QueueWireForm(const uint8_t* frame, uint16_t n, bool last) {
    // An answer the I/O thread makes while the port closes must not follow the disconnect
    // command out.
    if (lastFrameQueued_) return false;
    // The caller has seen room for every byte: no Put can fail.
    ForEachWireByte(frame, n, [this](uint8_t byte) { TxQueue.Put(byte); });
    lastFrameQueued_ = last;
    return true;
}

int SerialLink::SendFromIoThread(const uint8_t* frame, uint16_t n, size_t wireSize, bool last) {
    // The I/O thread is the one that empties TxQueue, so it cannot wait for room: it has the
    // engine write the queue out first. Holding the mutex meanwhile keeps other senders from
    // taking the room it makes.
    {
        std::lock_guard lock(txPutMutex_);
        if (TxQueue.Room() < wireSize) port_->DrainFromIoThread();
        if (TxQueue.Room() < wireSize) return 0;  // the port takes nothing: drop, never hang
        if (!QueueWireForm(frame, n, last)) return 0;
    }
    port_->RequestWrite();
    return n;
}

int SerialLink::SendFromOtherThread(const uint8_t* frame, uint16_t n, size_t wireSize,
                                    bool last) {
    // Waits for room without holding the mutex, so that the I/O thread (which takes it to send
    // its own answers) is never held up by a waiting sender.
    for (;;) {
        if (TxQueue.Room() >= wireSize) {
            std::lock_guard lock(txPutMutex_);
            // The I/O thread may have queued an answer since the look above.
            if (TxQueue.Room() >= wireSize) {
                if (!QueueWireForm(frame, n, last)) return 0;
                break;
            }
        }
        port_->RequestWrite();
        std::this_thread::sleep_for(RoomRetryPause);
        if (!PortOpen()) return 0;
    }
    port_->RequestWrite();
    return n;
}
