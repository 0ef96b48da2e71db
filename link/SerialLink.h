#pragma once
// The link between the program and a device: the two byte queues, the receive state machine
// that turns the byte stream into frames, and the frame being assembled. One SerialLink lives
// for the whole program.

#include <cstddef>
#include <cstdint>
#include <mutex>

#include "link/ByteQueue.h"
#include "link/FrameAssembler.h"
#include "link/StreamRecorder.h"

struct Program;
class PortControl;

constexpr uint16_t LinkQueueCapacity = 6000;
constexpr uint16_t RxFrameCapacity = 20000;
constexpr uint16_t RxFrameTail = 2;  // bytes past a frame that handlers may read; never written
constexpr uint16_t TxFrameSize = 32;

// The link is the receive state machine (InFrame, EscapePending, StoredCount, FrameCapacity
// come from FrameAssembler) working on RxFrame, plus the queues and the send path.
class SerialLink : public FrameAssembler {
public:
    explicit SerialLink(Program& program);
    SerialLink(const SerialLink&) = delete;
    SerialLink& operator=(const SerialLink&) = delete;

    // The serial engine that owns the port; null while none is installed.
    void SetPort(PortControl* port) { port_ = port; }
    PortControl* Port() const { return port_; }
    Program& Prog() const { return program_; }

    // Empties both queues, takes frames again after the last one and returns the assembler to
    // Idle. Only while the I/O thread is not running.
    void Reset();
    // Runs every byte of RxQueue through the frame assembler; hands each frame to HandleFrame.
    // I/O thread only.
    void Assemble();

    // Queues a whole frame (ID, Length, payload) in its wire form, its bytes together. Returns
    // n, or 0 when nothing was queued: the port is not open (logged as "<port> not valid"), it
    // closed while the sender waited for room, or the wire form is larger than TxQueue can
    // ever hold. From the UI thread it waits (without holding any lock of the link) until
    // TxQueue has room for the whole frame; from the I/O thread it never waits for room but
    // has the engine write TxQueue out first.
    int SendFrame(const uint8_t* frame, uint16_t n);
    // Sends the frame as SendFrame does, as the last of the connection (the disconnect
    // command): every frame sent after it, from any thread, is refused with 0 and nothing is
    // logged, until Reset prepares the link for the next connection.
    int SendLastFrame(const uint8_t* frame, uint16_t n);

    // The frame in RxFrame as far as it was received: Length, but no more than was stored.
    uint16_t ReceivedLength() const;
    // Bytes of RxFrame a handler may read: the stored ones and the tail.
    size_t ReadableBytes() const { return size_t{StoredCount} + RxFrameTail; }

    ByteQueue RxQueue{LinkQueueCapacity};
    ByteQueue TxQueue{LinkQueueCapacity};

    uint8_t RxFrame[RxFrameCapacity + RxFrameTail] = {};

    // The shared command frame: bytes a command does not assign keep what the previous command
    // left in them. Written by the UI thread and the I/O thread; guarded by TxFrameMutex.
    std::recursive_mutex TxFrameMutex;
    uint8_t TxFrame[TxFrameSize] = {};

    // Every byte the engine reads from or writes to the port, while a recording runs.
    StreamRecorder Recorder;

private:
    bool PortOpen() const;
    int Send(const uint8_t* frame, uint16_t n, bool last);
    // Under txPutMutex_: queues the frame unless the last one has gone; false when it has.
    bool QueueWireForm(const uint8_t* frame, uint16_t n, bool last);
    int SendFromIoThread(const uint8_t* frame, uint16_t n, size_t wireSize, bool last);
    int SendFromOtherThread(const uint8_t* frame, uint16_t n, size_t wireSize, bool last);

    Program& program_;
    PortControl* port_ = nullptr;
    // Keeps the bytes of one frame together in TxQueue; held only while they are put (and, on
    // the I/O thread, while the engine writes TxQueue out to make room).
    std::mutex txPutMutex_;
    // The last frame of the connection is queued; guarded by txPutMutex_.
    bool lastFrameQueued_ = false;
};
