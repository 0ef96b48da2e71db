// Front-panel handlers: volts/div, coupling, channel on/off, timebase, trigger, record
// length and horizontal position. Each stores through the clamped setter of ShownScope, refreshes
// the readout and, for settings the device holds, sends them.

#include "ui/PanelHandlers.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <algorithm>
#include <optional>

#include "app/MarkerMath.h"
#include "core/IntegerText.h"
#include "link/Commands.h"
#include "model/Oscilloscope.h"
#include "ui/OrdelscopeMain.h"
#include "ui/ScaleButton.h"

namespace {

// Label clicks: the left button steps up, the right one down, any other leaves the value.
int StepOf(Qt::MouseButton button) {
    if (button == Qt::LeftButton) return 1;
    if (button == Qt::RightButton) return -1;
    return 0;
}

// The whole number typed into `edit` when `key` is Enter. A text that is not one shows the
// conversion message and gives none, so that nothing changes.
std::optional<int32_t> EnteredNumber(TOrdelscope& window, const QLineEdit* edit, char key) {
    if (key != '\r') return std::nullopt;
    const std::string text = edit->text().toStdString();
    const std::optional<int32_t> number = StrToInt(text);
    if (!number) window.ShowMessage(QString::fromStdString(InvalidIntegerMessage(text)));
    return number;
}

void ToggleChannel(TOrdelscope& window, int ch, QPushButton* onOff) {
    Oscilloscope& scope = window.Shown();
    const auto bit = static_cast<uint16_t>(1u << (ch - 1));
    // The caption names what the next press does.
    if (scope.ChnCfg & bit) {
        scope.ChnCfg = static_cast<uint16_t>(scope.ChnCfg & ~bit);
        onOff->setText("ON");
    } else {
        scope.ChnCfg = static_cast<uint16_t>(scope.ChnCfg | bit);
        onOff->setText("OFF");
    }
    window.RefreshVsen();
    window.RefreshCpl();
    window.RefreshPosMarkers();
    window.Redraw();
}

}  // namespace

PanelHandlers::PanelHandlers(TOrdelscope& window) : window_(window) {}

// A volts/div button sets its channel's index unless the device fixes it; a timebase button is
// never disabled by the device.
void PanelHandlers::VoltsPerDivClick(const ScaleButton& button) {
    Oscilloscope& scope = window_.Shown();
    if ((button.Channel == 1 ? scope.Ch1VsenEnabled : scope.Ch2VsenEnabled) == 0) return;
    scope.SetVsen(button.Channel, button.Value);
    window_.RefreshVsen();
}

void PanelHandlers::TimebaseClick(const ScaleButton& button) {
    window_.Shown().SetTimebase(button.Value);
    window_.RefreshTimebase();
    window_.DeviceSession.PushSettings();
}

void PanelHandlers::cbCh1CplChange() {
    Oscilloscope& scope = window_.Shown();
    if (scope.Ch1CplEnabled == 0) return;
    if (window_.cbCh1Cpl->currentIndex() != -1)
        scope.SetCpl(1, static_cast<int16_t>(window_.cbCh1Cpl->currentIndex()));
    window_.RefreshCpl();
}

void PanelHandlers::cbCh2CplChange() {
    Oscilloscope& scope = window_.Shown();
    if (scope.Ch2CplEnabled == 0) return;
    if (window_.cbCh2Cpl->currentIndex() != -1)
        scope.SetCpl(2, static_cast<int16_t>(window_.cbCh2Cpl->currentIndex()));
    window_.RefreshCpl();
}

void PanelHandlers::btnCh1OnOffClick() {
    ToggleChannel(window_, 1, window_.btnCh1OnOff);
}

void PanelHandlers::btnCh2OnOffClick() {
    ToggleChannel(window_, 2, window_.btnCh2OnOff);
}

void PanelHandlers::lbCh1SenMouseDown(Qt::MouseButton button, int, int) {
    Oscilloscope& scope = window_.Shown();
    if (scope.Ch1VsenEnabled == 0) return;
    scope.SetVsen(1, MovedBy(scope.Ch[0].Vsen, StepOf(button)));
    window_.RefreshVsen();
    SendCommand(window_.DeviceSession.Link(), Model3SettingsId);
}

void PanelHandlers::lbCh2SenMouseDown(Qt::MouseButton button, int, int) {
    Oscilloscope& scope = window_.Shown();
    if (scope.Ch2VsenEnabled == 0) return;
    scope.SetVsen(2, MovedBy(scope.Ch[1].Vsen, StepOf(button)));
    window_.RefreshVsen();
    SendCommand(window_.DeviceSession.Link(), Model3SettingsId);
}

void PanelHandlers::lbTimebaseMouseDown(Qt::MouseButton button, int, int) {
    Oscilloscope& scope = window_.Shown();
    scope.SetTimebase(MovedBy(scope.Timebase, StepOf(button)));
    window_.RefreshTimebase();
    window_.DeviceSession.PushSettings();
}

void PanelHandlers::cbTriggerModeChange() {
    if (window_.cbTriggerMode->currentIndex() != -1) {
        window_.Shown().SetTrigMode(static_cast<int16_t>(window_.cbTriggerMode->currentIndex()));
        window_.DeviceSession.PushSettings();
    }
    window_.RefreshTrigMode();
}

void PanelHandlers::lbTrigModeCurrMouseDown(Qt::MouseButton button, int, int) {
    Oscilloscope& scope = window_.Shown();
    scope.SetTrigMode(MovedBy(scope.TrigMode, StepOf(button)));
    window_.RefreshTrigMode();
    window_.DeviceSession.PushSettings();
}

// The combo only shows the choice; the device learns it with the next settings it is sent.
void PanelHandlers::cbTriggerSlopeChange() {
    if (window_.cbTriggerSlope->currentIndex() != -1)
        window_.Shown().SetTrigSlope(static_cast<int16_t>(window_.cbTriggerSlope->currentIndex()));
    window_.RefreshTrigSlope();
}

void PanelHandlers::TrigSlopeClick() {
    Oscilloscope& scope = window_.Shown();
    if (scope.TrigSlope == 0)
        scope.SetTrigSlope(1);
    else if (scope.TrigSlope == 1)
        scope.SetTrigSlope(0);
    window_.RefreshTrigSlope();
    window_.DeviceSession.PushSettings();
}

void PanelHandlers::cbTriggerSrcChange() {
    if (window_.cbTriggerSrc->currentIndex() != -1)
        window_.Shown().SetTrigSrc(static_cast<int16_t>(window_.cbTriggerSrc->currentIndex()));
    window_.RefreshTrigSrc();
    SendCommand(window_.DeviceSession.Link(), Model3SettingsId);
}

void PanelHandlers::lbTrigSrcCurrMouseDown(Qt::MouseButton button, int, int) {
    Oscilloscope& scope = window_.Shown();
    if (scope.TrigSrcEnabled == 0) return;
    scope.SetTrigSrc(MovedBy(scope.TrigSrc, StepOf(button)));
    window_.RefreshTrigSrc();
    SendCommand(window_.DeviceSession.Link(), Model3SettingsId);
}

void PanelHandlers::cbRecordLengthChange() {
    const std::string text = window_.cbRecordLength->currentText().toStdString();
    const std::optional<int32_t> length = StrToInt(text);
    if (!length) {
        window_.ShowMessage(QString::fromStdString(InvalidIntegerMessage(text)));
        return;
    }
    window_.Shown().SetRecLen(static_cast<uint32_t>(std::max<int32_t>(*length, 0)));
    window_.DeviceSession.PushSettings();
    window_.RefreshHPos();
}

// Typed values beyond a setting's 16-bit range reach the setter as the nearest 16-bit value, so
// they stop at the limit on their side.
void PanelHandlers::edTrigPosKeyPress(char key) {
    const std::optional<int32_t> number = EnteredNumber(window_, window_.edTrigPos, key);
    if (!number) return;
    window_.Shown().SetTrigPos(ClampToInt16(*number));
    window_.RefreshTrigPos();
    window_.DeviceSession.PushSettings();
}

void PanelHandlers::edTrigSenKeyPress(char key) {
    const std::optional<int32_t> number = EnteredNumber(window_, window_.edTrigSen, key);
    if (!number) return;
    window_.Shown().SetTrigSen(ClampToInt16(*number));
    window_.RefreshTrigSen();
    SendCommand(window_.DeviceSession.Link(), Model3SettingsId);
}

void PanelHandlers::edHPosReadoutKeyPress(char key) {
    const std::optional<int32_t> number = EnteredNumber(window_, window_.edHPosReadout, key);
    if (!number) return;
    window_.Shown().SetHPos(*number);
    window_.RefreshHPos();
    window_.Redraw();
}

// The trigger-level box is a read-only readout in volts or millivolts: Enter in it changes
// nothing. The level is set with its marker and step buttons.
void PanelHandlers::edTrigLvlReadoutKeyPress(char) {}
