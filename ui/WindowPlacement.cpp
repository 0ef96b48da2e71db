/*
 * Works out where a new window opens: at its kept place when that lies wholly on a screen and off
 * the main window's plot, else right of or below the main window by PlaceBeside, which works on
 * rectangles alone. Positions include the window frame while sizes given to resize do not, so the
 * main window's frame margins convert between them.
 */
#include "ui/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

QRect PlaceBeside(const QRect& screen, const QRect& main, const QRect& plot, const QSize& size,
                  int minimumHeight) {
    // Capping at the screen's size keeps each clamp's upper bound at or above its lower one.
    const int width = std::min(size.width(), screen.width());
    const int height = std::min(size.height(), screen.height());
    if (main.right() + width <= screen.right()) {
        const int top = std::clamp(main.top(), screen.top(), screen.bottom() + 1 - height);
        return {main.right() + 1, top, width, height};
    }
    const int left = std::clamp(main.left(), screen.left(), screen.right() + 1 - width);
    int top = main.bottom() + 1;
    // E.g. screen 1920x1080, main 1800x600 at the origin, size 400x500: there is no room to the
    // right, and top 600 would end at 1099, so it moves up to 580, or to 591 if the plot ends at
    // 590, leaving room 489.
    if (top + height - 1 > screen.bottom())
        top = std::max(plot.bottom() + 1, screen.bottom() + 1 - height);
    top = std::max(top, screen.top());
    const int room = screen.bottom() + 1 - top;
    // A window too tall for the room keeps at least minimumHeight, even past the screen's bottom.
    return {left, top, width, std::max(std::min(height, room), std::min(height, minimumHeight))};
}

bool OnScreenClearOf(const QRect& screen, const QRect& plot, const QRect& place) {
    return screen.contains(place) && !place.intersects(plot);
}

namespace {

// The window frame around a window's contents, as the system draws it.
QMargins FrameMargins(const QWidget& window) {
    const QRect frame = window.frameGeometry();
    const QRect contents = window.geometry();
    return {contents.left() - frame.left(), contents.top() - frame.top(),
            frame.right() - contents.right(), frame.bottom() - contents.bottom()};
}

}  // namespace

void PlaceWindowBeside(QWidget& window, const QWidget& mainWindow, const QWidget& plot,
                       std::optional<QPoint> wanted, int minimumHeight) {
    // Its layout will not let it be smaller than its controls need: place it at that size.
    window.resize(window.size().expandedTo(window.minimumSizeHint()));
    // Not shown yet, the window has no frame of its own: the main window's tells its size.
    const QMargins frame = FrameMargins(mainWindow);
    const QSize frameSize = window.size().grownBy(frame);
    const QRect plotPlace(plot.mapToGlobal(QPoint(0, 0)), plot.size());
    if (wanted) {
        const QRect place(*wanted, frameSize);
        // screenAt gives null when the point is on no screen; the window then goes beside the main
        // window.
        const QScreen* screen = QGuiApplication::screenAt(place.topLeft());
        if (screen != nullptr && OnScreenClearOf(screen->availableGeometry(), plotPlace, place)) {
            window.move(place.topLeft());
            return;
        }
    }
    const QRect place =
        PlaceBeside(mainWindow.screen()->availableGeometry(), mainWindow.frameGeometry(), plotPlace,
                    frameSize, minimumHeight);
    window.move(place.topLeft());
    // Shrinking by the frame turns the frame size back into the contents size resize expects.
    window.resize(place.size().shrunkBy(frame));
}

void PlaceKeptWindow(QWidget& window, const QWidget& mainWindow, const QWidget& plot,
                     const std::optional<WindowPlace>& kept, QSize defaultSize,
                     int minimumHeight) {
    window.resize(kept ? QSize(kept->Width, kept->Height) : defaultSize);
    PlaceWindowBeside(window, mainWindow, plot,
                      kept ? std::optional(QPoint(kept->Left, kept->Top)) : std::nullopt,
                      minimumHeight);
}
