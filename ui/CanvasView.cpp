/*
 * Keeps a Canvas the size of the widget in device pixels and paints it as an RGB32 image scaled
 * back by the pixel ratio. The owner's Draw callback runs only when drawn_ is false or the size no
 * longer fits. ShowPicture sets drawn_, so a fitting picture stays shown until Invalidate or a
 * resize.
 */
#include "ui/CanvasView.h"

#include <QImage>
#include <QPainter>
#include <cmath>
#include <utility>

CanvasView::CanvasView(QWidget* parent) : QWidget(parent) {
    // Each paint covers the whole widget with the image, so Qt need not erase the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

int CanvasView::DeviceColumns() const {
    // The size is rounded to whole pixels, for example a width of 100 at ratio 1.25 gives 125.
    return int(std::lround(width() * devicePixelRatioF()));
}

int CanvasView::DeviceRows() const {
    return int(std::lround(height() * devicePixelRatioF()));
}

void CanvasView::Invalidate() {
    drawn_ = false;
    update();
}

bool CanvasView::ShowPicture(Canvas picture) {
    if (!FitsTheWidget(picture)) return false;
    canvas_ = std::move(picture);
    drawn_ = true;
    update();
    return true;
}

bool CanvasView::FitsTheWidget(const Canvas& canvas) const {
    return canvas.Columns() == DeviceColumns() && canvas.Rows() == DeviceRows();
}

void CanvasView::paintEvent(QPaintEvent*) {
    if (!drawn_ || !FitsTheWidget(canvas_)) {
        if (!FitsTheWidget(canvas_)) canvas_.Resize(DeviceColumns(), DeviceRows());
        // With no Draw set, the canvas is still resized and marked drawn, but keeps whatever
        // contents the resize leaves.
        if (Draw) Draw(canvas_);
        drawn_ = true;
    }
    // The canvas's words are the image's pixels: shown without a copy.
    QImage image(reinterpret_cast<const uchar*>(canvas_.Pixels()), canvas_.Columns(),
                 canvas_.Rows(), qsizetype(canvas_.Columns()) * 4, QImage::Format_RGB32);
    // With the ratio set, the device-sized image covers the widget's logical size exactly.
    image.setDevicePixelRatio(devicePixelRatioF());
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), image);
}
