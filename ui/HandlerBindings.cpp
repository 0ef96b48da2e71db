// Binds every control, picture and action of the main window to its handler.

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

#include "ui/CursorMarkerImages.h"
#include "ui/MouseImage.h"
#include "ui/OrdelscopeMain.h"
#include "ui/StepButtons.h"
#include "ui/TimebaseButtons.h"
#include "ui/VoltsPerDivButtons.h"

namespace {

using Slot = void (TOrdelscope::*)();
using ButtonSlot = void (TOrdelscope::*)(Qt::MouseButton, int, int);
using MoveSlot = void (TOrdelscope::*)(int, int);

struct RadioBinding {
    QRadioButton* button;
    Slot click;
};

struct MouseBinding {
    MouseImage* image;
    ButtonSlot down;
    MoveSlot move;  // null: the picture ignores moves
    ButtonSlot up;
};

void Bind(TOrdelscope* window, const MouseBinding& binding) {
    QObject::connect(binding.image, &MouseImage::mouseDown, window, binding.down);
    if (binding.move != nullptr)
        QObject::connect(binding.image, &MouseImage::mouseMove, window, binding.move);
    QObject::connect(binding.image, &MouseImage::mouseUp, window, binding.up);
}

// A radio button's click handler runs whenever it becomes selected, by the user or by a readout
// refresh.
void BindRadio(TOrdelscope* window, QRadioButton* button, std::function<void()> click) {
    QObject::connect(button, &QRadioButton::toggled, window, [click = std::move(click)](bool on) {
        if (on) click();
    });
}

void BindScaleButton(TOrdelscope* window, const ScaleButton& button,
                     void (TOrdelscope::*click)(const ScaleButton&)) {
    if (button.SetsValue)
        BindRadio(window, window->*button.Control,
                  [window, &button, click] { (window->*click)(button); });
}

}  // namespace

void TOrdelscope::BindHandlers() {
    for (const ScaleButton& button : VoltsPerDivButtonTable)
        BindScaleButton(this, button, &TOrdelscope::VoltsPerDivClick);
    for (const ScaleButton& button : TimebaseButtonTable)
        BindScaleButton(this, button, &TOrdelscope::TimebaseClick);
    const RadioBinding radios[] = {
        {rbRecall0, &TOrdelscope::rbRecall0Click},
        {rbRecall1, &TOrdelscope::rbRecall1Click},
        {rbRecall2, &TOrdelscope::rbRecall2Click},
        {rbRecall3, &TOrdelscope::rbRecall3Click},
    };
    for (const RadioBinding& radio : radios)
        BindRadio(this, radio.button, [this, click = radio.click] { (this->*click)(); });

    // Combo boxes run their handler for the user's choice only, not when a refresh selects.
    connect(cbCh1Cpl, &QComboBox::activated, this, &TOrdelscope::cbCh1CplChange);
    connect(cbCh2Cpl, &QComboBox::activated, this, &TOrdelscope::cbCh2CplChange);
    connect(cbTriggerMode, &QComboBox::activated, this, &TOrdelscope::cbTriggerModeChange);
    connect(cbTriggerSlope, &QComboBox::activated, this, &TOrdelscope::cbTriggerSlopeChange);
    connect(cbTriggerSrc, &QComboBox::activated, this, &TOrdelscope::cbTriggerSrcChange);
    connect(cbRecordLength, &QComboBox::activated, this, &TOrdelscope::cbRecordLengthChange);

    connect(btnCh1OnOff, &QPushButton::clicked, this, &TOrdelscope::btnCh1OnOffClick);
    connect(btnCh2OnOff, &QPushButton::clicked, this, &TOrdelscope::btnCh2OnOffClick);
    connect(btnRunStop, &QPushButton::clicked, this, &TOrdelscope::btnRunStopClick);
    connect(btnSave, &QPushButton::clicked, this, &TOrdelscope::FileSaveExecute);
    connect(btnRecall, &QPushButton::clicked, this, &TOrdelscope::btnRecallClick);
    connect(btnDispCapture, &QPushButton::clicked, this, &TOrdelscope::btnDispCaptureClick);
    connect(btnConnect, &QPushButton::clicked, this, &TOrdelscope::btnConnectClick);

    connect(lbCh1Sen, &MouseImage::mouseDown, this, &TOrdelscope::lbCh1SenMouseDown);
    connect(lbCh2Sen, &MouseImage::mouseDown, this, &TOrdelscope::lbCh2SenMouseDown);
    connect(lbTimebase, &MouseImage::mouseDown, this, &TOrdelscope::lbTimebaseMouseDown);
    connect(lbTrigModeCurr, &MouseImage::mouseDown, this, &TOrdelscope::lbTrigModeCurrMouseDown);
    connect(lbTrigSrcCurr, &MouseImage::mouseDown, this, &TOrdelscope::lbTrigSrcCurrMouseDown);
    connect(lbdT, &MouseImage::click, this, &TOrdelscope::lbdTClick);
    connect(lbdV1, &MouseImage::click, this, &TOrdelscope::lbdV1Click);
    connect(lbdV2, &MouseImage::click, this, &TOrdelscope::lbdV2Click);

    // Key handlers of the edit boxes (eventFilter).
    for (QLineEdit* edit : {edTrigPos, edTrigSen, edHPosReadout, edTrigLvlReadout})
        edit->installEventFilter(this);

    connect(FileOpen1, &QAction::triggered, this, &TOrdelscope::RunOpenDialog);
    connect(FileSave, &QAction::triggered, this, &TOrdelscope::FileSaveExecute);
    connect(FileSaveAs1, &QAction::triggered, this, &TOrdelscope::RunSaveAsDialog);
    connect(FileClose, &QAction::triggered, this, &TOrdelscope::FileCloseExecute);
    connect(FileExit1, &QAction::triggered, this, &QWidget::close);
    connect(CaptureConnect, &QAction::triggered, this, &TOrdelscope::btnConnectClick);
    connect(CaptureDisconnect, &QAction::triggered, this, &TOrdelscope::btnConnectClick);
    connect(CaptureRun, &QAction::triggered, this, &TOrdelscope::btnRunStopClick);
    connect(CaptureStop, &QAction::triggered, this, &TOrdelscope::btnRunStopClick);
    connect(CaptureDisplay, &QAction::triggered, this, &TOrdelscope::btnDispCaptureClick);
    connect(CaptureUpload, &QAction::triggered, this, &TOrdelscope::CaptureUploadExecute);
    connect(CaptureMeasurements, &QAction::triggered, this, &TOrdelscope::MeasurementClick);
    connect(Measurement, &QPushButton::clicked, this, &TOrdelscope::MeasurementClick);
    connect(GenDownload540, &QAction::triggered, this, &TOrdelscope::GenDownload540Execute);
    connect(actPortSetup, &QAction::triggered, this, &TOrdelscope::actPortSetupExecute);
    connect(HelpAbout, &QAction::triggered, this, &TOrdelscope::HelpAboutExecute);
}

void TOrdelscope::BindMarkerHandlers() {
    for (const CursorMarkerImage& marker : CursorMarkerTable) {
        MouseImage* image = this->*marker.Control;
        connect(image, &MouseImage::mouseDown, this,
                [this, &marker](Qt::MouseButton, int x, int y) { GrabCursorMarker(marker, x, y); });
        connect(image, &MouseImage::mouseMove, this,
                [this, &marker](int x, int y) { DragCursorMarker(marker, x, y); });
        connect(image, &MouseImage::mouseUp, this, [this] { DragActive = false; });
    }
    for (const StepButton& button : StepButtonTable) {
        MouseImage* image = this->*button.Control;
        connect(image, &MouseImage::mouseDown, this, [this, &button] { PressStepButton(button); });
        connect(image, &MouseImage::mouseUp, this, [this, &button] { ReleaseStepButton(button); });
    }

    const MouseBinding bindings[] = {
        {Ch1Pos, &TOrdelscope::Ch1PosMouseDown, &TOrdelscope::Ch1PosMouseMove,
         &TOrdelscope::Ch1PosMouseUp},
        {Ch2Pos, &TOrdelscope::Ch2PosMouseDown, &TOrdelscope::Ch2PosMouseMove,
         &TOrdelscope::Ch2PosMouseUp},
        {HPosBar, &TOrdelscope::HPosBarMouseDown, &TOrdelscope::HPosBarMouseMove,
         &TOrdelscope::HPosBarMouseUp},
        {TrigPos, &TOrdelscope::TrigPosMouseDown, &TOrdelscope::TrigPosMouseMove,
         &TOrdelscope::TrigPosMouseUp},
        {TrigLvlCh1, &TOrdelscope::TrigLvlMouseDown, &TOrdelscope::TrigLvlMouseMove,
         &TOrdelscope::TrigLvlMouseUp},
        {TrigLvlCh2, &TOrdelscope::TrigLvlMouseDown, &TOrdelscope::TrigLvlMouseMove,
         &TOrdelscope::TrigLvlMouseUp},
        {TrigPoint, &TOrdelscope::TrigPointMouseDown, nullptr, &TOrdelscope::TrigPointMouseUp},
    };
    for (const MouseBinding& binding : bindings) Bind(this, binding);

    connect(TrigLvlCh1, &MouseImage::dblClick, this, &TOrdelscope::TrigLvlDblClick);
    connect(TrigLvlCh2, &MouseImage::dblClick, this, &TOrdelscope::TrigLvlDblClick);
    connect(Ch1Pos, &MouseImage::dblClick, this, &TOrdelscope::Ch1PosDblClick);
    connect(Ch2Pos, &MouseImage::dblClick, this, &TOrdelscope::Ch2PosDblClick);
    connect(TrigPoint, &MouseImage::dblClick, this, &TOrdelscope::TrigPointDblClick);
    connect(TrigSlope, &MouseImage::click, this, &TOrdelscope::TrigSlopeClick);
    connect(dT, &MouseImage::click, this, &TOrdelscope::dTClick);
    connect(dV_1, &MouseImage::click, this, &TOrdelscope::dV_1Click);
    connect(dV_2, &MouseImage::click, this, &TOrdelscope::dV_2Click);
}

// Enter arrives as character 13, as the key handlers expect.
bool TOrdelscope::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    char typed = 0;
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        typed = 13;
    else if (!key->text().isEmpty())
        typed = key->text().at(0).toLatin1();
    if (typed == 0) return false;
    if (watched == edTrigPos) edTrigPosKeyPress(typed);
    if (watched == edTrigSen) edTrigSenKeyPress(typed);
    if (watched == edHPosReadout) edHPosReadoutKeyPress(typed);
    if (watched == edTrigLvlReadout) edTrigLvlReadoutKeyPress(typed);
    return false;
}
