// Compiled with the measurement layer's include path: its own headers and those of the layers it
// names are found.
#include "core/Program.h"
#include "files/IniFile.h"
#include "measure/MeasureInput.h"
#include "model/Oscilloscope.h"
