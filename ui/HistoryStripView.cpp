/*
 * Draws the history strip from three stored fields that Show replaces before invalidating, and
 * turns a press or a left-button drag into recordPicked with the index under the pointer's device
 * column.
 */
#include "ui/HistoryStripView.h"

#include <QMouseEvent>
#include <utility>

HistoryStripView::HistoryStripView(QWidget* parent) : CanvasView(parent) {
    Draw = [this](Canvas& canvas) { DrawHistoryStrip(canvas, count_, pinned_, current_); };
}

void HistoryStripView::Show(size_t count, std::vector<size_t> pinned, size_t current) {
    count_ = count;
    pinned_ = std::move(pinned);
    current_ = current;
    Invalidate();
}

void HistoryStripView::mousePressEvent(QMouseEvent* event) {
    Pick(event->position().x());
}

void HistoryStripView::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) Pick(event->position().x());
}

void HistoryStripView::Pick(double x) {
    // With no records there is no index to pick, so nothing is emitted.
    if (count_ == 0) return;
    emit recordPicked(StripIndexAt(int(DeviceColumnAt(x)), count_, DeviceColumns()));
}
