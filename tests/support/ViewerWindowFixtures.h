#pragma once
// For the Record Viewer's window tests: the viewer opened from the Capture menu, and the rows of
// the plot as painted. Header-only: only the Qt tests include it.

#include <QApplication>
#include <QImage>
#include <vector>

#include "display/Canvas.h"
#include "ui/OrdelscopeMain.h"
#include "ui/ViewerPlot.h"
#include "ui/ViewerWindow.h"

inline TViewerWindow& OpenViewer(TOrdelscope& window) {
    window.CaptureViewer->trigger();
    TViewerWindow* viewer = window.ViewerWindow;
    if (viewer == nullptr) qFatal("no viewer");
    QApplication::processEvents();
    return *viewer;
}

// The rows of column x of the plot as painted now that have `colour`.
inline std::vector<int> RowsIn(ViewerPlot& plot, int x, Rgb colour) {
    const QImage image = plot.grab().toImage();
    std::vector<int> rows;
    for (int y = 0; y < image.height(); ++y)
        if ((image.pixel(x, y) & 0xFFFFFFu) == colour) rows.push_back(y);
    return rows;
}
