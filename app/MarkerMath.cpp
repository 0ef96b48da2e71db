/*
 * Clamps offsets and settings into the 16-bit range and converts trigger-marker pixels into
 * percent.
 */
#include "app/MarkerMath.h"

#include <algorithm>
#include <limits>

int16_t ClampToInt16(int64_t value) {
    return static_cast<int16_t>(std::clamp<int64_t>(value, std::numeric_limits<int16_t>::min(),
                                                    std::numeric_limits<int16_t>::max()));
}

int16_t MovedBy(int16_t value, int64_t offset) {
    return ClampToInt16(int64_t{value} + offset);
}

int TrigPosPercent(int pixels) {
    // 7 pixels give 700/240, that is 2 percent; -2 pixels give 0.
    return static_cast<int>(int64_t{pixels} * 100 / 240);
}
