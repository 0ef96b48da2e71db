/*
 * Turns the record a scope shows into a reference held by shared pointer. It also converts a
 * reference record into the per-channel data the main plot lays under its traces, and draws a
 * reference into a viewer canvas through TraceColumns. Both the conversion and the drawing walk
 * CH1 and CH2 only, each read at the scale stored in the reference's own settings.
 */
#include "viewer/ReferenceTraces.h"

#include "display/Renderer.h"
#include "history/MathChannel.h"
#include "viewer/ChannelRows.h"

ReferenceTrace ReferenceOfScope(const Oscilloscope& scope, std::string name) {
    return {std::make_shared<const HistoryRecord>(TakeHistoryRecord(scope)), std::move(name)};
}

std::shared_ptr<const PlotReference> PlotReferenceOf(const HistoryRecord& reference) {
    auto plotReference = std::make_shared<PlotReference>();
    for (size_t k = 0; k < 2; ++k) {
        const ChannelSnapshot& channel = reference.Settings.Channels[k];
        // A channel whose volts per unit are unknown is passed on with 0 there rather than being
        // left out.
        plotReference->Channels[k] = {reference.Samples[k], VoltsPerUnit(channel).value_or(0),
                                      channel.Ref};
    }
    return plotReference;
}

std::array<Rgb, 2> ReferenceColours(const std::array<Rgb, 2>& channelColours) {
    return {PlotColour::Dimmed(channelColours[0]), PlotColour::Dimmed(channelColours[1])};
}

void DrawReference(Canvas& canvas, const HistoryRecord& reference, TimeWindow window,
                   const std::array<RowMapping, 2>& voltRows, const std::array<Rgb, 2>& colours) {
    for (size_t k = 0; k < 2; ++k) {
        const std::optional<RowMapping> rows =
            SampleRows(voltRows[k], reference.Settings.Channels[k]);
        if (!rows || reference.Samples[k].empty()) continue;
        DrawColumns(canvas, TraceColumns(reference.Samples[k], window, *rows, canvas.Columns()),
                    colours[k]);
    }
}
