#pragma once
// Reference traces: a recalled waveform or a history record laid over the record on show, dimmed
// and in colours of its own, each channel read in volts through the reference's own scale so that
// it reads right on a view set to other volts/div.

#include <array>
#include <memory>
#include <string>

#include "display/Canvas.h"
#include "display/PlotReference.h"
#include "history/RecordSnapshot.h"
#include "viewer/TraceColumns.h"

class Oscilloscope;

struct ReferenceTrace {
    std::shared_ptr<const HistoryRecord> Record;
    std::string Name;  // what the viewer calls it: a recall's file, a history record's number
};

// The reference of a recall (or any scope): the record it shows with its settings. The caller
// holds Program::DisplayMutex.
ReferenceTrace ReferenceOfScope(const Oscilloscope& scope, std::string name);

// The reference as the main plot lays it under its traces: each channel that kept samples, with
// the scale it was taken at.
std::shared_ptr<const PlotReference> PlotReferenceOf(const HistoryRecord& reference);

// The reference's colours: the channels' own, dimmed.
std::array<Rgb, 2> ReferenceColours(const std::array<Rgb, 2>& channelColours);

// Draws each channel of `reference` that kept samples through `window` and the volt rows of that
// channel, as the time view draws the record on show, in `colours`.
void DrawReference(Canvas& canvas, const HistoryRecord& reference, TimeWindow window,
                   const std::array<RowMapping, 2>& voltRows, const std::array<Rgb, 2>& colours);
