#pragma once
// The twelve cursor marker pictures that the renderer puts on the ends of the cursor lines, in
// the order of CursorMarker: the renderer's marker is the index of its row. They wait hidden
// until their cursors are shown.

#include <QPoint>
#include <QRect>
#include <cstdint>
#include <span>

#include "core/WindowPort.h"

class MouseImage;
class TOrdelscope;

struct CursorMarkerImage {
    CursorMarker Marker;
    const char* Name;     // objectName
    const char* Picture;  // bitmap file
    QPoint Key;           // the pixel whose colour is drawn transparent
    QRect Geometry;
    // 0: a time cursor's marker, moved sideways; 1 or 2: a voltage cursor of that channel,
    // moved up and down.
    int Channel;
    int Cursor;                         // 1 or 2
    MouseImage* TOrdelscope::*Control;  // where the window keeps the picture
};

extern const std::span<const CursorMarkerImage> CursorMarkerTable;

// The bit of Oscilloscope::Flags that shows the cursors of `marker`.
uint16_t ShowingFlag(const CursorMarkerImage& marker);
