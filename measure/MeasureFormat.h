#pragma once
// Measured values as text: for the window, in the scope's own units and number format; for files
// and the command line, as plain numbers that read the same in every locale.

#include <optional>
#include <string>

#include "measure/MeasurementKinds.h"

// "---" for no value; else the value with the unit the readouts would give it: "12.50 mV",
// "2.00 us", "1.00000 KHz", "10.00 %", "-39.59 dB", "7.95 bits", "4".
std::string ShownValue(MeasureUnit unit, std::optional<double> value);

// Shortest text with '.' as the decimal separator and nine significant digits at most, whatever
// the locale ("0.001", "1.5e-07"); empty for no value.
std::string PlainNumber(std::optional<double> value);
