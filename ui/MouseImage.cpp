#include "ui/MouseImage.h"

#include <QMouseEvent>

MouseImage::MouseImage(QWidget* parent) : QLabel(parent) {}

void MouseImage::reportPress(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    emit mouseDown(event->button(), at.x(), at.y());
}

void MouseImage::mousePressEvent(QMouseEvent* event) {
    clickArmed_ = true;
    reportPress(event);
}

void MouseImage::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    emit mouseMove(at.x(), at.y());
}

void MouseImage::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // A click is a left-button release over the picture after a plain press.
    const bool click = clickArmed_ && event->button() == Qt::LeftButton && rect().contains(at);
    clickArmed_ = false;
    emit mouseUp(event->button(), at.x(), at.y());
    if (click) emit this->click();
}

// The second press of a double-click: the double-click first, then the press, as the classic
// window system delivers them. Its release makes no second click.
void MouseImage::mouseDoubleClickEvent(QMouseEvent* event) {
    clickArmed_ = false;
    if (event->button() == Qt::LeftButton) emit dblClick();
    reportPress(event);
}
