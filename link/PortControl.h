#pragma once
// What the frame codec needs of the serial port engine: whether a port is open, a way to wake
// the I/O thread so that it drains TxQueue, and a way to stop it.

class PortControl {
public:
    virtual ~PortControl() = default;
    virtual bool IsOpen() const = 0;
    // Wakes the I/O thread to write what TxQueue holds (WriteRequestEvent).
    virtual void RequestWrite() = 0;
    // True on the engine's own I/O thread.
    virtual bool OnIoThread() const = 0;
    // Called on the I/O thread only: writes what TxQueue holds now, waiting for the port as
    // needed, so that a frame handler can make room without waiting on itself.
    virtual void DrainFromIoThread() = 0;
    // Asks the I/O thread to stop; from the I/O thread itself it returns without waiting.
    virtual void Close() = 0;
};
