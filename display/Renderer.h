#pragma once
// The plot picture of the scope on screen: grid, border, centre-line ticks, trigger lines, time
// and voltage cursors, a reference record when one is asked for, and both traces, drawn into a
// new raster for every run.

#include <cstdint>
#include <optional>

#include "display/Raster.h"
#include "model/Oscilloscope.h"

struct Program;

namespace PlotColour {
constexpr Rgb Background = 0x000000;
constexpr Rgb Grid = 0x333333;
constexpr Rgb Border = 0xC0C0C0;  // also the centre-line ticks
constexpr Rgb TriggerLine = 0xFF99FF;
constexpr Rgb TimeCursor = 0x00FF00;
constexpr Rgb Channel1 = 0xFFFF00;  // trace and voltage cursors
constexpr Rgb Channel2 = 0x00FFFF;

// Half as bright: a reference trace in the colour of its channel, kept apart from the live one.
constexpr Rgb Dimmed(Rgb colour) {
    return (colour >> 1) & 0x7F7F7F;
}
constexpr Rgb Reference1 = Dimmed(Channel1);
constexpr Rgb Reference2 = Dimmed(Channel2);
}  // namespace PlotColour

// Draws one channel (0: Ch1, 1: Ch2) of `scope` as a polyline of up to 661 samples from HPos,
// read as a ring of RecLen samples: the readable acquisition buffer while running, the display
// copy otherwise. Rows are clipped to the plot. Returns the mean of the raw samples drawn,
// truncated toward zero, or nothing when there is no record or buffer to draw.
std::optional<int32_t> DrawTrace(const Oscilloscope& scope, uint16_t channel, Rgb colour,
                                 Raster& bitmap);

// Draws ShownScope into a new picture, with the ShownReference, if any, under its traces; moves the
// cursor markers onto their lines, stores the mean of each drawn channel in its Average and hands
// the picture to the window. The caller holds DisplayMutex. Then tells the plot observer, if any.
// Does nothing while no scope is shown.
void RenderPlot(Program& program);
