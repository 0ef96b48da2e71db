// File actions, recalls, capture upload, display capture and generator download: the dialogs
// here, the work in the session.

#include "ui/RecallActions.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCompleter>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include "ui/OrdelscopeMain.h"
#include "ui/SelectBufferForm.h"

namespace {

std::string PathToCore(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QString PathFromCore(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// Enter in a dialog's file name closes the dialog but not the completion list showing under it,
// a window of its own that would stay on screen holding the keyboard. Nor does the list stay
// away: once the folder it completes from has been read, which can be after the dialog closed,
// it shows again. So each completer lets go of its line edit (which hides the list) until the
// line edit takes the focus again, next time the dialog opens.
void CloseCompletionLists(const QFileDialog& dialog) {
    for (QCompleter* completer : dialog.findChildren<QCompleter*>()) completer->setWidget(nullptr);
}

}  // namespace

// The caption is a file's name, in the file system's encoding.
void WindowRecallButton::SetCaption(const std::string& caption) {
    Button->setText(PathFromCore(caption));
}

void WindowRecallButton::SetEnabled(bool enabled) {
    Button->setEnabled(enabled);
}

void WindowRecallButton::SetChecked(bool checked) {
    const QSignalBlocker noHandler(Button);
    if (checked) {
        Button->setChecked(true);  // the group's other buttons uncheck themselves
        return;
    }
    // A checked button of an exclusive group cannot be unchecked on its own.
    Button->setAutoExclusive(false);
    Button->setChecked(false);
    Button->setAutoExclusive(true);
}

RecallActions::RecallActions(TOrdelscope& window) : window_(window) {
    QRadioButton* const buttons[] = {window.rbRecall0, window.rbRecall1, window.rbRecall2,
                                     window.rbRecall3};
    for (int slot = 0; slot < RecallSlotCount; ++slot) buttons_[slot].Button = buttons[slot];
    window.DeviceSession.RecallFiles().SetControls(*this);
}

RecallActions::~RecallActions() {
    window_.DeviceSession.RecallFiles().DetachControls();
}

RecallButton& RecallActions::RecallButtonOf(int slot) {
    return buttons_.at(static_cast<size_t>(slot));
}

void RecallActions::EnableFileClose(bool enabled) {
    window_.FileClose->setEnabled(enabled);
}

void RecallActions::EnableDisplayCapture(bool enabled) {
    window_.btnDispCapture->setEnabled(enabled);
    window_.CaptureDisplay->setEnabled(enabled);
}

void RecallActions::EnableRunStop(bool enabled) {
    window_.btnRunStop->setEnabled(enabled);
}

void RecallActions::EnableCaptureRun(bool enabled) {
    window_.CaptureRun->setEnabled(enabled);
}

void RecallActions::EnableCaptureStop(bool enabled) {
    window_.CaptureStop->setEnabled(enabled);
}

void RecallActions::RefreshAll() {
    window_.RefreshAll();
}

QString TOrdelscope::ChosenFile(QFileDialog& dialog) {
    if (ChooseFile) return ChooseFile(dialog);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    CloseCompletionLists(dialog);
    // The keyboard goes back at once to the window the dialog was opened from.
    QWidget* owner = dialog.parentWidget();
    (owner != nullptr ? owner->window() : window())->activateWindow();
    if (!accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

void TOrdelscope::FileOpen1Accept(const QString& fileName) {
    DeviceSession.OpenRecall(PathToCore(fileName));
}

void TOrdelscope::FileSaveExecute() {
    if (!DeviceSession.RecallFiles().Save()) FileSaveAs1->trigger();
}

void TOrdelscope::FileSaveAs1BeforeExecute() {
    FileSaveAs1Dialog().setDirectory(PathFromCore(DeviceSession.RecallFiles().SaveAsFolder()));
}

void TOrdelscope::FileSaveAs1Accept(const QString& fileName) {
    DeviceSession.RecallFiles().SaveAs(PathToCore(fileName));
}

void TOrdelscope::FileCloseExecute() {
    DeviceSession.CloseRecall();
}

void TOrdelscope::btnRecallClick() {
    FileOpen1->trigger();
}

void TOrdelscope::rbRecall0Click() {
    DeviceSession.ShowRecall(0);
}

void TOrdelscope::rbRecall1Click() {
    DeviceSession.ShowRecall(1);
}

void TOrdelscope::rbRecall2Click() {
    DeviceSession.ShowRecall(2);
}

void TOrdelscope::rbRecall3Click() {
    DeviceSession.ShowRecall(3);
}

void TOrdelscope::btnDispCaptureClick() {
    DeviceSession.DisplayCapture();
}

void TOrdelscope::CaptureUploadExecute() {
    if (SelectBufferForm == nullptr) SelectBufferForm = new TSelectBufferForm(*this);
    SelectBufferForm->show();
}

void TOrdelscope::UploadSelectedBuffer(uint8_t buffer) {
    DeviceSession.Upload(buffer);
}

void TOrdelscope::GenDownload540Execute() {
    DeviceSession.DownloadToGenerator();
}
