/*
 * Maps each plot colour to its printer colour by a linear search of a fixed table; colours absent
 * from it, such as the dimmed reference colours, pass through unchanged.
 */
#include "display/PrinterColours.h"

#include "display/Renderer.h"

Rgb PrinterColour(Rgb plotColour) {
    struct Swap {
        Rgb plot;
        Rgb printer;
    };
    static constexpr Swap swaps[] = {
        {PlotColour::Background, 0xFFFFFF}, {PlotColour::Grid, 0x808080},
        {PlotColour::Border, 0x000000},     {PlotColour::TriggerLine, 0xA000A0},
        {PlotColour::TimeCursor, 0x007000}, {PlotColour::Channel1, 0xA06000},
        {PlotColour::Channel2, 0x0000B0},
    };
    for (const Swap& swap : swaps)
        if (swap.plot == plotColour) return swap.printer;
    return plotColour;
}
