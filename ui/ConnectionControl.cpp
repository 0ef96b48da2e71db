// Connecting to a device, run and stop, and the connected, disconnected and run states of
// the window.

#include "ui/OrdelscopeMain.h"

void TOrdelscope::btnConnectClick() {}
void TOrdelscope::btnRunStopClick() {}
void TOrdelscope::ShowConnected() {}
void TOrdelscope::ShowDisconnected() {}
void TOrdelscope::ShowRunState() {}
void TOrdelscope::RefreshAll() {}
