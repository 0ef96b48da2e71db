#pragma once
// The step buttons above and below the plot and beside the HPos bar: one step per press.

#include <QPoint>
#include <QRect>
#include <span>

class MouseImage;
class TOrdelscope;

// What a step button moves.
enum class StepTarget { Ch1Position, Ch2Position, TrigLvl, HPos };

struct StepButton {
    const char* Name;     // objectName
    const char* Picture;  // bitmap file
    QPoint Key;           // the pixel whose colour is drawn transparent
    QRect Geometry;
    StepTarget Target;
    int Step;                           // +1 or -1
    MouseImage* TOrdelscope::*Control;  // where the window keeps the picture
};

extern const std::span<const StepButton> StepButtonTable;
