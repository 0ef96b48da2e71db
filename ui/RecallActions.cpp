// File actions, recalls, capture upload, display capture and generator download.

#include "ui/OrdelscopeMain.h"

void TOrdelscope::FileOpen1Accept(const QString&) {}
void TOrdelscope::FileSaveExecute() {}
void TOrdelscope::FileSaveAs1BeforeExecute() {}
void TOrdelscope::FileSaveAs1Accept(const QString&) {}
void TOrdelscope::FileCloseExecute() {}
void TOrdelscope::btnRecallClick() {}
void TOrdelscope::rbRecall0Click() {}
void TOrdelscope::rbRecall1Click() {}
void TOrdelscope::rbRecall2Click() {}
void TOrdelscope::rbRecall3Click() {}
void TOrdelscope::btnDispCaptureClick() {}
void TOrdelscope::CaptureUploadExecute() {}
void TOrdelscope::GenDownload540Execute() {}
