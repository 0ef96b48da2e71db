#pragma once
// The shown measurements as lines of a plot picture's caption: one line per channel measured,
// each measurement by its key with its value as the window shows it.

#include <string>
#include <vector>

#include "measure/MeasureInput.h"
#include "measure/MeasurementKinds.h"

// "CH1 Vpp 1.20 V | Frequency 1.00000 KHz", for each channel that was measured.
std::vector<std::string> MeasurementCaptionLines(const std::vector<Measurement>& kinds,
                                                 const ScopeMeasurements& measured);
// "MATH Vpp 1.20 V | Frequency 1.00000 KHz" for the math channel; its squared volts (a product
// of the channels) as "MATH Vpp 0.48 V^2".
std::string MathCaptionLine(const std::vector<Measurement>& kinds, const ChannelMeasurements& math,
                            bool squaredVolts);
