// Front-panel handlers: volts/div, coupling, channel on/off, timebase, trigger, record
// length and horizontal position. Each stores through the clamped setter of ShownScope, refreshes
// the readout and, for settings the device holds, sends them.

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

// A volts/div button sets its channel's index unless the device fixes it; a timebase button is
// never disabled by the device.
void TOrdelscope::VoltsPerDivClick(const ScaleButton& button) {
    Oscilloscope& scope = Shown();
    if ((button.Channel == 1 ? scope.Ch1VsenEnabled : scope.Ch2VsenEnabled) == 0) return;
    scope.SetVsen(button.Channel, button.Value);
    RefreshVsen();
}

void TOrdelscope::TimebaseClick(const ScaleButton& button) {
    Shown().SetTimebase(button.Value);
    RefreshTimebase();
    PushSettings(Link);
}

void TOrdelscope::cbCh1CplChange() {
    Oscilloscope& scope = Shown();
    if (scope.Ch1CplEnabled == 0) return;
    if (cbCh1Cpl->currentIndex() != -1)
        scope.SetCpl(1, static_cast<int16_t>(cbCh1Cpl->currentIndex()));
    RefreshCpl();
}

void TOrdelscope::cbCh2CplChange() {
    Oscilloscope& scope = Shown();
    if (scope.Ch2CplEnabled == 0) return;
    if (cbCh2Cpl->currentIndex() != -1)
        scope.SetCpl(2, static_cast<int16_t>(cbCh2Cpl->currentIndex()));
    RefreshCpl();
}

void TOrdelscope::btnCh1OnOffClick() {
    ToggleChannel(*this, 1, btnCh1OnOff);
}

void TOrdelscope::btnCh2OnOffClick() {
    ToggleChannel(*this, 2, btnCh2OnOff);
}

void TOrdelscope::lbCh1SenMouseDown(Qt::MouseButton button, int, int) {
    Oscilloscope& scope = Shown();
    if (scope.Ch1VsenEnabled == 0) return;
    scope.SetVsen(1, MovedBy(scope.Ch[0].Vsen, StepOf(button)));
    RefreshVsen();
    SendCommand(Link, Model3SettingsId);
}

void TOrdelscope::lbCh2SenMouseDown(Qt::MouseButton button, int, int) {
    Oscilloscope& scope = Shown();
    if (scope.Ch2VsenEnabled == 0) return;
    scope.SetVsen(2, MovedBy(scope.Ch[1].Vsen, StepOf(button)));
    RefreshVsen();
    SendCommand(Link, Model3SettingsId);
}

void TOrdelscope::lbTimebaseMouseDown(Qt::MouseButton button, int, int) {
    Oscilloscope& scope = Shown();
    scope.SetTimebase(MovedBy(scope.Timebase, StepOf(button)));
    RefreshTimebase();
    PushSettings(Link);
}

void TOrdelscope::cbTriggerModeChange() {
    if (cbTriggerMode->currentIndex() != -1) {
        Shown().SetTrigMode(static_cast<int16_t>(cbTriggerMode->currentIndex()));
        PushSettings(Link);
    }
    RefreshTrigMode();
}

void TOrdelscope::lbTrigModeCurrMouseDown(Qt::MouseButton button, int, int) {
    Oscilloscope& scope = Shown();
    scope.SetTrigMode(MovedBy(scope.TrigMode, StepOf(button)));
    RefreshTrigMode();
    PushSettings(Link);
}

// The combo only shows the choice; the device learns it with the next settings it is sent.
void TOrdelscope::cbTriggerSlopeChange() {
    if (cbTriggerSlope->currentIndex() != -1)
        Shown().SetTrigSlope(static_cast<int16_t>(cbTriggerSlope->currentIndex()));
    RefreshTrigSlope();
}

void TOrdelscope::TrigSlopeClick() {
    Oscilloscope& scope = Shown();
    if (scope.TrigSlope == 0)
        scope.SetTrigSlope(1);
    else if (scope.TrigSlope == 1)
        scope.SetTrigSlope(0);
    RefreshTrigSlope();
    PushSettings(Link);
}

void TOrdelscope::cbTriggerSrcChange() {
    if (cbTriggerSrc->currentIndex() != -1)
        Shown().SetTrigSrc(static_cast<int16_t>(cbTriggerSrc->currentIndex()));
    RefreshTrigSrc();
    SendCommand(Link, Model3SettingsId);
}

void TOrdelscope::lbTrigSrcCurrMouseDown(Qt::MouseButton button, int, int) {
    Oscilloscope& scope = Shown();
    if (scope.TrigSrcEnabled == 0) return;
    scope.SetTrigSrc(MovedBy(scope.TrigSrc, StepOf(button)));
    RefreshTrigSrc();
    SendCommand(Link, Model3SettingsId);
}

void TOrdelscope::cbRecordLengthChange() {
    const std::string text = cbRecordLength->currentText().toStdString();
    const std::optional<int32_t> length = StrToInt(text);
    if (!length) {
        ShowMessage(QString::fromStdString(InvalidIntegerMessage(text)));
        return;
    }
    Shown().SetRecLen(static_cast<uint32_t>(std::max<int32_t>(*length, 0)));
    PushSettings(Link);
    RefreshHPos();
}

// Typed values beyond a setting's 16-bit range reach the setter as the nearest 16-bit value, so
// they stop at the limit on their side.
void TOrdelscope::edTrigPosKeyPress(char key) {
    const std::optional<int32_t> number = EnteredNumber(*this, edTrigPos, key);
    if (!number) return;
    Shown().SetTrigPos(ClampToInt16(*number));
    RefreshTrigPos();
    PushSettings(Link);
}

void TOrdelscope::edTrigSenKeyPress(char key) {
    const std::optional<int32_t> number = EnteredNumber(*this, edTrigSen, key);
    if (!number) return;
    Shown().SetTrigSen(ClampToInt16(*number));
    RefreshTrigSen();
    SendCommand(Link, Model3SettingsId);
}

void TOrdelscope::edHPosReadoutKeyPress(char key) {
    const std::optional<int32_t> number = EnteredNumber(*this, edHPosReadout, key);
    if (!number) return;
    Shown().SetHPos(*number);
    RefreshHPos();
    Redraw();
}

// The trigger-level box is a read-only readout in volts or millivolts: Enter in it changes
// nothing. The level is set with its marker and step buttons.
void TOrdelscope::edTrigLvlReadoutKeyPress(char) {}
