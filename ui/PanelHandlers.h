#pragma once
// What the front panel's controls do: volts/div, coupling, channel on/off, timebase, trigger,
// record length and horizontal position. Each stores through the clamped setter of the shown
// scope, has the window refresh the readout and, for settings the device holds, sends them. The
// window binds its controls here.

#include <Qt>

class TOrdelscope;
struct ScaleButton;

class PanelHandlers {
public:
    explicit PanelHandlers(TOrdelscope& window);

    // The control families, each row of their tables bound to one handler of the family.
    void VoltsPerDivClick(const ScaleButton& button);
    void TimebaseClick(const ScaleButton& button);

    void cbCh1CplChange();
    void cbCh2CplChange();
    void btnCh1OnOffClick();
    void btnCh2OnOffClick();
    void lbCh1SenMouseDown(Qt::MouseButton button, int x, int y);
    void lbCh2SenMouseDown(Qt::MouseButton button, int x, int y);
    void lbTimebaseMouseDown(Qt::MouseButton button, int x, int y);
    void lbTrigModeCurrMouseDown(Qt::MouseButton button, int x, int y);
    void lbTrigSrcCurrMouseDown(Qt::MouseButton button, int x, int y);
    void cbTriggerModeChange();
    void cbTriggerSlopeChange();
    void TrigSlopeClick();
    void cbTriggerSrcChange();
    void cbRecordLengthChange();
    // Key handlers get the typed character; Enter arrives as 13.
    void edTrigPosKeyPress(char key);
    void edTrigSenKeyPress(char key);
    void edHPosReadoutKeyPress(char key);
    void edTrigLvlReadoutKeyPress(char key);

private:
    TOrdelscope& window_;
};
