#pragma once
// The XY view: channel 1 on the horizontal axis against channel 2 on the vertical, each in volts
// through its record's own scale, on square divisions worth the same volts both ways, 0 V of
// both in the middle; and beside it the phase between the channels where both hold a sine.

#include <string>

#include "display/Canvas.h"
#include "history/RecordSnapshot.h"

// Divisions across the shorter side of the view; the longer side shows more of the same square.
inline constexpr int XyDivisions = 10;

// Volts per division of both axes: `chosen` when it is positive, otherwise the larger of the two
// channels' own volts/div (so both channels fit as they did on the scope); 0 when neither
// channel has a scale.
double XyVoltsPerDivision(const RecordSettings& settings, double chosen = 0);

// Pixels a division spans on `canvas` (a whole number, so every grid square is the same).
int XyPixelsPerDivision(const Canvas& canvas);

// The grid lines every division out from the middle, in `colour`.
void DrawXyGrid(Canvas& canvas, Rgb colour);

// Channel 1 against channel 2 of `record`, each point joined to the next by a line. Nothing is
// drawn, and the answer is false, when a channel kept no samples, has no scale, or
// `voltsPerDivision` is not positive.
bool DrawXy(Canvas& canvas, const HistoryRecord& record, double voltsPerDivision, Rgb colour);

// "Phase CH2-CH1: 90.0°" (how far channel 2 leads channel 1, -180 to 180), or
// "Phase CH2-CH1: no sine" unless both channels hold a sine of one frequency.
std::string XyPhaseText(const HistoryRecord& record);
