// Compiled with the model layer's include path only: its own headers and the core's are found.
#include "core/Program.h"
#include "model/Oscilloscope.h"
