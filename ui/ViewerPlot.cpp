/*
 * Turns wheel and mouse input on the record canvas into signals with positions in device pixel
 * columns, which the window turns into a new span or cursor place. A press decides the kind of
 * drag. Moves then emit pan steps or grow the box. Release ends the drag and emits the box zoom.
 * While a box is drawn, paintEvent lays it over the canvas as a dashed rectangle.
 */
#include "ui/ViewerPlot.h"

#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QWheelEvent>
#include <cmath>

ViewerPlot::ViewerPlot(QWidget* parent) : CanvasView(parent) {
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, move events come only while a button is held, which is all the drags need.
    setMouseTracking(false);
}

void ViewerPlot::paintEvent(QPaintEvent* event) {
    CanvasView::paintEvent(event);
    if (drag_ != Drag::Box || !boxEnd_) return;
    QPainter painter(this);
    painter.setPen(QPen(Qt::white, 0, Qt::DashLine));
    painter.drawRect(QRect(QPoint(pressedAt_.x(), 0), QPoint(*boxEnd_, height() - 1)));
}

void ViewerPlot::wheelEvent(QWheelEvent* event) {
    // A standard notch is 120 units, so two notches give the factor 1.25 squared, about 1.56; a
    // fraction of a notch gives a fraction of the zoom.
    const double notches = event->angleDelta().y() / 120.0;
    if (notches != 0)
        emit zoomAt(DeviceColumnAt(event->position().x()), std::pow(NotchZoom, notches));
    event->accept();
}

void ViewerPlot::mousePressEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    if (event->modifiers() & Qt::ControlModifier) {
        // The right button places cursor index 1; the left and any other button place index 0.
        const int cursor = event->button() == Qt::RightButton ? 1 : 0;
        emit placeCursor(cursor, DeviceColumnAt(at.x()), DeviceRowAt(at.y()));
        return;
    }
    pressedAt_ = at.toPoint();
    // Pan steps are measured from lastX_, which each move updates, so each step emits only the
    // distance moved since the last one.
    lastX_ = at.x();
    boxEnd_.reset();
    const bool box =
        event->button() == Qt::RightButton ||
        (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ShiftModifier));
    // A middle press, or any other button, starts no drag.
    drag_ = box ? Drag::Box : event->button() == Qt::LeftButton ? Drag::Pan : Drag::None;
}

void ViewerPlot::mouseMoveEvent(QMouseEvent* event) {
    const double x = event->position().x();
    if (drag_ == Drag::Pan) {
        emit panBy(DeviceColumnAt(x - lastX_));
        lastX_ = x;
    } else if (drag_ == Drag::Box) {
        boxEnd_ = int(x);
        update();
    }
}

void ViewerPlot::mouseReleaseEvent(QMouseEvent* event) {
    const Drag ended = drag_;
    drag_ = Drag::None;
    if (ended != Drag::Box) return;
    const int end = int(event->position().x());
    boxEnd_.reset();
    // A box a few pixels wide is a slip of the hand, not a zoom.
    if (std::abs(end - pressedAt_.x()) >= 3)
        emit boxZoom(DeviceColumnAt(pressedAt_.x()), DeviceColumnAt(end));
    update();
}

void ViewerPlot::mouseDoubleClickEvent(QMouseEvent* event) {
    drag_ = Drag::None;
    if (event->button() == Qt::LeftButton) emit fit();
}

void ViewerPlot::resizeEvent(QResizeEvent* event) {
    CanvasView::resizeEvent(event);
    const int before = int(std::lround(event->oldSize().width() * devicePixelRatioF()));
    // before > 0 skips a resize whose old size is invalid, such as the first one; the old width is
    // scaled to device pixels to compare with DeviceColumns.
    if (before > 0 && before != DeviceColumns()) emit widthChanged(before, DeviceColumns());
}
