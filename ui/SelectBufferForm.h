#pragma once
// The small window in which the user picks one of the scope's four stored buffers to upload.
// Built on the first Upload and kept for the rest of the run, so the choice survives Cancel;
// shown without blocking the main window.

#include <QWidget>
#include <cstdint>

class QGroupBox;
class QPushButton;
class QRadioButton;
class TOrdelscope;

class TSelectBufferForm : public QWidget {
    Q_OBJECT
public:
    // A window of its own, owned by the main window. Buffer 0 is chosen.
    explicit TSelectBufferForm(TOrdelscope& mainWindow);

    uint8_t SelectedBuffer = 0;  // the device buffer to upload, 0 to 3

    QGroupBox* gbSelectBuffer;
    QRadioButton *rbBuffers0, *rbBuffers1, *rbBuffers2, *rbBuffers3;
    QPushButton* btnSelectBufferOK;
    QPushButton* btnSelectBufferCancel;

public slots:
    void rbBuffers0Click();
    void rbBuffers1Click();
    void rbBuffers2Click();
    void rbBuffers3Click();
    // Cancel: hides the window, nothing else.
    void btnSelectBufferOKCancel();
    // OK: hides the window and uploads the chosen buffer.
    void btnSelectBufferOKClick();

private:
    TOrdelscope& mainWindow_;
};
