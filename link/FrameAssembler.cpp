#include "link/FrameAssembler.h"

#include <algorithm>
#include <stdexcept>

#include "link/FrameIds.h"
#include "link/WireFormat.h"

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

bool FrameAssembler::Take(uint8_t byte) {
    if (byte == WireStartMark) {
        EscapePending = true;
        return false;
    }
    if (EscapePending) {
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
    return InFrame && Store(byte);
}

bool FrameAssembler::Store(uint8_t byte) {
    frame_[StoredCount++] = byte;
    const uint16_t limit = std::min(FrameCapacity, capacity_);
    if (FrameLengthField(frame_) <= StoredCount || StoredCount >= limit) {
        InFrame = false;
        return true;
    }
    return false;
}
