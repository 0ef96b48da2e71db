#pragma once
// A radio button of the volts/div or timebase family: one row of its family's table. The row
// makes the button, binds it and tells which setting value selects it.

#include <QRect>
#include <cstdint>
#include <span>

class QRadioButton;
class TOrdelscope;

// How a button shows when the window opens.
enum class ButtonStart { Clear, Selected, Disabled };

struct ScaleButton {
    const char* Name;  // objectName
    const char* Caption;
    QRect Geometry;  // in its group box
    int Channel;     // the channel of a volts/div button, 1 or 2; 0 for a timebase button
    int16_t Value;   // the Vsen or Timebase index the button stands for
    ButtonStart Start;
    // Selecting the button, by the user or by a refresh, sets Value. A button that does not only
    // shows the value a refresh selects it for.
    bool SetsValue;
    QRadioButton* TOrdelscope::*Control;  // where the window keeps the button
};

// The row of `table` that stands for `value` on `channel`, or null when no button does.
const ScaleButton* ScaleButtonFor(std::span<const ScaleButton> table, int channel, int value);
