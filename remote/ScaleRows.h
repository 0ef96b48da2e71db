#pragma once
// Physical values as the commands take and give them, turned into the scope's settings: a
// volts/div or timebase row, and levels in units of 30 to a division.

#include <cstdint>
#include <optional>

class ScpiCall;

// The row whose scale (ScaleOfRow: volts or seconds per division; 0 for a row without one) is
// `value`, among the rows the model allows, [lowest, highest]. A value beyond the scales of
// those rows is refused with -222, one between two rows with -224.
std::optional<int16_t> RowOfScale(double value, int lowest, int highest, double (*scaleOfRow)(int),
                                  ScpiCall& call);

// Volts and seconds per division of a row as the tables write them in decimal (the float
// tables read 0.2 V as 0.200000003); 0 for a row without a scale.
double VoltsPerDivisionOf(int vsen);
double SecondsPerDivisionOf(int timebase);

// Volts of `units` sample units on a channel set to volts/div row `vsen`, and back (rounded);
// nothing back for a row without a scale.
double VoltsOfUnits(int units, int vsen);
std::optional<long> UnitsOfVolts(double volts, int vsen);
