#pragma once
// The receive state machine: turns the byte stream of the line into complete frames, one byte
// at a time, in a buffer the owner provides. States, from the two flags: Idle, Marked (0xFE seen
// between frames), Storing (InFrame), Storing-Marked (0xFE seen inside a frame).
//
// - 0xFE marks what follows: inside a frame, 0xFE 0x00 is one data byte 0xFE; otherwise the next
//   byte starts a frame if it is a valid ID, and a frame being stored is abandoned either way.
// - A frame is complete when its Length (offsets 1-2) is stored, or when the buffer is full.
//   The high Length byte is preset to 0xFF when a frame starts, so a frame cannot complete
//   before both Length bytes have arrived; a Length below 3 completes with 3 bytes stored.

#include <algorithm>
#include <cstdint>

#include "link/FrameIds.h"
#include "link/WireFormat.h"

class FrameAssembler {
public:
    // The smallest buffer that holds an ID and the two Length bytes.
    static constexpr uint16_t MinCapacity = 3;

    // `frame` must have room for `capacity` bytes; a capacity below MinCapacity is refused
    // (std::invalid_argument). The assembler writes no byte at or past `capacity`.
    FrameAssembler(uint8_t* frame, uint16_t capacity);

    // Runs one received byte through the machine. True when this byte completed a frame: the
    // frame then lies at the start of the buffer, StoredCount bytes of it, and the machine is
    // Idle again. The frame stays there until the next frame starts.
    bool Take(uint8_t byte) {
        if (byte == WireStartMark) {
            EscapePending = true;
            return false;
        }
        if (EscapePending) return TakeMarked(byte);
        return InFrame && Store(byte);
    }

    // Back to Idle with nothing stored; FrameCapacity back to the buffer's capacity.
    void ToIdle();

    bool InFrame = false;
    bool EscapePending = false;
    uint16_t StoredCount = 0;  // bytes stored, the ID included
    uint16_t FrameCapacity;    // a frame completes when this many bytes are stored

private:
    bool TakeMarked(uint8_t byte);

    bool Store(uint8_t byte) {
        frame_[StoredCount++] = byte;
        if (FrameLengthField(frame_) <= StoredCount ||
            StoredCount >= std::min(FrameCapacity, capacity_)) {
            InFrame = false;
            return true;
        }
        return false;
    }

    uint8_t* const frame_;
    const uint16_t capacity_;
};
