// Markers and cursors around the plot: dragging, stepping, the cursor and line toggles and
// the vertical-position alignment.

#include "ui/OrdelscopeMain.h"

void TOrdelscope::CursorT1topMouseDown(Qt::MouseButton, int, int) {}
void TOrdelscope::CursorT1topMouseMove(int, int) {}
void TOrdelscope::CursorT1topMouseUp(Qt::MouseButton, int, int) {}
void TOrdelscope::CursorT1bottomMouseDown(Qt::MouseButton, int, int) {}
void TOrdelscope::CursorT1bottomMouseMove(int, int) {}
void TOrdelscope::CursorT1bottomMouseUp(Qt::MouseButton, int, int) {}
void TOrdelscope::CursorT2topMouseDown(Qt::MouseButton, int, int) {}
void TOrdelscope::CursorT2topMouseMove(int, int) {}
void TOrdelscope::CursorT2topMouseUp(Qt::MouseButton, int, int) {}
void TOrdelscope::CursorT2bottomMouseDown(Qt::MouseButton, int, int) {}
void TOrdelscope::CursorT2bottomMouseMove(int, int) {}
void TOrdelscope::CursorT2bottomMouseUp(Qt::MouseButton, int, int) {}
void TOrdelscope::Ch1Vcursor1leftMouseDown(Qt::MouseButton, int, int) {}
void TOrdelscope::Ch1Vcursor1leftMouseMove(int, int) {}
void TOrdelscope::Ch1Vcursor1leftMouseUp(Qt::MouseButton, int, int) {}
void TOrdelscope::Ch1Vcursor1rightMouseDown(Qt::MouseButton, int, int) {}
void TOrdelscope::Ch1Vcursor1rightMouseMove(int, int) {}
void TOrdelscope::Ch1Vcursor1rightMouseUp(Qt::MouseButton, int, int) {}
void TOrdelscope::Ch1Vcursor2leftMouseDown(Qt::MouseButton, int, int) {}
void TOrdelscope::Ch1Vcursor2leftMouseMove(int, int) {}
void TOrdelscope::Ch1Vcursor2leftMouseUp(Qt::MouseButton, int, int) {}
void TOrdelscope::Ch1Vcursor2rightMouseDown(Qt::MouseButton, int, int) {}
void TOrdelscope::Ch1Vcursor2rightMouseMove(int, int) {}
void TOrdelscope::Ch1Vcursor2rightMouseUp(Qt::MouseButton, int, int) {}
void TOrdelscope::Ch2Vcursor1leftMouseDown(Qt::MouseButton, int, int) {}
void TOrdelscope::Ch2Vcursor1leftMouseMove(int, int) {}
void TOrdelscope::Ch2Vcursor1leftMouseUp(Qt::MouseButton, int, int) {}
void TOrdelscope::Ch2Vcursor1rightMouseDown(Qt::MouseButton, int, int) {}
void TOrdelscope::Ch2Vcursor1rightMouseMove(int, int) {}
void TOrdelscope::Ch2Vcursor1rightMouseUp(Qt::MouseButton, int, int) {}
void TOrdelscope::Ch2Vcursor2leftMouseDown(Qt::MouseButton, int, int) {}
void TOrdelscope::Ch2Vcursor2leftMouseMove(int, int) {}
void TOrdelscope::Ch2Vcursor2leftMouseUp(Qt::MouseButton, int, int) {}
void TOrdelscope::Ch2Vcursor2rightMouseDown(Qt::MouseButton, int, int) {}
void TOrdelscope::Ch2Vcursor2rightMouseMove(int, int) {}
void TOrdelscope::Ch2Vcursor2rightMouseUp(Qt::MouseButton, int, int) {}
void TOrdelscope::TrigLvlMouseDown(Qt::MouseButton, int, int) {}
void TOrdelscope::TrigLvlMouseMove(int, int) {}
void TOrdelscope::TrigLvlMouseUp(Qt::MouseButton, int, int) {}
void TOrdelscope::TrigLvlDblClick() {}
void TOrdelscope::Ch1PosMouseDown(Qt::MouseButton, int, int) {}
void TOrdelscope::Ch1PosMouseMove(int, int) {}
void TOrdelscope::Ch1PosMouseUp(Qt::MouseButton, int, int) {}
void TOrdelscope::Ch1PosDblClick() {}
void TOrdelscope::Ch2PosMouseDown(Qt::MouseButton, int, int) {}
void TOrdelscope::Ch2PosMouseMove(int, int) {}
void TOrdelscope::Ch2PosMouseUp(Qt::MouseButton, int, int) {}
void TOrdelscope::Ch2PosDblClick() {}
void TOrdelscope::HPosBarMouseDown(Qt::MouseButton, int, int) {}
void TOrdelscope::HPosBarMouseMove(int, int) {}
void TOrdelscope::HPosBarMouseUp(Qt::MouseButton, int, int) {}
void TOrdelscope::TrigPosMouseDown(Qt::MouseButton, int, int) {}
void TOrdelscope::TrigPosMouseMove(int, int) {}
void TOrdelscope::TrigPosMouseUp(Qt::MouseButton, int, int) {}
void TOrdelscope::Ch1PosUpMouseDown(Qt::MouseButton, int, int) {}
void TOrdelscope::Ch1PosUpMouseUp(Qt::MouseButton, int, int) {}
void TOrdelscope::Ch1PosDownMouseDown(Qt::MouseButton, int, int) {}
void TOrdelscope::Ch1PosDownMouseUp(Qt::MouseButton, int, int) {}
void TOrdelscope::Ch2PosUpMouseDown(Qt::MouseButton, int, int) {}
void TOrdelscope::Ch2PosUpMouseUp(Qt::MouseButton, int, int) {}
void TOrdelscope::Ch2PosDownMouseDown(Qt::MouseButton, int, int) {}
void TOrdelscope::Ch2PosDownMouseUp(Qt::MouseButton, int, int) {}
void TOrdelscope::TrigLvlUpMouseDown(Qt::MouseButton, int, int) {}
void TOrdelscope::TrigLvlUpMouseUp(Qt::MouseButton, int, int) {}
void TOrdelscope::TrigLvlDownMouseDown(Qt::MouseButton, int, int) {}
void TOrdelscope::TrigLvlDownMouseUp(Qt::MouseButton, int, int) {}
void TOrdelscope::HPosLeftMouseDown(Qt::MouseButton, int, int) {}
void TOrdelscope::HPosLeftMouseUp(Qt::MouseButton, int, int) {}
void TOrdelscope::HPosRightMouseDown(Qt::MouseButton, int, int) {}
void TOrdelscope::HPosRightMouseUp(Qt::MouseButton, int, int) {}
void TOrdelscope::TrigPointMouseDown(Qt::MouseButton, int, int) {}
void TOrdelscope::TrigPointMouseUp(Qt::MouseButton, int, int) {}
void TOrdelscope::TrigPointDblClick() {}
void TOrdelscope::dTClick() {}
void TOrdelscope::dV_1Click() {}
void TOrdelscope::dV_2Click() {}
void TOrdelscope::lbdTClick() {}
void TOrdelscope::lbdV1Click() {}
void TOrdelscope::lbdV2Click() {}
