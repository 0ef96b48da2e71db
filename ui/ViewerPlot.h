#pragma once
// The time view of the record viewer: the canvas of the record and what the mouse asks of it.
// The wheel zooms the time axis around the pointer, a left drag pans, a right drag (or a left
// drag with Shift) draws a box whose columns fill the view, a double-click fits the whole record;
// Ctrl with the left button places cursor 1, with the right button cursor 2. Positions are given
// in device pixel columns and rows of the canvas.

#include <QPoint>
#include <optional>

#include "ui/CanvasView.h"

class ViewerPlot : public CanvasView {
    Q_OBJECT
public:
    explicit ViewerPlot(QWidget* parent = nullptr);

    // A wheel notch zooms by this factor.
    static constexpr double NotchZoom = 1.25;

signals:
    void zoomAt(double column, double factor);
    void panBy(double columns);
    void boxZoom(double fromColumn, double toColumn);
    void fit();
    // `cursor` 0 or 1 placed at the pointer.
    void placeCursor(int cursor, double column, double row);
    // The plot is `newColumns` device pixels wide now, `oldColumns` before.
    void widthChanged(int oldColumns, int newColumns);

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class Drag { None, Pan, Box };
    Drag drag_ = Drag::None;
    QPoint pressedAt_;
    double lastX_ = 0;  // where the last pan step ended
    std::optional<int> boxEnd_;
};
