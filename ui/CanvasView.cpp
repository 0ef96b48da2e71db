#include "ui/CanvasView.h"

#include <QImage>
#include <QPainter>
#include <cmath>

CanvasView::CanvasView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

int CanvasView::DeviceColumns() const {
    return int(std::lround(width() * devicePixelRatioF()));
}

int CanvasView::DeviceRows() const {
    return int(std::lround(height() * devicePixelRatioF()));
}

void CanvasView::paintEvent(QPaintEvent*) {
    if (canvas_.Columns() != DeviceColumns() || canvas_.Rows() != DeviceRows())
        canvas_.Resize(DeviceColumns(), DeviceRows());
    if (Draw) Draw(canvas_);
    // The canvas's words are the image's pixels: shown without a copy.
    QImage image(reinterpret_cast<const uchar*>(canvas_.Pixels()), canvas_.Columns(),
                 canvas_.Rows(), qsizetype(canvas_.Columns()) * 4, QImage::Format_RGB32);
    image.setDevicePixelRatio(devicePixelRatioF());
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), image);
}
