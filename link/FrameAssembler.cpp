/*
 * Out-of-line parts of the receive machine: the buffer check, the reset to Idle, and the byte
 * after a 0xFE mark.
 */
#include "link/FrameAssembler.h"

#include <stdexcept>

FrameAssembler::FrameAssembler(uint8_t* frame, uint16_t capacity)
    : FrameCapacity(capacity), frame_(frame), capacity_(capacity) {
    if (frame == nullptr || capacity < MinCapacity) {
        throw std::invalid_argument("frame buffer too small");
    }
}

void FrameAssembler::ToIdle() {
    InFrame = false;
    EscapePending = false;
    StoredCount = 0;
    FrameCapacity = capacity_;
}

bool FrameAssembler::TakeMarked(uint8_t byte) {
    EscapePending = false;
    if (InFrame && byte == WireStuffByte) return Store(WireStartMark);
    // A start mark: whatever was being stored is abandoned.
    InFrame = IsValidFrameId(byte);
    if (InFrame) {
        frame_[0] = byte;
        frame_[2] = 0xFF;
        StoredCount = 1;
    }
    return false;
}
