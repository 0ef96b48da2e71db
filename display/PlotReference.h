#pragma once
// A reference record laid under the live traces of the main plot when the user asks for it, in
// colours of its own. Each channel keeps the scale it was taken at, so the plot shows its volts
// through the scale on show: a reference taken at another volts/div or 0 V level reads right.

#include <array>
#include <memory>
#include <vector>

#include "model/Oscilloscope.h"

struct Program;

struct PlotReference {
    struct Channel {
        std::vector<Sample> Samples;  // none: the channel is not drawn
        double VoltsPerUnit = 0;      // volts of one sample unit; 0 (no scale): not drawn
        int Ref = 384;                // the sample value of 0 V
    };
    std::array<Channel, 2> Channels;
};

// Lays `reference` under the plot's traces from now on (null: none, the plot as it always is)
// and redraws the shown scope at once, under DisplayMutex.
void ShowPlotReference(Program& program, std::shared_ptr<const PlotReference> reference);
