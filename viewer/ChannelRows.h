#pragma once
// A record's channel placed on the rows of a view laid out in volts: a record taken at another
// volts/div or 0 V level lands where its volts belong.

#include <optional>

#include "history/RecordSnapshot.h"
#include "viewer/TraceColumns.h"

// The mapping of the channel's raw samples onto the rows that `voltRows` gives its volts;
// nothing when the channel's volts/div has no scale.
std::optional<RowMapping> SampleRows(RowMapping voltRows, const ChannelSnapshot& channel);
