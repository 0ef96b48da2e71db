#pragma once
// Which samples of a scope the plot, the measurements and the spreadsheet export read.

#include "model/Oscilloscope.h"

// The samples the plot shows for channel `ch` (1 or 2): the readable acquisition buffer while
// running, the display copy otherwise; null for another channel or a buffer not set. A reader
// takes at most UsableRecLen() samples from it.
const Sample* ShownRecord(const Oscilloscope& scope, int ch);
