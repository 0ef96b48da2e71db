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

void RecallActions::RunOpenDialog() {
    const QString path = window_.ChosenFile(window_.FileOpen1Dialog());
    if (!path.isEmpty()) window_.FileOpen1Accept(path);
}

// Save writes to the file named last; before any is named it asks for one as Save As does.
void RecallActions::Save() {
    if (!window_.DeviceSession.RecallFiles().Save()) window_.FileSaveAs1->trigger();
}

void RecallActions::RunSaveAsDialog() {
    Recalls& recalls = window_.DeviceSession.RecallFiles();
    QFileDialog& dialog = window_.FileSaveAs1Dialog();
    dialog.setDirectory(PathFromCore(recalls.SaveAsFolder()));
    const QString path = window_.ChosenFile(dialog);
    if (!path.isEmpty()) recalls.SaveAs(PathToCore(path));
}

void RecallActions::ChooseUploadBuffer() {
    if (window_.SelectBufferForm == nullptr)
        window_.SelectBufferForm = new TSelectBufferForm(window_);
    window_.SelectBufferForm->show();
}

void RecallActions::Bind() {
    Session& session = window_.DeviceSession;
    QRadioButton* const buttons[] = {window_.rbRecall0, window_.rbRecall1, window_.rbRecall2,
                                     window_.rbRecall3};
    for (int slot = 0; slot < RecallSlotCount; ++slot) {
        // Runs whenever the button becomes selected, by the user or by a readout refresh.
        QObject::connect(buttons[slot], &QRadioButton::toggled, &window_,
                         [&session, slot](bool on) {
                             if (on) session.ShowRecall(slot);
                         });
    }
    QObject::connect(window_.btnSave, &QPushButton::clicked, &window_, [this] { Save(); });
    QObject::connect(window_.btnRecall, &QPushButton::clicked, window_.FileOpen1,
                     &QAction::trigger);
    QObject::connect(window_.btnDispCapture, &QPushButton::clicked, &window_,
                     [&session] { session.DisplayCapture(); });

    QObject::connect(window_.FileOpen1, &QAction::triggered, &window_, [this] { RunOpenDialog(); });
    QObject::connect(window_.FileSave, &QAction::triggered, &window_, [this] { Save(); });
    QObject::connect(window_.FileSaveAs1, &QAction::triggered, &window_,
                     [this] { RunSaveAsDialog(); });
    QObject::connect(window_.FileClose, &QAction::triggered, &window_,
                     [&session] { session.CloseRecall(); });
    QObject::connect(window_.CaptureDisplay, &QAction::triggered, &window_,
                     [&session] { session.DisplayCapture(); });
    QObject::connect(window_.CaptureUpload, &QAction::triggered, &window_,
                     [this] { ChooseUploadBuffer(); });
    QObject::connect(window_.GenDownload540, &QAction::triggered, &window_,
                     [&session] { session.DownloadToGenerator(); });
}
