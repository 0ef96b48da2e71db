#pragma once
// A frame on the line: an optional lead byte 0x00, the start mark 0xFE, then the frame bytes
// (ID, Length, payload), where every frame byte 0xFE is followed by a stuffing byte 0x00. There
// is no checksum and no end mark; the receiver knows the end from Length. The program always
// sends the lead byte; receivers accept frames with or without it.

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr uint8_t WireLeadByte = 0x00;
constexpr uint8_t WireStartMark = 0xFE;
constexpr uint8_t WireStuffByte = 0x00;

// The Length field of a frame (offsets 1-2, little-endian).
inline uint16_t FrameLengthField(const uint8_t* frame) {
    return static_cast<uint16_t>(frame[1] | (frame[2] << 8));
}

// Hands every wire byte of the n-byte frame to put(uint8_t), in order.
template <typename PutByte>
void ForEachWireByte(const uint8_t* frame, size_t n, PutByte&& put, bool withLeadByte = true) {
    if (withLeadByte) put(WireLeadByte);
    put(WireStartMark);
    for (size_t i = 0; i < n; ++i) {
        put(frame[i]);
        if (frame[i] == WireStartMark) put(WireStuffByte);
    }
}

// Number of bytes ForEachWireByte produces for the frame.
size_t WireSize(const uint8_t* frame, size_t n, bool withLeadByte = true);

// The wire form as a byte vector (for tools and tests; the link queues bytes directly).
std::vector<uint8_t> WireForm(const uint8_t* frame, size_t n, bool withLeadByte = true);
