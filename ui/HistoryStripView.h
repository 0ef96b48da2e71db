#pragma once
// The history strip of the record viewer (viewer/HistoryStrip.h) as a widget: a click or a drag
// picks the record under the pointer.

#include <cstddef>
#include <vector>

#include "ui/CanvasView.h"
#include "viewer/HistoryStrip.h"

class HistoryStripView : public CanvasView {
    Q_OBJECT
public:
    explicit HistoryStripView(QWidget* parent = nullptr);

    // `count` records, those at `pinned` (oldest first) pinned, record `current` shown.
    void Show(size_t count, std::vector<size_t> pinned, size_t current);

signals:
    void recordPicked(size_t index);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void Pick(double x);

    size_t count_ = 0;
    std::vector<size_t> pinned_;
    size_t current_ = 0;
};
