#pragma once
// Scope settings named as the front panel names them: "1ms" or "1ms/DIV" for a timebase,
// "0.2V" or "10mV/DIV" for volts per division, "AUTO", "NORMAL" or "SINGLE" for the trigger
// mode. Letter case is ignored; the "Custom" rows are not settings one can ask for.

#include <cstdint>
#include <optional>
#include <string_view>

std::optional<int16_t> TimebaseOfLabel(std::string_view label);
std::optional<int16_t> VsenOfLabel(std::string_view label);
std::optional<int16_t> TrigModeOfLabel(std::string_view label);

// A voltage as written on the command line: "0.5", "0.5V", "-200mV". None when it is not one.
std::optional<double> VoltsOfText(std::string_view text);

// The trigger level, in the units of the trigger level setting (30 to a division), of `volts`
// on a channel set to `vsen`; 0 when that row has no scale.
int32_t TrigLvlOfVolts(double volts, int vsen);
