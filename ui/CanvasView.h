#pragma once
// A widget that shows a Canvas drawn at its size in device pixels, so that one-pixel lines stay
// one device pixel wide on a high-DPI screen. The owner says how to draw it; every paint draws
// the canvas again at the widget's size.

#include <QWidget>
#include <functional>

#include "display/Canvas.h"

class CanvasView : public QWidget {
    Q_OBJECT
public:
    explicit CanvasView(QWidget* parent = nullptr);

    // Draws the picture into a canvas of the widget's size in device pixels.
    std::function<void(Canvas&)> Draw;

    // The widget's width and height in device pixels.
    int DeviceColumns() const;
    int DeviceRows() const;
    // A position in the widget's own pixels as a device pixel column or row.
    double DeviceColumnAt(double x) const { return x * devicePixelRatioF(); }
    double DeviceRowAt(double y) const { return y * devicePixelRatioF(); }
    // The picture as last painted.
    const Canvas& Picture() const { return canvas_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Canvas canvas_{0, 0};
};
