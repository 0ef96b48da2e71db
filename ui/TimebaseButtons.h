#pragma once
// The radio buttons of the TimeBase group box, in the order they are made: column by column from
// x 8, 48 pixels apart, top to bottom. The three disabled ones only show a value a refresh
// selects them for.

#include <span>

#include "ui/ScaleButton.h"

extern const std::span<const ScaleButton> TimebaseButtonTable;
