#pragma once
// Reading the frames in the bytes the program put on the line.

#include <cstdint>
#include <vector>

// The IDs of the frames in `wire`, in order. Each frame begins with the start mark 0xFE and its
// ID; a 0xFE inside a frame is followed by 0x00, so it never looks like a start.
std::vector<uint8_t> FrameIdsIn(const std::vector<uint8_t>& wire);
