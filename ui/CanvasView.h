#pragma once
// A widget that shows a Canvas drawn at its size in device pixels, so that one-pixel lines stay
// one device pixel wide on a high-DPI screen. The owner says how to draw it; a paint draws the
// canvas again only when the widget's size changed or the owner said the picture changed, and
// otherwise shows the canvas it holds, which may be a picture drawn elsewhere (ShowPicture).

#include <QWidget>
#include <functional>

#include "display/Canvas.h"

class CanvasView : public QWidget {
    Q_OBJECT
public:
    explicit CanvasView(QWidget* parent = nullptr);

    // Draws the picture into a canvas of the widget's size in device pixels.
    std::function<void(Canvas&)> Draw;
    // The picture changed: drawn again at the next paint.
    void Invalidate();
    // Shows `picture`, drawn elsewhere, until the next change; a picture of another size than the
    // widget's is left out (false).
    bool ShowPicture(Canvas picture);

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
    bool FitsTheWidget(const Canvas& canvas) const;

    Canvas canvas_{0, 0};
    bool drawn_ = false;  // canvas_ holds the picture as it is now
};
