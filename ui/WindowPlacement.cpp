#include "ui/WindowPlacement.h"

#include <algorithm>

QRect PlaceBeside(const QRect& screen, const QRect& main, const QRect& plot, const QSize& size,
                  int minimumHeight) {
    const int width = std::min(size.width(), screen.width());
    const int height = std::min(size.height(), screen.height());
    if (main.right() + width <= screen.right()) {
        const int top = std::clamp(main.top(), screen.top(), screen.bottom() + 1 - height);
        return {main.right() + 1, top, width, height};
    }
    const int left = std::clamp(main.left(), screen.left(), screen.right() + 1 - width);
    int top = main.bottom() + 1;
    if (top + height - 1 > screen.bottom())
        top = std::max(plot.bottom() + 1, screen.bottom() + 1 - height);
    top = std::max(top, screen.top());
    const int room = screen.bottom() + 1 - top;
    return {left, top, width, std::max(std::min(height, room), std::min(height, minimumHeight))};
}

bool OnScreenClearOf(const QRect& screen, const QRect& plot, const QRect& place) {
    return screen.contains(place) && !place.intersects(plot);
}
