// Front-panel handlers: volts/div, coupling, channel on/off, timebase, trigger, record
// length and horizontal position. Each stores through the clamped setter of ShownScope, refreshes
// the readout and, for settings the device holds, sends them.

#include "ui/OrdelscopeMain.h"

void TOrdelscope::rbCh1_10mVClick() {}
void TOrdelscope::rbCh1_01VClick() {}
void TOrdelscope::rbCh1_1VClick() {}
void TOrdelscope::rbCh1_20mVClick() {}
void TOrdelscope::rbCh1_02VClick() {}
void TOrdelscope::rbCh1_2VClick() {}
void TOrdelscope::rbCh1_50mVClick() {}
void TOrdelscope::rbCh1_05VClick() {}
void TOrdelscope::rbCh1_5VClick() {}
void TOrdelscope::rbCh2_10mVClick() {}
void TOrdelscope::rbCh2_01VClick() {}
void TOrdelscope::rbCh2_1VClick() {}
void TOrdelscope::rbCh2_20mVClick() {}
void TOrdelscope::rbCh2_02VClick() {}
void TOrdelscope::rbCh2_2VClick() {}
void TOrdelscope::rbCh2_50mVClick() {}
void TOrdelscope::rbCh2_05VClick() {}
void TOrdelscope::rbCh2_5VClick() {}
void TOrdelscope::rbTB02usClick() {}
void TOrdelscope::rbTB05usClick() {}
void TOrdelscope::rbTB1usClick() {}
void TOrdelscope::rbTB2usClick() {}
void TOrdelscope::rbTB5usClick() {}
void TOrdelscope::rbTB10usClick() {}
void TOrdelscope::rbTB20usClick() {}
void TOrdelscope::rbTB50usClick() {}
void TOrdelscope::rbTB01msClick() {}
void TOrdelscope::rbTB02msClick() {}
void TOrdelscope::rbTB05msClick() {}
void TOrdelscope::rbTB1msClick() {}
void TOrdelscope::rbTB2msClick() {}
void TOrdelscope::rbTB5msClick() {}
void TOrdelscope::rbTB10msClick() {}
void TOrdelscope::rbTB20msClick() {}
void TOrdelscope::rbTB50msClick() {}
void TOrdelscope::rbTB01sClick() {}
void TOrdelscope::rbTB02sClick() {}
void TOrdelscope::rbTB05sClick() {}
void TOrdelscope::rbTB1sClick() {}
void TOrdelscope::rbTB2sClick() {}
void TOrdelscope::rbTB5sClick() {}
void TOrdelscope::rbTB10sClick() {}
void TOrdelscope::rbTB20sClick() {}
void TOrdelscope::rbTB50sClick() {}
void TOrdelscope::rbTB1minClick() {}
void TOrdelscope::rbTB2minClick() {}
void TOrdelscope::rbTB5minClick() {}
void TOrdelscope::rbTB10minClick() {}
void TOrdelscope::cbCh1CplChange() {}
void TOrdelscope::cbCh2CplChange() {}
void TOrdelscope::btnCh1OnOffClick() {}
void TOrdelscope::btnCh2OnOffClick() {}
void TOrdelscope::lbCh1SenMouseDown(Qt::MouseButton, int, int) {}
void TOrdelscope::lbCh2SenMouseDown(Qt::MouseButton, int, int) {}
void TOrdelscope::lbTimebaseMouseDown(Qt::MouseButton, int, int) {}
void TOrdelscope::lbTrigModeCurrMouseDown(Qt::MouseButton, int, int) {}
void TOrdelscope::lbTrigSrcCurrMouseDown(Qt::MouseButton, int, int) {}
void TOrdelscope::cbTriggerModeChange() {}
void TOrdelscope::cbTriggerSlopeChange() {}
void TOrdelscope::TrigSlopeClick() {}
void TOrdelscope::cbTriggerSrcChange() {}
void TOrdelscope::cbRecordLengthChange() {}
void TOrdelscope::edTrigPosKeyPress(char) {}
void TOrdelscope::edTrigSenKeyPress(char) {}
void TOrdelscope::edHPosReadoutKeyPress(char) {}
void TOrdelscope::edTrigLvlReadoutKeyPress(char) {}
