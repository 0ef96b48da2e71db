#include "ui/HistoryStripView.h"

#include <QMouseEvent>
#include <utility>

HistoryStripView::HistoryStripView(QWidget* parent) : CanvasView(parent) {
    Draw = [this](Canvas& canvas) { DrawHistoryStrip(canvas, records_, current_); };
}

void HistoryStripView::Show(std::vector<StripRecord> records, size_t current) {
    records_ = std::move(records);
    current_ = current;
    update();
}

void HistoryStripView::mousePressEvent(QMouseEvent* event) {
    Pick(event->position().x());
}

void HistoryStripView::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) Pick(event->position().x());
}

void HistoryStripView::Pick(double x) {
    if (records_.empty()) return;
    emit recordPicked(StripIndexAt(int(DeviceColumnAt(x)), records_.size(), DeviceColumns()));
}
