#pragma once
// What the record viewer keeps between runs, in its own section "Viewer" of the settings file:
// its place and size, the math operation, each channel's vertical zoom, offset and whether it is
// shown, which cursors are on, whether it follows the newest record and whether it measures the
// span in view only. A file without the section gives the defaults: no math, every channel shown
// at zoom 1 without offset, no cursors, following the newest record, measuring whole records. A
// value out of its range is taken as the nearest one allowed.

#include <array>
#include <optional>
#include <string>

#include "files/WindowPlace.h"
#include "history/MathChannel.h"
#include "viewer/RecordView.h"

inline constexpr const char* ViewerSection = "Viewer";
inline constexpr double LeastViewerZoom = 0.1;
inline constexpr double MostViewerZoom = 100;
inline constexpr double MostViewerOffset = 20;  // divisions either way

struct ViewerSettings {
    using Place = WindowPlace;
    std::optional<Place> Geometry;
    std::optional<MathOperation> Math;
    std::array<ChannelView, ViewerChannels> Channels;
    bool TimeCursors = false;
    std::array<bool, 2> VoltCursors{};
    bool FollowNewest = true;
    bool MeasureSpan = false;  // the measurements over the span in view, not the whole record
    ViewerMode Mode = ViewerMode::Time;
    int PersistenceDepth = 1;  // records drawn over each other in the time view
    int XyVsen = 0;            // the XY view's volts/div row; 0: the larger of the channels'
    bool ReferenceInMainPlot = false;

    bool operator==(const ViewerSettings&) const = default;
};

ViewerSettings LoadViewerSettings(const std::string& path);
// Writes the section into the file, keeping every other line of it. False when it cannot.
bool SaveViewerSettings(const std::string& path, const ViewerSettings& settings);
