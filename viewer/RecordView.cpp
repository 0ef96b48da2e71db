/*
 * Draws a history record into the viewer's canvases. DrawRecordView fills the canvas and picks the
 * time or XY picture by mode; DrawOverview draws the whole record small, with the time view's span
 * marked. Every vertical position comes from VoltRows, which puts 0 V at the row the scale and
 * offset give and spaces the rows by the shown volts a division. SampleRows applies each record's
 * own Ref and volts/div on top of that, so raw samples land where their volts belong.
 * ScalesOfRecord supplies the scales a record was taken with, and ViewRecord works out the math
 * volts once so that redraws reuse them.
 */
#include "viewer/RecordView.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "display/Renderer.h"
#include "model/SampleUnits.h"
#include "viewer/ChannelRows.h"
#include "viewer/ReferenceTraces.h"
#include "viewer/TimeZoom.h"
#include "viewer/XyView.h"

namespace {

// The array is indexed by channel, with CH1, CH2 and the math channel at MathIndex.
constexpr std::array<Rgb, ViewerChannels> TraceColours = {PlotColour::Channel1,
                                                          PlotColour::Channel2, ViewerColour::Math};

double RowsPerDivision(int rows) {
    // The rows between the first and the last are split into eight divisions; 401 rows give 50
    // rows a division, so the grid lines fall on 0, 50, and so on up to 400.
    return (rows - 1) / double(ViewerDivisionsUp);
}

double ColumnsPerDivision(int columns) {
    // The columns are split the same way into ten divisions; 501 columns give 50 columns a
    // division.
    return (columns - 1) / double(ViewerDivisionsAcross);
}

int Nearest(double value) {
    // The value is rounded half up, after a clamp so that a huge or infinite position cannot
    // overflow the cast to int.
    return int(std::floor(std::clamp(value, -1e9, 1e9) + 0.5));
}

// Volts a division of channel `index` as shown, zoom included.
double ShownVoltsPerDivision(const RecordView& view, size_t index) {
    const double volts = view.Scales[index].VoltsPerDivision / view.Channels[index].Zoom;
    // A zero, negative or non-finite result, such as one from a zoom of 0, falls back to 1 V a
    // division, which keeps the rows per volt finite.
    return volts > 0 && std::isfinite(volts) ? volts : 1;
}

double ZeroRow(const RecordView& view, size_t index, int rows) {
    const double divisions = view.Scales[index].ZeroDivisions + view.Channels[index].Offset;
    // The centre row, less the divisions upward; with 401 rows, ZeroDivisions 1 and Offset 0.5 put
    // 0 V at 200 − 1.5 × 50 = 125.
    return (rows - 1) / 2.0 - divisions * RowsPerDivision(rows);
}

void DrawGrid(Canvas& canvas) {
    const int right = canvas.Columns() - 1, bottom = canvas.Rows() - 1;
    for (int j = 1; j < ViewerDivisionsUp; ++j) {
        // Only the inner lines are drawn here; the outer edges are drawn by the border below.
        const int y = Nearest(j * RowsPerDivision(canvas.Rows()));
        canvas.DrawLine(0, y, right, y, PlotColour::Grid);
    }
    for (int j = 1; j < ViewerDivisionsAcross; ++j) {
        const int x = Nearest(j * ColumnsPerDivision(canvas.Columns()));
        canvas.DrawLine(x, 0, x, bottom, PlotColour::Grid);
    }
    // The border is traced as one closed path around the outermost rows and columns.
    canvas.MoveTo(0, 0);
    canvas.LineTo(0, bottom, PlotColour::Border);
    canvas.LineTo(right, bottom, PlotColour::Border);
    canvas.LineTo(right, 0, PlotColour::Border);
    canvas.LineTo(0, 0, PlotColour::Border);
}

// The math channel, and CH1 and CH2 unless `channels` is false.
void DrawTraces(Canvas& canvas, const ViewedRecord& viewed, const RecordView& view, TimeWindow span,
                bool channels = true) {
    const HistoryRecord& record = *viewed.Record;
    // When `channels` is false, both real channels are skipped, but the math channel is still
    // drawn.
    for (size_t k = 0; k < 2 && channels; ++k) {
        if (!view.Channels[k].Shown || record.Samples[k].empty()) continue;
        // Raw samples go through the record's own Ref and volts/div, so records taken at other
        // settings land on the same rows.
        const auto columns =
            TraceColumns(std::span<const int16_t>(record.Samples[k]), span,
                         SampleRows(view, record, k, canvas.Rows()), canvas.Columns());
        DrawColumns(canvas, columns, TraceColours[k]);
    }
    // The math channel is drawn only when its volts were worked out and are not empty.
    if (view.Channels[MathIndex].Shown && viewed.MathVolts && !viewed.MathVolts->empty()) {
        const auto columns =
            TraceColumns(std::span<const double>(*viewed.MathVolts), span,
                         VoltRows(view, MathIndex, canvas.Rows()), canvas.Columns());
        DrawColumns(canvas, columns, TraceColours[MathIndex]);
    }
}

void DrawCursors(Canvas& canvas, const RecordView& view) {
    const ViewerCursors& cursors = view.Cursors;
    const int right = canvas.Columns() - 1, bottom = canvas.Rows() - 1;
    if (cursors.TimeOn)
        for (const double sample : {cursors.T1, cursors.T2}) {
            // Cursor positions in samples become columns through the span.
            const int x = Nearest(ColumnOfSample(view.Span, sample));
            canvas.DrawColumn(x, 0, bottom, PlotColour::TimeCursor);
        }
    for (size_t k = 0; k < 2; ++k) {
        if (!cursors.VoltsOn[k]) continue;
        const RowMapping rows = VoltRows(view, k, canvas.Rows());
        for (const double volts : {cursors.V1[k], cursors.V2[k]}) {
            const int y = Nearest(rows.RowOf(volts));
            canvas.DrawLine(0, y, right + 1, y, TraceColours[k]);
        }
    }
}

// The reference under the traces; CH1 and CH2 as the records persistence holds, when it holds
// any.
void DrawTimeView(Canvas& canvas, const ViewedRecord& record, const RecordView& view,
                  const ViewerLayers& layers) {
    DrawGrid(canvas);
    const std::array<RowMapping, 2> voltRows = {VoltRows(view, 0, canvas.Rows()),
                                                VoltRows(view, 1, canvas.Rows())};
    if (layers.Reference)
        DrawReference(canvas, *layers.Reference, view.Span, voltRows,
                      ReferenceColours({TraceColours[0], TraceColours[1]}));
    // Persistence draws CH1 and CH2 from the records it holds, with colour 0 for a hidden channel.
    // The current record then adds only its math trace.
    if (layers.Persisted)
        layers.Persisted->Draw(canvas, {view.Channels[0].Shown ? TraceColours[0] : 0,
                                        view.Channels[1].Shown ? TraceColours[1] : 0});
    if (record.Record) DrawTraces(canvas, record, view, view.Span, !layers.Persisted);
    DrawCursors(canvas, view);
}

// CH1 against CH2 on the XY grid, the reference's figure dimmed under it, both at one scale.
void DrawXyView(Canvas& canvas, const ViewedRecord& record, const RecordView& view,
                const ViewerLayers& layers) {
    DrawXyGrid(canvas, PlotColour::Grid);
    // Without a record, only the grid is drawn.
    if (!record.Record) return;
    // One scale serves both figures, so the reference lines up with the record.
    const double volts = XyVoltsPerDivision(record.Record->Settings, view.XyVoltsPerDivision);
    if (layers.Reference)
        DrawXy(canvas, *layers.Reference, volts, PlotColour::Dimmed(ViewerColour::Xy));
    DrawXy(canvas, *record.Record, volts, ViewerColour::Xy);
}

}  // namespace

ViewedRecord ViewRecord(std::shared_ptr<const HistoryRecord> record,
                        std::optional<MathOperation> math) {
    ViewedRecord viewed{std::move(record), math, {}};
    // The math volts are worked out only when there is both a record and an operation; otherwise
    // the pointer stays null.
    if (viewed.Record && math)
        viewed.MathVolts =
            std::make_shared<const std::vector<double>>(MathVolts(*math, *viewed.Record));
    return viewed;
}

size_t RecordLength(const HistoryRecord& record) {
    // The channels may differ in length; this gives 0 when both are empty.
    return std::max(record.Samples[0].size(), record.Samples[1].size());
}

std::array<VerticalScale, ViewerChannels> ScalesOfRecord(const HistoryRecord& record,
                                                         std::optional<MathOperation> math) {
    std::array<VerticalScale, ViewerChannels> scales;
    std::array<double, 2> volts{1, 1};
    for (size_t k = 0; k < 2; ++k) {
        const ChannelSnapshot& channel = record.Settings.Channels[k];
        const double perDivision = VoltsPerDivision(channel.Vsen);
        // A channel whose Vsen gives no positive volts/div keeps 1 V.
        if (perDivision > 0) volts[k] = perDivision;
        // A sample of 385 lies on the centre row when Vpos is 0, and Ref is 0 V.
        scales[k] = {volts[k], Divisions(channel.Vpos + channel.Ref - 385)};
    }
    if (math) {
        const MathOperationInfo& info = InfoOf(*math);
        // A product multiplies both channels' volts; otherwise the channel the operation uses sets
        // the volts, and CH2 does so when CH1 is not used. The math channel's zero stays at 0
        // divisions, on the centre row.
        scales[MathIndex].VoltsPerDivision = info.Squared   ? volts[0] * volts[1]
                                             : info.UsesCh1 ? volts[0]
                                                            : volts[1];
    }
    return scales;
}

RowMapping SampleRows(const RecordView& view, const HistoryRecord& record, size_t index, int rows) {
    const ChannelSnapshot& channel = record.Settings.Channels[index];
    const RowMapping volts = VoltRows(view, index, rows);
    // A channel with a volts scale goes through its own volts per unit.
    if (const std::optional<RowMapping> mapped = SampleRows(volts, channel)) return *mapped;
    // A record without volts is drawn in its own divisions.
    const double perUnit = Divisions(view.Scales[index].VoltsPerDivision) * volts.RowsPerUnit;
    return {volts.RowOfZero + channel.Ref * perUnit, perUnit};
}

RowMapping VoltRows(const RecordView& view, size_t index, int rows) {
    // Rows a volt are rows a division over the shown volts a division; 50 rows a division at 2
    // V/div and zoom 1 give 25 rows a volt.
    return {ZeroRow(view, index, rows), RowsPerDivision(rows) / ShownVoltsPerDivision(view, index)};
}

void DrawRecordView(Canvas& canvas, const ViewedRecord& record, const RecordView& view,
                    const ViewerLayers& layers) {
    canvas.Fill(PlotColour::Background);
    switch (view.Mode) {
        case ViewerMode::Time:
            DrawTimeView(canvas, record, view, layers);
            break;
        case ViewerMode::Xy:
            DrawXyView(canvas, record, view, layers);
            break;
    }
}

void DrawOverview(Canvas& canvas, const ViewedRecord& record, const RecordView& view,
                  int viewColumns) {
    canvas.Fill(PlotColour::Background);
    if (!record.Record) return;
    const size_t length = RecordLength(*record.Record);
    // The whole record is fitted to the strip's width.
    const TimeWindow whole = FittedWindow(length, canvas.Columns());
    // The span first, so that the traces stay visible over it.
    const int from = Nearest(ColumnOfSample(whole, view.Span.FirstSample));
    const int to = Nearest(ColumnOfSample(whole, SampleAtColumn(view.Span, viewColumns)));
    // The marking is clamped to the strip's columns, and its two end columns are drawn in the
    // border colour.
    for (int x = std::max(from, 0); x <= std::min(to, canvas.Columns() - 1); ++x)
        canvas.DrawColumn(x, 0, canvas.Rows() - 1,
                          x == from || x == to ? PlotColour::Border : ViewerColour::Span);
    // This uses the view's channel settings, so a channel hidden in the time view stays hidden
    // here too.
    DrawTraces(canvas, record, view, whole);
}
