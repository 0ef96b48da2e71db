#pragma once
// The arithmetic of the markers and of typed settings: offsets of the pointer from its grab
// point turned into setting changes, kept inside the 16-bit range of the settings so that the
// clamped setters see the nearest value instead of one that wrapped around.

#include <cstdint>

// The nearest 16-bit value.
int16_t ClampToInt16(int64_t value);

// `value` moved by `offset` pixels or units, before the setter's own limits.
int16_t MovedBy(int16_t value, int64_t offset);

// The trigger-position marker moves 2.4 pixels per percent: an offset of `pixels` is this many
// percent, truncated towards zero (fewer than 3 pixels either way change nothing).
int TrigPosPercent(int pixels);
