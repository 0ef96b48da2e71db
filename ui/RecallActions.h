#pragma once
// The file actions, recalls and transfers of the main window: the recall buttons and the controls
// that showing and leaving a recall switch, which the session's recalls use from the window's
// construction until it goes, and the bindings of the file and transfer actions, whose dialogs
// the window shows and whose work the session does.

#include <array>

#include "files/Recalls.h"

class QRadioButton;
class TOrdelscope;

// rbRecall<n> as the recall code sees it. Checking or unchecking it runs no click handler.
class WindowRecallButton : public RecallButton {
public:
    void SetCaption(const std::string& caption) override;
    void SetEnabled(bool enabled) override;
    void SetChecked(bool checked) override;

    QRadioButton* Button = nullptr;
};

class RecallActions : public RecallControls {
public:
    explicit RecallActions(TOrdelscope& window);
    // The open recalls forget the window's buttons.
    ~RecallActions() override;
    RecallActions(const RecallActions&) = delete;
    RecallActions& operator=(const RecallActions&) = delete;

    RecallButton& RecallButtonOf(int slot) override;
    void EnableFileClose(bool enabled) override;
    void EnableDisplayCapture(bool enabled) override;
    void EnableRunStop(bool enabled) override;
    void EnableCaptureRun(bool enabled) override;
    void EnableCaptureStop(bool enabled) override;
    void RefreshAll() override;

    // Binds the recall buttons, btnSave, btnRecall, btnDispCapture and the file and transfer
    // actions.
    void Bind();

private:
    void RunOpenDialog();
    void Save();
    void RunSaveAsDialog();
    // The buffer choice for an upload, made on first use and kept.
    void ChooseUploadBuffer();

    TOrdelscope& window_;
    std::array<WindowRecallButton, RecallSlotCount> buttons_;
};
