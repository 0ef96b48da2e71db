#pragma once
// History records built from volts, each channel stored as the device stores it at a volts/div
// row and a 0 V level of its own.

#include <cstdint>
#include <vector>

#include "history/RecordSnapshot.h"

namespace VsenRow {
constexpr int16_t Custom = 0;
constexpr int16_t TwoVolts = 6;
constexpr int16_t OneVolt = 7;
constexpr int16_t HalfVolt = 8;
}  // namespace VsenRow

struct VoltChannel {
    std::vector<double> Volts;  // none: the channel is off
    int16_t Vsen = VsenRow::OneVolt;
    int16_t Ref = 384;
};

// The samples rounded to the nearest sample unit; the timebase row 25 (50 us/div, 600 000
// samples a second) unless given.
HistoryRecord RecordOfVolts(const VoltChannel& ch1, const VoltChannel& ch2, int16_t timebase = 25);
