// Markers and cursors around the plot: dragging, stepping, the cursor and line toggles and
// the vertical-position alignment.
//
// A drag adds the offset of the pointer from the point where it grabbed the picture. The press
// position is kept for the whole drag while the refresh moves the picture under the pointer, so
// a marker that moves one pixel per unit follows the pointer, and the HPos bar (a fraction of a
// pixel per sample) keeps scrolling while the pointer is held away from its grab point.

#include "ui/MarkerHandlers.h"

#include "app/MarkerMath.h"
#include "link/Commands.h"
#include "model/Oscilloscope.h"
#include "ui/CursorMarkerImages.h"
#include "ui/OrdelscopeMain.h"
#include "ui/StepButtons.h"

namespace {

void SetFlag(Oscilloscope& scope, uint16_t bit, bool on) {
    scope.Flags = static_cast<uint16_t>(on ? (scope.Flags | bit) : (scope.Flags & ~bit));
}

void ToggleFlag(Oscilloscope& scope, uint16_t bit) {
    scope.Flags = static_cast<uint16_t>(scope.Flags ^ bit);
}

void SendSettings(TOrdelscope& window) {
    SendCommand(window.DeviceSession.Link(), Model3SettingsId);
}

// Time cursor 1 or 2, `offset` pixels; linked cursors move together, each kept within the
// record on its own.
void MoveTimeCursor(TOrdelscope& window, int cursor, int offset) {
    Oscilloscope& scope = window.Shown();
    const auto move = [&scope, offset](int which) {
        if (which == 1)
            scope.SetCursorT1(MovedBy(scope.CursorT1, offset));
        else
            scope.SetCursorT2(MovedBy(scope.CursorT2, offset));
    };
    move(cursor);
    if (scope.Flags & TimeCursorsLinked) move(cursor == 1 ? 2 : 1);
    window.RefreshTimeCursors();
    window.Redraw();
}

// Voltage cursor 1 or 2 of channel 1 or 2, `offset` pixels down; moving the pointer down moves
// the line down.
void MoveVoltCursor(TOrdelscope& window, int ch, int cursor, int offset) {
    Oscilloscope& scope = window.Shown();
    if (cursor == 1)
        scope.SetVcursor1(ch, MovedBy(ch == 1 ? scope.Ch1Vcursor1 : scope.Ch2Vcursor1, offset));
    else
        scope.SetVcursor2(ch, MovedBy(ch == 1 ? scope.Ch1Vcursor2 : scope.Ch2Vcursor2, offset));
    window.RefreshVoltCursors();
    window.Redraw();
}

// A channel's position, `offset` pixels up; moving the pointer up raises the trace.
void MoveChannelPosition(TOrdelscope& window, int ch, int offset) {
    Oscilloscope& scope = window.Shown();
    scope.SetVpos(ch, MovedBy(scope.GetVpos(ch), offset));
}

void StepChannelPosition(TOrdelscope& window, int ch, int step) {
    Oscilloscope& scope = window.Shown();
    scope.SetVpos(ch, MovedBy(scope.GetVpos(ch), step));
    SendSettings(window);
    window.RefreshPosMarkers();
    window.Redraw();
}

// The trigger-level line shows while a step button is held; the plot follows at the release.
void StepTrigLvl(TOrdelscope& window, int step) {
    Oscilloscope& scope = window.Shown();
    scope.SetTrigLvl(MovedBy(scope.TrigLvl, step));
    SetFlag(scope, TrigLvlLineTemp, true);
    SendSettings(window);
    window.RefreshTrigLvl();
    window.DeviceSession.PushSettings();
}

void EndTrigLvlStep(TOrdelscope& window) {
    SetFlag(window.Shown(), TrigLvlLineTemp, false);
    window.RefreshTrigLvl();
    window.Redraw();
}

void StepHPos(TOrdelscope& window, int step) {
    Oscilloscope& scope = window.Shown();
    scope.SetHPos(int32_t{scope.HPos} + step);
    SendSettings(window);
    window.RefreshHPos();
}

// Double-click on a channel's position marker: the ground level is taken from the mean of the
// trace now drawn. While running the user is asked to ground the input first; a stopped or
// loaded waveform is only aligned when the user accepts the warning.
void AlignVerticalPosition(TOrdelscope& window, int ch) {
    Oscilloscope& scope = window.Shown();
    const QString channel = QString::number(ch);
    if (scope.RunState == Running) {
        const auto answer =
            window.Ask(QMessageBox::Information, "VPos alignment - Ch " + channel,
                       "Set Ch " + channel + " couple to GND and click OK", QMessageBox::Ok);
        if (answer != QMessageBox::Ok) {
            window.RefreshPosMarkers();
            return;
        }
    } else {
        const auto answer = window.Ask(QMessageBox::Warning, "Warning",
                                       "This is offline waveform. VPos calibration may cause the "
                                       "amplitude \ndifferent from its correct value. Proceed?",
                                       QMessageBox::Yes | QMessageBox::No);
        if (answer != QMessageBox::Yes) return;
    }
    ChannelState& state = scope.Ch[ch - 1];
    const int16_t average = state.Average;
    scope.SetVposOfs(ch, MovedBy(384, -int64_t{average}));
    state.Ref = average;  // as measured, not clamped
    window.RefreshPosMarkers();
}

}  // namespace

MarkerHandlers::MarkerHandlers(TOrdelscope& window) : window_(window) {}

void MarkerHandlers::BeginDragX(int x) {
    dragStartX_ = x;
    dragActive_ = true;
}

void MarkerHandlers::BeginDragY(int y) {
    dragStartY_ = y;
    dragActive_ = true;
}

// A cursor marker drags its own cursor: a time cursor sideways, a voltage cursor up and down.
void MarkerHandlers::GrabCursorMarker(const CursorMarkerImage& marker, int x, int y) {
    if (marker.Channel == 0)
        BeginDragX(x);
    else
        BeginDragY(y);
}

void MarkerHandlers::DragCursorMarker(const CursorMarkerImage& marker, int x, int y) {
    if (!dragActive_) return;
    if (marker.Channel == 0)
        MoveTimeCursor(window_, marker.Cursor, x - dragStartX_);
    else
        MoveVoltCursor(window_, marker.Channel, marker.Cursor, y - dragStartY_);
}

// Trigger level (either channel's marker): the line shows from the press to the release.
void MarkerHandlers::TrigLvlMouseDown(Qt::MouseButton, int, int y) {
    BeginDragY(y);
    SetFlag(window_.Shown(), TrigLvlLineTemp, true);
    window_.RefreshTrigLvl();
    window_.Redraw();
}

void MarkerHandlers::TrigLvlMouseMove(int, int y) {
    if (!dragActive_) return;
    Oscilloscope& scope = window_.Shown();
    scope.SetTrigLvl(MovedBy(scope.TrigLvl, dragStartY_ - y));
    window_.RefreshTrigLvl();
    window_.Redraw();
    SetFlag(scope, TrigLvlLineTemp, true);
}

void MarkerHandlers::TrigLvlMouseUp(Qt::MouseButton, int, int) {
    dragActive_ = false;
    SetFlag(window_.Shown(), TrigLvlLineTemp, false);
    SendSettings(window_);
    window_.RefreshTrigLvl();
    window_.Redraw();
    window_.DeviceSession.PushSettings();
}

void MarkerHandlers::TrigLvlDblClick() {
    ToggleFlag(window_.Shown(), TrigLvlLineOn);
}

// Channel 1's position goes to the device on every move, channel 2's only at the release.
void MarkerHandlers::Ch1PosMouseDown(Qt::MouseButton, int, int y) {
    BeginDragY(y);
}

void MarkerHandlers::Ch1PosMouseMove(int, int y) {
    if (!dragActive_) return;
    MoveChannelPosition(window_, 1, dragStartY_ - y);
    SendSettings(window_);
    window_.RefreshPosMarkers();
    window_.Redraw();
}

void MarkerHandlers::Ch1PosMouseUp(Qt::MouseButton, int, int) {
    dragActive_ = false;
    SendSettings(window_);
}

void MarkerHandlers::Ch1PosDblClick() {
    AlignVerticalPosition(window_, 1);
}

void MarkerHandlers::Ch2PosMouseDown(Qt::MouseButton, int, int y) {
    BeginDragY(y);
}

void MarkerHandlers::Ch2PosMouseMove(int, int y) {
    if (!dragActive_) return;
    MoveChannelPosition(window_, 2, dragStartY_ - y);
    window_.RefreshPosMarkers();
    window_.Redraw();
}

void MarkerHandlers::Ch2PosMouseUp(Qt::MouseButton, int, int) {
    dragActive_ = false;
    SendSettings(window_);
}

void MarkerHandlers::Ch2PosDblClick() {
    AlignVerticalPosition(window_, 2);
}

void MarkerHandlers::HPosBarMouseDown(Qt::MouseButton, int x, int) {
    BeginDragX(x);
}

void MarkerHandlers::HPosBarMouseMove(int x, int) {
    if (!dragActive_) return;
    Oscilloscope& scope = window_.Shown();
    scope.SetHPos(int32_t{scope.HPos} + (x - dragStartX_));
    window_.RefreshHPos();
    window_.Redraw();
}

void MarkerHandlers::HPosBarMouseUp(Qt::MouseButton, int, int) {
    dragActive_ = false;
    SendSettings(window_);
}

void MarkerHandlers::TrigPosMouseDown(Qt::MouseButton, int x, int) {
    BeginDragX(x);
}

void MarkerHandlers::TrigPosMouseMove(int x, int) {
    if (!dragActive_) return;
    Oscilloscope& scope = window_.Shown();
    scope.SetTrigPos(MovedBy(scope.TrigPos, TrigPosPercent(x - dragStartX_)));
    SendSettings(window_);
    window_.RefreshTrigPos();
    window_.Redraw();
}

void MarkerHandlers::TrigPosMouseUp(Qt::MouseButton, int, int) {
    dragActive_ = false;
    SendSettings(window_);
    window_.DeviceSession.PushSettings();
}

// Step buttons: one step per press; the plot follows at the release.
void MarkerHandlers::PressStepButton(const StepButton& button) {
    switch (button.Target) {
        case StepTarget::Ch1Position:
            StepChannelPosition(window_, 1, button.Step);
            break;
        case StepTarget::Ch2Position:
            StepChannelPosition(window_, 2, button.Step);
            break;
        case StepTarget::TrigLvl:
            StepTrigLvl(window_, button.Step);
            break;
        case StepTarget::HPos:
            StepHPos(window_, button.Step);
            break;
    }
}

void MarkerHandlers::ReleaseStepButton(const StepButton& button) {
    if (button.Target == StepTarget::TrigLvl)
        EndTrigLvlStep(window_);
    else
        window_.Redraw();
}

// The trigger-point line shows while its marker is held, or for good after a double-click.
void MarkerHandlers::TrigPointMouseDown(Qt::MouseButton, int, int) {
    SetFlag(window_.Shown(), TrigPointLineTemp, true);
    window_.Redraw();
}

void MarkerHandlers::TrigPointMouseUp(Qt::MouseButton, int, int) {
    SetFlag(window_.Shown(), TrigPointLineTemp, false);
    window_.Redraw();
}

void MarkerHandlers::TrigPointDblClick() {
    ToggleFlag(window_.Shown(), TrigPointLineOn);
}

// Measurement toggles. Switching the time cursors also unlinks them.
void MarkerHandlers::dTClick() {
    Oscilloscope& scope = window_.Shown();
    ToggleFlag(scope, TimeCursorsOn);
    SetFlag(scope, TimeCursorsLinked, false);
    window_.RefreshTimeCursors();
    window_.Redraw();
}

void MarkerHandlers::dV_1Click() {
    ToggleFlag(window_.Shown(), Ch1VcursorsOn);
    window_.RefreshVoltCursors();
    window_.Redraw();
}

void MarkerHandlers::dV_2Click() {
    ToggleFlag(window_.Shown(), Ch2VcursorsOn);
    window_.RefreshVoltCursors();
    window_.Redraw();
}
