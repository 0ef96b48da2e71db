/*
 * Draws the XY view: a square grid centred on the canvas, channel 1 volts against channel 2 volts
 * as a polyline through that grid, and a text line giving the phase between the channels. The
 * scale is either a chosen value or the larger channel scale, as XyVoltsPerDivision decides.
 * XyPixelsPerDivision turns it into pixels, so the grid and the trace share the same divisions.
 */
#include "viewer/XyView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "analysis/PhaseDifference.h"
#include "history/MathChannel.h"
#include "model/SampleUnits.h"
#include "viewer/TraceColumns.h"

double XyVoltsPerDivision(const RecordSettings& settings, double chosen) {
    if (chosen > 0) return chosen;
    return std::max(VoltsPerDivision(settings.Channels[0].Vsen),
                    VoltsPerDivision(settings.Channels[1].Vsen));
}

int XyPixelsPerDivision(const Canvas& canvas) {
    // Integer division makes every square the same size: an 805 by 603 canvas gives 60 pixels a
    // division and leaves a margin.
    return std::min(canvas.Columns(), canvas.Rows()) / XyDivisions;
}

void DrawXyGrid(Canvas& canvas, Rgb colour) {
    const int step = XyPixelsPerDivision(canvas);
    if (step <= 0) return;
    const int middleX = canvas.Columns() / 2;
    const int middleY = canvas.Rows() / 2;
    // Starting at the middle modulo the step puts a grid line through the middle; middle 402 with
    // step 60 starts at 42.
    for (int x = middleX % step; x < canvas.Columns(); x += step)
        canvas.DrawColumn(x, 0, canvas.Rows() - 1, colour);
    for (int y = middleY % step; y < canvas.Rows(); y += step)
        canvas.DrawLine(0, y, canvas.Columns(), y, colour);
}

bool DrawXy(Canvas& canvas, const HistoryRecord& record, double voltsPerDivision, Rgb colour) {
    const std::vector<double> horizontal = VoltsOfChannel(record, 0);
    const std::vector<double> vertical = VoltsOfChannel(record, 1);
    const size_t count = std::min(horizontal.size(), vertical.size());
    if (count == 0 || !(voltsPerDivision > 0) || !std::isfinite(voltsPerDivision)) return false;

    // Both axes share this factor, so a division spans the same volts horizontally and vertically.
    const double pixelsPerVolt = XyPixelsPerDivision(canvas) / voltsPerDivision;
    const int middleX = canvas.Columns() / 2;  // the middle of the grid
    const int middleY = canvas.Rows() / 2;
    int lastX = NearestPixel(middleX + horizontal[0] * pixelsPerVolt);
    int lastY = NearestPixel(middleY - vertical[0] * pixelsPerVolt);
    canvas.MoveTo(lastX, lastY);
    for (size_t i = 1; i < count; ++i) {
        const int x = NearestPixel(middleX + horizontal[i] * pixelsPerVolt);
        const int y = NearestPixel(middleY - vertical[i] * pixelsPerVolt);
        // Points that round to the same pixel as the last one are skipped, so dense records draw
        // no zero-length lines.
        if (x == lastX && y == lastY) continue;
        canvas.LineTo(x, y, colour);
        lastX = x;
        lastY = y;
    }
    canvas.SetPixel(lastX, lastY, colour);  // a line leaves out its end point
    return true;
}

std::string XyPhaseText(const HistoryRecord& record) {
    // The phase does not depend on the time scale: a record without one is read at one sample a
    // second.
    const double secondsPerSample = Divisions(SecondsPerDivision(record.Settings.Timebase));
    const double sampleRate = secondsPerSample > 0 ? 1 / secondsPerSample : 1;
    const std::optional<PhaseDifference> phase =
        PhaseBetween(VoltsOfChannel(record, 0), VoltsOfChannel(record, 1), sampleRate);
    if (!phase) return "Phase CH2-CH1: no sine";
    // A phase that rounds to zero reads 0.0, never -0.0.
    const double degrees = std::abs(phase->degrees) < 0.05 ? 0.0 : phase->degrees;
    char text[48];
    std::snprintf(text, sizeof text, "Phase CH2-CH1: %.1f\u00b0", degrees);
    return text;
}
