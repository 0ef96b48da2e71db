#include "display/Renderer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "core/Program.h"
#include "display/PlotReference.h"
#include "model/Oscilloscope.h"
#include "model/SampleUnits.h"
#include "model/ShownRecord.h"

namespace {

constexpr int Right = Raster::Width - 1;    // 661: the right border column
constexpr int Bottom = Raster::Height - 1;  // 301: the bottom border row
constexpr int Division = 30;
constexpr int TickSpacing = 6;
constexpr int CentreRow = 150;
constexpr int CentreColumn = 330;
constexpr int TickHalfLength = 3;
constexpr int DashPeriod = 24;
constexpr int DashLength = 12;

// The plot sits at (52, 70) of the window. A 7-pixel marker is centred on plot column x when its
// left edge is x + 49 and on plot row y when its top edge is y + 67; the 17-pixel-high
// trigger-level marker is centred on row y when its top edge is y + 62.
constexpr int MarkerLeftOffset = 49;
constexpr int MarkerTopOffset = 67;
constexpr int TrigLvlMarkerTopOffset = 62;

// A sample of value 385 lies on the centre row when the channel's Vpos is 0.
constexpr int TraceZeroRow = 535;

// A row or column taken from the window may lie anywhere; one just off the plot draws the same
// (nothing) and keeps the arithmetic small.
int KeepNearPlot(int64_t coordinate, int size) {
    return int(std::clamp<int64_t>(coordinate, -1, size));
}

void DrawGrid(Raster& plot) {
    for (int j = 1; j <= 9; ++j)
        plot.DrawLine(0, Division * j, Right, Division * j, PlotColour::Grid);
    for (int j = 1; j <= 21; ++j)
        plot.DrawLine(Division * j, 0, Division * j, Bottom, PlotColour::Grid);
}

void DrawBorder(Raster& plot) {
    plot.MoveTo(0, 0);
    plot.LineTo(0, Bottom, PlotColour::Border);
    plot.LineTo(Right, Bottom, PlotColour::Border);
    plot.LineTo(Right, 0, PlotColour::Border);
    plot.LineTo(0, 0, PlotColour::Border);
}

void DrawCentreTicks(Raster& plot) {
    for (int k = 0; k < 110; ++k) {
        const int x = TickSpacing * k;
        plot.DrawLine(x, CentreRow - TickHalfLength, x, CentreRow + TickHalfLength + 1,
                      PlotColour::Border);
    }
    for (int k = 0; k < 50; ++k) {
        const int y = TickSpacing * k;
        plot.DrawLine(CentreColumn - TickHalfLength, y, CentreColumn + TickHalfLength + 1, y,
                      PlotColour::Border);
    }
}

void DrawTriggerLines(const Oscilloscope& scope, WindowPort& window, Raster& plot) {
    if (scope.Flags & (TrigLvlLineTemp | TrigLvlLineOn)) {
        const int markerTop = window.TrigLvlMarkerTop(scope.TrigSrc == 1 ? 2 : 1);
        const int y = KeepNearPlot(int64_t{markerTop} - TrigLvlMarkerTopOffset, Raster::Height);
        plot.DrawLine(0, y, Right, y, PlotColour::TriggerLine);
    }
    if (scope.Flags & (TrigPointLineTemp | TrigPointLineOn)) {
        const int x =
            KeepNearPlot(int64_t{window.TrigPointLeft()} - MarkerLeftOffset, Raster::Width);
        plot.DrawLine(x, 0, x, Bottom, PlotColour::TriggerLine);
    }
}

struct TimeCursor {
    int16_t position;
    CursorMarker top;
    CursorMarker bottom;
};

void DrawTimeCursors(const Oscilloscope& scope, WindowPort& window, Raster& plot) {
    const TimeCursor cursors[] = {
        {scope.CursorT1, CursorMarker::CursorT1top, CursorMarker::CursorT1bottom},
        {scope.CursorT2, CursorMarker::CursorT2top, CursorMarker::CursorT2bottom},
    };
    for (const TimeCursor& cursor : cursors) {
        const int x = std::clamp(int{cursor.position} - int{scope.HPos}, 0, Right);
        window.MoveCursorMarker(cursor.top, x + MarkerLeftOffset);
        window.MoveCursorMarker(cursor.bottom, x + MarkerLeftOffset);
        for (int k = 0; k <= 12; ++k)
            plot.DrawLine(x, DashPeriod * k, x, DashPeriod * k + DashLength,
                          PlotColour::TimeCursor);
    }
}

struct VoltCursor {
    int16_t value;
    CursorMarker left;
    CursorMarker right;
};

// Voltage-cursor values count downwards from the channel's zero level, in sample units.
void DrawVoltCursors(const Oscilloscope& scope, int channel, WindowPort& window, Raster& plot) {
    const bool first = channel == 1;
    const VoltCursor cursors[] = {
        {first ? scope.Ch1Vcursor1 : scope.Ch2Vcursor1,
         first ? CursorMarker::Ch1Vcursor1left : CursorMarker::Ch2Vcursor1left,
         first ? CursorMarker::Ch1Vcursor1right : CursorMarker::Ch2Vcursor1right},
        {first ? scope.Ch1Vcursor2 : scope.Ch2Vcursor2,
         first ? CursorMarker::Ch1Vcursor2left : CursorMarker::Ch2Vcursor2left,
         first ? CursorMarker::Ch1Vcursor2right : CursorMarker::Ch2Vcursor2right},
    };
    const int vpos = scope.Ch[channel - 1].Vpos;
    const Rgb colour = first ? PlotColour::Channel1 : PlotColour::Channel2;
    for (const VoltCursor& cursor : cursors) {
        const int y = std::clamp(int{cursor.value} + CentreRow - vpos, 0, Bottom);
        window.MoveCursorMarker(cursor.left, y + MarkerTopOffset);
        window.MoveCursorMarker(cursor.right, y + MarkerTopOffset);
        for (int k = 0; k <= 27; ++k)
            plot.DrawLine(DashPeriod * k, y, DashPeriod * k + DashLength, y, colour);
    }
}

// Draws up to 661 samples of `samples`, read as a ring of `length` (> 0) from `hpos` as the plot
// reads a record, each on the row `rowOf` gives it (limited to the plot). Returns the sum of the
// samples and how many were drawn.
template <class RowOf>
std::pair<int32_t, int> DrawRing(const Sample* samples, uint32_t length, uint32_t hpos, Rgb colour,
                                 Raster& bitmap, RowOf rowOf) {
    // The window starts at HPos taken round the ring: HPos - RecLen when HPos is not below
    // RecLen, and never an index outside the ring, however large HPos is.
    uint32_t index = hpos % length;
    const int count = int(std::min<uint32_t>(length, PlotWidthSamples));
    int32_t sum = 0;
    for (int i = 0; i < count; ++i) {
        const int sample = samples[index];
        const int y = std::clamp(rowOf(sample), 0, Bottom);
        if (i == 0)
            bitmap.MoveTo(0, y);
        else
            bitmap.LineTo(i, y, colour);
        sum += sample;
        if (++index == length) index = 0;
    }
    return {sum, count};
}

// Each channel of the reference in the volts of the shown scope's channel: a sample r reads
// (r - its Ref) x its volts a unit, and lands where the shown channel draws a sample of those
// volts. A channel without a scale, here or there, is left out.
void DrawPlotReference(const Oscilloscope& scope, const PlotReference& reference, Raster& plot) {
    const Rgb colours[] = {PlotColour::Reference1, PlotColour::Reference2};
    for (size_t k = 0; k < 2; ++k) {
        const PlotReference::Channel& channel = reference.Channels[k];
        const double shownPerUnit = Divisions(VoltsPerDivision(scope.Ch[k].Vsen));
        if (channel.Samples.empty() || !(channel.VoltsPerUnit > 0) || !(shownPerUnit > 0)) continue;
        const double unitsPerUnit = channel.VoltsPerUnit / shownPerUnit;
        const double zeroRow = TraceZeroRow - scope.Ch[k].Vpos - scope.Ch[k].Ref;
        DrawRing(channel.Samples.data(), uint32_t(channel.Samples.size()), scope.HPos, colours[k],
                 plot, [&](int sample) {
                     const double row = zeroRow - (sample - channel.Ref) * unitsPerUnit;
                     return int(std::floor(std::clamp(row, -1.0, double(Raster::Height)) + 0.5));
                 });
    }
}

}  // namespace

std::optional<int32_t> DrawTrace(const Oscilloscope& scope, uint16_t channel, Rgb colour,
                                 Raster& bitmap) {
    if (channel > 1) return std::nullopt;
    const Sample* samples = ShownRecord(scope, channel + 1);
    // The ring never reaches past the room of the buffers, whatever RecLen says.
    const uint32_t length = scope.UsableRecLen();
    if (!samples || length == 0) return std::nullopt;

    const int vpos = scope.Ch[channel].Vpos;
    const auto [sum, count] = DrawRing(samples, length, scope.HPos, colour, bitmap,
                                       [vpos](int sample) { return TraceZeroRow - vpos - sample; });
    return sum / count;  // integer division truncates toward zero: -1.5 gives -1
}

void RenderPlot(Program& program) {
    Oscilloscope* scope = program.ShownScope.load();
    if (!scope) return;
    WindowPort& window = program.Window ? *program.Window : program.NoWindow;

    auto plot = std::make_shared<Raster>(PlotColour::Background);
    DrawGrid(*plot);
    DrawBorder(*plot);
    DrawCentreTicks(*plot);
    DrawTriggerLines(*scope, window, *plot);
    if (scope->Flags & TimeCursorsOn) DrawTimeCursors(*scope, window, *plot);
    if (scope->Flags & Ch1VcursorsOn) DrawVoltCursors(*scope, 1, window, *plot);
    if (scope->Flags & Ch2VcursorsOn) DrawVoltCursors(*scope, 2, window, *plot);

    if (program.ShownReference) DrawPlotReference(*scope, *program.ShownReference, *plot);
    const Rgb traceColours[] = {PlotColour::Channel1, PlotColour::Channel2};
    for (uint16_t channel = 0; channel < 2; ++channel) {
        if (!scope->ChannelOn(channel + 1)) continue;
        if (auto mean = DrawTrace(*scope, channel, traceColours[channel], *plot))
            scope->Ch[channel].Average = int16_t(*mean);
    }
    window.PresentPlot(std::move(plot));
    if (program.PlotObserver) program.PlotObserver->PlotDrawn(*scope);
}
