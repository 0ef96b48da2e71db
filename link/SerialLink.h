#pragma once
// The link between the program and a device: the two byte queues, the receive state machine
// that turns the byte stream into frames, and the frame being assembled. One SerialLink lives
// for the whole program.

#include <cstdint>
#include <mutex>

#include "link/ByteQueue.h"

struct Program;
class PortControl;

constexpr uint16_t LinkQueueCapacity = 6000;
constexpr uint16_t RxFrameCapacity = 20000;
constexpr uint16_t RxFrameTail = 2;  // bytes past a frame that handlers may read; never written
constexpr uint16_t TxFrameSize = 32;

class SerialLink {
public:
    explicit SerialLink(Program& program);

    // The serial engine that owns the port; null while none is installed.
    void SetPort(PortControl* port) { port_ = port; }
    PortControl* Port() const { return port_; }
    Program& Prog() const { return program_; }

    void Reset();
    // Runs every byte of RxQueue through the frame assembler; calls HandleFrame per frame.
    void Assemble();
    // Queues a whole frame (ID, Length, payload) in its wire form. Returns n, or 0 when the
    // port is not open.
    int SendFrame(const uint8_t* frame, uint16_t n);
    void HandleFrame();

    ByteQueue RxQueue{LinkQueueCapacity};
    ByteQueue TxQueue{LinkQueueCapacity};

    bool InFrame = false;
    bool EscapePending = false;
    uint16_t StoredCount = 0;
    uint16_t FrameCapacity = RxFrameCapacity;
    uint8_t RxFrame[RxFrameCapacity + RxFrameTail] = {};

    // The shared command frame: bytes a command does not assign keep what the previous command
    // left in them. Written by the UI thread and the I/O thread; guarded by TxFrameMutex.
    std::recursive_mutex TxFrameMutex;
    uint8_t TxFrame[TxFrameSize] = {};

private:
    Program& program_;
    PortControl* port_ = nullptr;
};
