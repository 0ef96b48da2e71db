#pragma once
// What the record viewer shows of a history record, and how it draws it into a canvas of any
// size. The view keeps its own vertical scale per channel in volts, so every record reads right
// through its own settings: a record taken at 2 V/div and one at 1 V/div of the same signal
// draw on the same rows. The time view has a grid of 10 x 8 divisions, each channel and the math
// channel reduced to pixel columns (never every sample drawn), and the cursors; the overview
// strip shows the whole record small with the span of the time view marked.

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "display/Canvas.h"
#include "history/MathChannel.h"
#include "history/RecordSnapshot.h"
#include "viewer/TraceColumns.h"
#include "viewer/ViewerLayers.h"

// The picture the viewer draws; DrawRecordView is the one place that chooses how.
enum class ViewerMode { Time, Xy };

inline constexpr int ViewerDivisionsAcross = 10;
inline constexpr int ViewerDivisionsUp = 8;
// Index of the math channel among the viewer's channels (CH1 and CH2 are 0 and 1).
inline constexpr size_t MathIndex = 2;
inline constexpr size_t ViewerChannels = 3;

namespace ViewerColour {
constexpr Rgb Math = 0xFF8040;
constexpr Rgb Span = 0x283048;  // the zoomed span on the overview strip
constexpr Rgb Xy = 0x80FF80;    // CH1 against CH2
}  // namespace ViewerColour

// A channel's vertical scale at zoom 1: volts (V² for a product) a division, and where its 0 V
// lies, in divisions above the centre.
struct VerticalScale {
    double VoltsPerDivision = 1;
    double ZeroDivisions = 0;

    bool operator==(const VerticalScale&) const = default;
};

// What the user set for a channel: shown or not, the vertical zoom (2 shows half the volts a
// division) and an offset in divisions upward.
struct ChannelView {
    bool Shown = true;
    double Zoom = 1;
    double Offset = 0;

    bool operator==(const ChannelView&) const = default;
};

// The time cursors at sample positions, the voltage cursors of CH1 and CH2 in volts.
struct ViewerCursors {
    bool TimeOn = false;
    double T1 = 0, T2 = 0;
    std::array<bool, 2> VoltsOn{};
    std::array<double, 2> V1{}, V2{};
};

struct RecordView {
    ViewerMode Mode = ViewerMode::Time;
    TimeWindow Span;
    std::array<VerticalScale, ViewerChannels> Scales;
    std::array<ChannelView, ViewerChannels> Channels;
    ViewerCursors Cursors;
    // The XY view's volts a division on both axes; 0: the larger of the record's channels'.
    double XyVoltsPerDivision = 0;
};

// A record made ready to draw: its math channel in volts is worked out once, not every redraw,
// and shared by every copy (a picture drawn on another thread takes one).
struct ViewedRecord {
    std::shared_ptr<const HistoryRecord> Record;
    std::optional<MathOperation> Math;
    // Null without math, empty when the record has no volts for it.
    std::shared_ptr<const std::vector<double>> MathVolts;
};
ViewedRecord ViewRecord(std::shared_ptr<const HistoryRecord> record,
                        std::optional<MathOperation> math);

// Samples in the longest channel of the record.
size_t RecordLength(const HistoryRecord& record);
// The scales the record was shown with: each channel's volts/div and ground level, the math
// channel at the volts/div of the channels it uses (their product for a product) about the
// centre. A channel without volts (Custom) keeps 1 V a division.
std::array<VerticalScale, ViewerChannels> ScalesOfRecord(const HistoryRecord& record,
                                                         std::optional<MathOperation> math);

// The rows of a channel's raw samples (CH1 or CH2) in a canvas `rows` high, through the record's
// own volts/div and Ref and the view's scale; and of volts on channel `index` (any of the three).
RowMapping SampleRows(const RecordView& view, const HistoryRecord& record, size_t index, int rows);
RowMapping VoltRows(const RecordView& view, size_t index, int rows);

// The view's picture of `record` with what `layers` add, the canvas filled first.
void DrawRecordView(Canvas& canvas, const ViewedRecord& record, const RecordView& view,
                    const ViewerLayers& layers = {});
// The whole record in `canvas` with the span `view` shows in `viewColumns` columns marked.
void DrawOverview(Canvas& canvas, const ViewedRecord& record, const RecordView& view,
                  int viewColumns);
