/*
 * Collects the byte after each 0xFE that isn't followed by 0x00, then skips past that byte.
 */
#include "support/WireFrames.h"

#include <cstddef>

std::vector<uint8_t> FrameIdsIn(const std::vector<uint8_t>& wire) {
    std::vector<uint8_t> ids;
    for (std::size_t i = 0; i + 1 < wire.size(); ++i) {
        if (wire[i] == 0xFE && wire[i + 1] != 0x00) ids.push_back(wire[++i]);
    }
    return ids;
}
