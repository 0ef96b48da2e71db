/*
 * Builds a frame's wire form as a vector and counts its bytes.
 */
#include "link/WireFormat.h"

#include <algorithm>

// One byte per start mark in the frame is added for stuffing: {0x01, 0xFE, 0x00} with the lead
// byte gives 2 + 3 + 1 = 6.
size_t WireSize(const uint8_t* frame, size_t n, bool withLeadByte) {
    const auto marks = static_cast<size_t>(std::count(frame, frame + n, WireStartMark));
    return (withLeadByte ? 2 : 1) + n + marks;
}

std::vector<uint8_t> WireForm(const uint8_t* frame, size_t n, bool withLeadByte) {
    std::vector<uint8_t> wire;
    wire.reserve(WireSize(frame, n, withLeadByte));
    ForEachWireByte(
        frame, n, [&wire](uint8_t byte) { wire.push_back(byte); }, withLeadByte);
    return wire;
}
