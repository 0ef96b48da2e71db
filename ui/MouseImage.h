#pragma once
// A picture on the main window that reports the pointer: press, move, release, click and
// double-click, with the position in the picture's own coordinates. Also used for the readout
// labels that react to the mouse. While a button is held, the pressed picture keeps receiving
// the moves and the release wherever the pointer goes.

#include <QLabel>

class MouseImage : public QLabel {
    Q_OBJECT
public:
    explicit MouseImage(QWidget* parent = nullptr);

signals:
    void mouseDown(Qt::MouseButton button, int x, int y);
    void mouseMove(int x, int y);
    void mouseUp(Qt::MouseButton button, int x, int y);
    void click();
    void dblClick();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void reportPress(QMouseEvent* event);
    bool clickArmed_ = false;  // a plain press; the release then makes a click
};
