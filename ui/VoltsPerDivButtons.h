#pragma once
// The volts/div radio buttons of the Ch1 and Ch2 group boxes, in the order they are made: per
// channel three columns of three, the third column narrower.

#include <span>

#include "ui/ScaleButton.h"

extern const std::span<const ScaleButton> VoltsPerDivButtonTable;
