// Markers and cursors around the plot: dragging, stepping, the cursor and line toggles and
// the vertical-position alignment.
//
// A drag adds the offset of the pointer from the point where it grabbed the picture. The press
// position is kept for the whole drag while the refresh moves the picture under the pointer, so
// a marker that moves one pixel per unit follows the pointer, and the HPos bar (a fraction of a
// pixel per sample) keeps scrolling while the pointer is held away from its grab point.

#include "app/MarkerMath.h"
#include "link/Commands.h"
#include "model/Oscilloscope.h"
#include "ui/CursorMarkerImages.h"
#include "ui/OrdelscopeMain.h"
#include "ui/StepButtons.h"

namespace {

void BeginDragX(TOrdelscope& window, int x) {
    window.DragStartX = x;
    window.DragActive = true;
}

void BeginDragY(TOrdelscope& window, int y) {
    window.DragStartY = y;
    window.DragActive = true;
}

void SetFlag(Oscilloscope& scope, uint16_t bit, bool on) {
    scope.Flags = static_cast<uint16_t>(on ? (scope.Flags | bit) : (scope.Flags & ~bit));
}

void ToggleFlag(Oscilloscope& scope, uint16_t bit) {
    scope.Flags = static_cast<uint16_t>(scope.Flags ^ bit);
}

void SendSettings(TOrdelscope& window) {
    SendCommand(window.Link, Model3SettingsId);
}

// Time cursor 1 or 2; linked cursors move together, each kept within the record on its own.
void MoveTimeCursor(TOrdelscope& window, int cursor, int x) {
    if (!window.DragActive) return;
    Oscilloscope& scope = window.Shown();
    const int offset = x - window.DragStartX;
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

// Voltage cursor 1 or 2 of channel 1 or 2; moving the pointer down moves the line down.
void MoveVoltCursor(TOrdelscope& window, int ch, int cursor, int y) {
    if (!window.DragActive) return;
    Oscilloscope& scope = window.Shown();
    const int offset = y - window.DragStartY;
    if (cursor == 1)
        scope.SetVcursor1(ch, MovedBy(ch == 1 ? scope.Ch1Vcursor1 : scope.Ch2Vcursor1, offset));
    else
        scope.SetVcursor2(ch, MovedBy(ch == 1 ? scope.Ch1Vcursor2 : scope.Ch2Vcursor2, offset));
    window.RefreshVoltCursors();
    window.Redraw();
}

// A channel's position; moving the pointer up raises the trace.
void MoveChannelPosition(TOrdelscope& window, int ch, int y) {
    Oscilloscope& scope = window.Shown();
    scope.SetVpos(ch, MovedBy(scope.GetVpos(ch), window.DragStartY - y));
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
    PushSettings(window.Link);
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

QMessageBox::StandardButton TOrdelscope::Ask(QMessageBox::Icon icon, const QString& caption,
                                             const QString& text,
                                             QMessageBox::StandardButtons buttons) {
    if (AskUser) return AskUser(icon, caption, text, buttons);
    QMessageBox box(icon, caption, text, buttons, this);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

// A cursor marker drags its own cursor: a time cursor sideways, a voltage cursor up and down.
void TOrdelscope::GrabCursorMarker(const CursorMarkerImage& marker, int x, int y) {
    if (marker.Channel == 0)
        BeginDragX(*this, x);
    else
        BeginDragY(*this, y);
}

void TOrdelscope::DragCursorMarker(const CursorMarkerImage& marker, int x, int y) {
    if (marker.Channel == 0)
        MoveTimeCursor(*this, marker.Cursor, x);
    else
        MoveVoltCursor(*this, marker.Channel, marker.Cursor, y);
}

// Trigger level (either channel's marker): the line shows from the press to the release.
void TOrdelscope::TrigLvlMouseDown(Qt::MouseButton, int, int y) {
    BeginDragY(*this, y);
    SetFlag(Shown(), TrigLvlLineTemp, true);
    RefreshTrigLvl();
    Redraw();
}

void TOrdelscope::TrigLvlMouseMove(int, int y) {
    if (!DragActive) return;
    Oscilloscope& scope = Shown();
    scope.SetTrigLvl(MovedBy(scope.TrigLvl, DragStartY - y));
    RefreshTrigLvl();
    Redraw();
    SetFlag(scope, TrigLvlLineTemp, true);
}

void TOrdelscope::TrigLvlMouseUp(Qt::MouseButton, int, int) {
    DragActive = false;
    SetFlag(Shown(), TrigLvlLineTemp, false);
    SendSettings(*this);
    RefreshTrigLvl();
    Redraw();
    PushSettings(Link);
}

void TOrdelscope::TrigLvlDblClick() {
    ToggleFlag(Shown(), TrigLvlLineOn);
}

// Channel 1's position goes to the device on every move, channel 2's only at the release.
void TOrdelscope::Ch1PosMouseDown(Qt::MouseButton, int, int y) {
    BeginDragY(*this, y);
}

void TOrdelscope::Ch1PosMouseMove(int, int y) {
    if (!DragActive) return;
    MoveChannelPosition(*this, 1, y);
    SendSettings(*this);
    RefreshPosMarkers();
    Redraw();
}

void TOrdelscope::Ch1PosMouseUp(Qt::MouseButton, int, int) {
    DragActive = false;
    SendSettings(*this);
}

void TOrdelscope::Ch1PosDblClick() {
    AlignVerticalPosition(*this, 1);
}

void TOrdelscope::Ch2PosMouseDown(Qt::MouseButton, int, int y) {
    BeginDragY(*this, y);
}

void TOrdelscope::Ch2PosMouseMove(int, int y) {
    if (!DragActive) return;
    MoveChannelPosition(*this, 2, y);
    RefreshPosMarkers();
    Redraw();
}

void TOrdelscope::Ch2PosMouseUp(Qt::MouseButton, int, int) {
    DragActive = false;
    SendSettings(*this);
}

void TOrdelscope::Ch2PosDblClick() {
    AlignVerticalPosition(*this, 2);
}

void TOrdelscope::HPosBarMouseDown(Qt::MouseButton, int x, int) {
    BeginDragX(*this, x);
}

void TOrdelscope::HPosBarMouseMove(int x, int) {
    if (!DragActive) return;
    Oscilloscope& scope = Shown();
    scope.SetHPos(int32_t{scope.HPos} + (x - DragStartX));
    RefreshHPos();
    Redraw();
}

void TOrdelscope::HPosBarMouseUp(Qt::MouseButton, int, int) {
    DragActive = false;
    SendSettings(*this);
}

void TOrdelscope::TrigPosMouseDown(Qt::MouseButton, int x, int) {
    BeginDragX(*this, x);
}

void TOrdelscope::TrigPosMouseMove(int x, int) {
    if (!DragActive) return;
    Oscilloscope& scope = Shown();
    scope.SetTrigPos(MovedBy(scope.TrigPos, TrigPosPercent(x - DragStartX)));
    SendSettings(*this);
    RefreshTrigPos();
    Redraw();
}

void TOrdelscope::TrigPosMouseUp(Qt::MouseButton, int, int) {
    DragActive = false;
    SendSettings(*this);
    PushSettings(Link);
}

// Step buttons: one step per press; the plot follows at the release.
void TOrdelscope::PressStepButton(const StepButton& button) {
    switch (button.Target) {
        case StepTarget::Ch1Position:
            StepChannelPosition(*this, 1, button.Step);
            break;
        case StepTarget::Ch2Position:
            StepChannelPosition(*this, 2, button.Step);
            break;
        case StepTarget::TrigLvl:
            StepTrigLvl(*this, button.Step);
            break;
        case StepTarget::HPos:
            StepHPos(*this, button.Step);
            break;
    }
}

void TOrdelscope::ReleaseStepButton(const StepButton& button) {
    if (button.Target == StepTarget::TrigLvl)
        EndTrigLvlStep(*this);
    else
        Redraw();
}

// The trigger-point line shows while its marker is held, or for good after a double-click.
void TOrdelscope::TrigPointMouseDown(Qt::MouseButton, int, int) {
    SetFlag(Shown(), TrigPointLineTemp, true);
    Redraw();
}

void TOrdelscope::TrigPointMouseUp(Qt::MouseButton, int, int) {
    SetFlag(Shown(), TrigPointLineTemp, false);
    Redraw();
}

void TOrdelscope::TrigPointDblClick() {
    ToggleFlag(Shown(), TrigPointLineOn);
}

// Measurement toggles. Switching the time cursors also unlinks them.
void TOrdelscope::dTClick() {
    Oscilloscope& scope = Shown();
    ToggleFlag(scope, TimeCursorsOn);
    SetFlag(scope, TimeCursorsLinked, false);
    RefreshTimeCursors();
    Redraw();
}

void TOrdelscope::dV_1Click() {
    ToggleFlag(Shown(), Ch1VcursorsOn);
    RefreshVoltCursors();
    Redraw();
}

void TOrdelscope::dV_2Click() {
    ToggleFlag(Shown(), Ch2VcursorsOn);
    RefreshVoltCursors();
    Redraw();
}

void TOrdelscope::lbdTClick() {
    dTClick();
}

void TOrdelscope::lbdV1Click() {
    dV_1Click();
}

void TOrdelscope::lbdV2Click() {
    dV_2Click();
}
