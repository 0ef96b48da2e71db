#pragma once
// The plot in printer colours: a white background with a dark grid, border and traces, for a
// picture that goes on paper. Each colour of the plot has its printer colour.

#include "display/Raster.h"

// The printer colour of a plot colour; a colour the plot does not use is kept.
Rgb PrinterColour(Rgb plotColour);
