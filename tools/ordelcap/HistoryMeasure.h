#pragma once
// ordelcap --history-in: the records of a history file measured instead of a capture, each
// through its own settings. --measure prints the statistics of the records, --log writes a line
// per record at its time of arrival, --spectrum the spectrum averaged over them.

#include <iosfwd>

#include "tools/ordelcap/CaptureOptions.h"

// Returns the exit code; the statistics go to `out`, problems to `err`.
int MeasureHistoryFile(const CaptureOptions& options, std::ostream& out, std::ostream& err);
