/*
 * Builds a fixed-size top-level window of four buffer radio buttons with OK and Cancel. Each
 * button's click handler stores its index in SelectedBuffer; OK hides the window and asks the
 * device session to upload that buffer, and Cancel only hides it. Because the window is hidden
 * rather than destroyed, the checked button and SelectedBuffer carry over to the next time it is
 * shown.
 */
#include "ui/SelectBufferForm.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include "ui/OrdelscopeMain.h"
#include "ui/WidgetKit.h"

TSelectBufferForm::TSelectBufferForm(TOrdelscope& mainWindow)
    : QWidget(&mainWindow, Qt::Window), mainWindow_(mainWindow) {
    setObjectName("SelectBufferForm");
    setWindowTitle("Select buffer");
    move(400, 300);
    setFixedSize(180, 220);

    gbSelectBuffer = Place<QGroupBox>(this, "gbSelectBuffer", "Select buffer", 38, 20, 100, 110);
    gbSelectBuffer->setFont(PanelFont(11, true));

    // Parallel tables: entry i of each belongs to button i.
    QRadioButton** const buttons[] = {&rbBuffers0, &rbBuffers1, &rbBuffers2, &rbBuffers3};
    void (TSelectBufferForm::*const clicks[])() = {
        &TSelectBufferForm::rbBuffers0Click, &TSelectBufferForm::rbBuffers1Click,
        &TSelectBufferForm::rbBuffers2Click, &TSelectBufferForm::rbBuffers3Click};
    for (int i = 0; i < 4; ++i) {
        const QByteArray name = "rbBuffers" + QByteArray::number(i);
        // Buttons stack 20 pixels apart inside the group box: i = 3 sits at y = 80, within its
        // 110-pixel height.
        QRadioButton* button =
            Place<QRadioButton>(gbSelectBuffer, name.constData(), "Buffer " + QString::number(i),
                                10, 20 + 20 * i, 60, 17);
        button->setFont(PanelFont(11, false));
        connect(button, &QRadioButton::clicked, this, clicks[i]);
        *buttons[i] = button;
    }
    // Checking in code emits no clicked signal; the initial SelectedBuffer of 0 already matches.
    rbBuffers0->setChecked(true);

    btnSelectBufferOK = Place<QPushButton>(this, "btnSelectBufferOK", "OK", 23, 150, 60, 20);
    btnSelectBufferCancel =
        Place<QPushButton>(this, "btnSelectBufferCancel", "Cancel", 93, 150, 60, 20);
    connect(btnSelectBufferOK, &QPushButton::clicked, this,
            &TSelectBufferForm::btnSelectBufferOKClick);
    connect(btnSelectBufferCancel, &QPushButton::clicked, this,
            &TSelectBufferForm::btnSelectBufferOKCancel);
}

void TSelectBufferForm::rbBuffers0Click() {
    SelectedBuffer = 0;
}

void TSelectBufferForm::rbBuffers1Click() {
    SelectedBuffer = 1;
}

void TSelectBufferForm::rbBuffers2Click() {
    SelectedBuffer = 2;
}

void TSelectBufferForm::rbBuffers3Click() {
    SelectedBuffer = 3;
}

void TSelectBufferForm::btnSelectBufferOKCancel() {
    hide();
}

void TSelectBufferForm::btnSelectBufferOKClick() {
    hide();
    mainWindow_.DeviceSession.Upload(SelectedBuffer);
}
