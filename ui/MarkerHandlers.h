#pragma once
// What the markers and cursors around the plot do to the shown scope: dragging and stepping
// them, the cursor and line toggles, and the vertical-position alignment. The window binds its
// marker pictures here; a drag keeps its grab point until the button is released.

#include <Qt>

class TOrdelscope;
struct CursorMarkerImage;
struct StepButton;

class MarkerHandlers {
public:
    explicit MarkerHandlers(TOrdelscope& window);

    // A marker or cursor is being dragged.
    bool DragActive() const { return dragActive_; }
    // Any marker's button released: the drag ends.
    void EndDrag() { dragActive_ = false; }

    void GrabCursorMarker(const CursorMarkerImage& marker, int x, int y);
    void DragCursorMarker(const CursorMarkerImage& marker, int x, int y);
    void PressStepButton(const StepButton& button);
    void ReleaseStepButton(const StepButton& button);

    void TrigLvlMouseDown(Qt::MouseButton button, int x, int y);
    void TrigLvlMouseMove(int x, int y);
    void TrigLvlMouseUp(Qt::MouseButton button, int x, int y);
    void TrigLvlDblClick();
    void Ch1PosMouseDown(Qt::MouseButton button, int x, int y);
    void Ch1PosMouseMove(int x, int y);
    void Ch1PosMouseUp(Qt::MouseButton button, int x, int y);
    void Ch1PosDblClick();
    void Ch2PosMouseDown(Qt::MouseButton button, int x, int y);
    void Ch2PosMouseMove(int x, int y);
    void Ch2PosMouseUp(Qt::MouseButton button, int x, int y);
    void Ch2PosDblClick();
    void HPosBarMouseDown(Qt::MouseButton button, int x, int y);
    void HPosBarMouseMove(int x, int y);
    void HPosBarMouseUp(Qt::MouseButton button, int x, int y);
    void TrigPosMouseDown(Qt::MouseButton button, int x, int y);
    void TrigPosMouseMove(int x, int y);
    void TrigPosMouseUp(Qt::MouseButton button, int x, int y);
    void TrigPointMouseDown(Qt::MouseButton button, int x, int y);
    void TrigPointMouseUp(Qt::MouseButton button, int x, int y);
    void TrigPointDblClick();

    // The time cursors (dT) and the voltage cursors of channel 1 and 2 (dV_1, dV_2) on or off.
    void dTClick();
    void dV_1Click();
    void dV_2Click();

private:
    void BeginDragX(int x);
    void BeginDragY(int y);

    TOrdelscope& window_;
    bool dragActive_ = false;
    int dragStartX_ = 0;
    int dragStartY_ = 0;
};
