#pragma once
// Where a window of the program opens beside the main window: worked out from the geometry of
// the screen, the main window and its plot alone, in global pixel coordinates with frames.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

#include "files/WindowPlace.h"

class QWidget;

// Right of the main window `main` when the screen area `screen` has room for `size` there, else
// below it. Below, the window is moved up as far as it must to stay on the screen, but never
// over `plot`, and is made shorter when even that leaves too little room (down to
// `minimumHeight`, the one case where it may reach past the screen's bottom). It is never wider
// than the screen.
QRect PlaceBeside(const QRect& screen, const QRect& main, const QRect& plot, const QSize& size,
                  int minimumHeight);

// `place` lies wholly on the screen area `screen` and leaves `plot` uncovered.
bool OnScreenClearOf(const QRect& screen, const QRect& plot, const QRect& place);

// Moves `window` (not shown yet, at its size) to `wanted` when it lies there wholly on a screen
// and clear of `plot`, else beside `mainWindow` as PlaceBeside says, made shorter if it must.
void PlaceWindowBeside(QWidget& window, const QWidget& mainWindow, const QWidget& plot,
                       std::optional<QPoint> wanted, int minimumHeight);

// A window with a kept place and size: its kept size (else `defaultSize`), then moved to its kept
// place or beside the main window as PlaceWindowBeside says.
void PlaceKeptWindow(QWidget& window, const QWidget& mainWindow, const QWidget& plot,
                     const std::optional<WindowPlace>& kept, QSize defaultSize,
                     int minimumHeight);
