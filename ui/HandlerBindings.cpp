// Binds every control, picture and action of the main window to its handler.

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "ui/MouseImage.h"
#include "ui/OrdelscopeMain.h"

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

}  // namespace

void TOrdelscope::BindHandlers() {
    // A radio button's click handler runs whenever it becomes selected, by the user or by a
    // readout refresh.
    const RadioBinding radios[] = {
        {rbCh1_10mV, &TOrdelscope::rbCh1_10mVClick}, {rbCh1_01V, &TOrdelscope::rbCh1_01VClick},
        {rbCh1_1V, &TOrdelscope::rbCh1_1VClick},     {rbCh1_20mV, &TOrdelscope::rbCh1_20mVClick},
        {rbCh1_02V, &TOrdelscope::rbCh1_02VClick},   {rbCh1_2V, &TOrdelscope::rbCh1_2VClick},
        {rbCh1_50mV, &TOrdelscope::rbCh1_50mVClick}, {rbCh1_05V, &TOrdelscope::rbCh1_05VClick},
        {rbCh1_5V, &TOrdelscope::rbCh1_5VClick},     {rbCh2_10mV, &TOrdelscope::rbCh2_10mVClick},
        {rbCh2_01V, &TOrdelscope::rbCh2_01VClick},   {rbCh2_1V, &TOrdelscope::rbCh2_1VClick},
        {rbCh2_20mV, &TOrdelscope::rbCh2_20mVClick}, {rbCh2_02V, &TOrdelscope::rbCh2_02VClick},
        {rbCh2_2V, &TOrdelscope::rbCh2_2VClick},     {rbCh2_50mV, &TOrdelscope::rbCh2_50mVClick},
        {rbCh2_05V, &TOrdelscope::rbCh2_05VClick},   {rbCh2_5V, &TOrdelscope::rbCh2_5VClick},
        {rbTB02us, &TOrdelscope::rbTB02usClick},     {rbTB05us, &TOrdelscope::rbTB05usClick},
        {rbTB1us, &TOrdelscope::rbTB1usClick},       {rbTB2us, &TOrdelscope::rbTB2usClick},
        {rbTB5us, &TOrdelscope::rbTB5usClick},       {rbTB10us, &TOrdelscope::rbTB10usClick},
        {rbTB20us, &TOrdelscope::rbTB20usClick},     {rbTB50us, &TOrdelscope::rbTB50usClick},
        {rbTB01ms, &TOrdelscope::rbTB01msClick},     {rbTB02ms, &TOrdelscope::rbTB02msClick},
        {rbTB05ms, &TOrdelscope::rbTB05msClick},     {rbTB1ms, &TOrdelscope::rbTB1msClick},
        {rbTB2ms, &TOrdelscope::rbTB2msClick},       {rbTB5ms, &TOrdelscope::rbTB5msClick},
        {rbTB10ms, &TOrdelscope::rbTB10msClick},     {rbTB20ms, &TOrdelscope::rbTB20msClick},
        {rbTB50ms, &TOrdelscope::rbTB50msClick},     {rbTB01s, &TOrdelscope::rbTB01sClick},
        {rbTB02s, &TOrdelscope::rbTB02sClick},       {rbTB05s, &TOrdelscope::rbTB05sClick},
        {rbTB1s, &TOrdelscope::rbTB1sClick},         {rbTB2s, &TOrdelscope::rbTB2sClick},
        {rbTB5s, &TOrdelscope::rbTB5sClick},         {rbTB10s, &TOrdelscope::rbTB10sClick},
        {rbTB20s, &TOrdelscope::rbTB20sClick},       {rbTB50s, &TOrdelscope::rbTB50sClick},
        {rbTB1min, &TOrdelscope::rbTB1minClick},     {rbTB2min, &TOrdelscope::rbTB2minClick},
        {rbTB5min, &TOrdelscope::rbTB5minClick},     {rbTB10min, &TOrdelscope::rbTB10minClick},
        {rbRecall0, &TOrdelscope::rbRecall0Click},   {rbRecall1, &TOrdelscope::rbRecall1Click},
        {rbRecall2, &TOrdelscope::rbRecall2Click},   {rbRecall3, &TOrdelscope::rbRecall3Click},
    };
    for (const RadioBinding& radio : radios) {
        connect(radio.button, &QRadioButton::toggled, this, [this, click = radio.click](bool on) {
            if (on) (this->*click)();
        });
    }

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
    connect(GenDownload540, &QAction::triggered, this, &TOrdelscope::GenDownload540Execute);
    connect(actPortSetup, &QAction::triggered, this, &TOrdelscope::actPortSetupExecute);
    connect(HelpAbout, &QAction::triggered, this, &TOrdelscope::HelpAboutExecute);
}

void TOrdelscope::BindMarkerHandlers() {
    const MouseBinding bindings[] = {
        {CursorT1top, &TOrdelscope::CursorT1topMouseDown, &TOrdelscope::CursorT1topMouseMove,
         &TOrdelscope::CursorT1topMouseUp},
        {CursorT1bottom, &TOrdelscope::CursorT1bottomMouseDown,
         &TOrdelscope::CursorT1bottomMouseMove, &TOrdelscope::CursorT1bottomMouseUp},
        {CursorT2top, &TOrdelscope::CursorT2topMouseDown, &TOrdelscope::CursorT2topMouseMove,
         &TOrdelscope::CursorT2topMouseUp},
        {CursorT2bottom, &TOrdelscope::CursorT2bottomMouseDown,
         &TOrdelscope::CursorT2bottomMouseMove, &TOrdelscope::CursorT2bottomMouseUp},
        {Ch1Vcursor1left, &TOrdelscope::Ch1Vcursor1leftMouseDown,
         &TOrdelscope::Ch1Vcursor1leftMouseMove, &TOrdelscope::Ch1Vcursor1leftMouseUp},
        {Ch1Vcursor1right, &TOrdelscope::Ch1Vcursor1rightMouseDown,
         &TOrdelscope::Ch1Vcursor1rightMouseMove, &TOrdelscope::Ch1Vcursor1rightMouseUp},
        {Ch1Vcursor2left, &TOrdelscope::Ch1Vcursor2leftMouseDown,
         &TOrdelscope::Ch1Vcursor2leftMouseMove, &TOrdelscope::Ch1Vcursor2leftMouseUp},
        {Ch1Vcursor2right, &TOrdelscope::Ch1Vcursor2rightMouseDown,
         &TOrdelscope::Ch1Vcursor2rightMouseMove, &TOrdelscope::Ch1Vcursor2rightMouseUp},
        {Ch2Vcursor1left, &TOrdelscope::Ch2Vcursor1leftMouseDown,
         &TOrdelscope::Ch2Vcursor1leftMouseMove, &TOrdelscope::Ch2Vcursor1leftMouseUp},
        {Ch2Vcursor1right, &TOrdelscope::Ch2Vcursor1rightMouseDown,
         &TOrdelscope::Ch2Vcursor1rightMouseMove, &TOrdelscope::Ch2Vcursor1rightMouseUp},
        {Ch2Vcursor2left, &TOrdelscope::Ch2Vcursor2leftMouseDown,
         &TOrdelscope::Ch2Vcursor2leftMouseMove, &TOrdelscope::Ch2Vcursor2leftMouseUp},
        {Ch2Vcursor2right, &TOrdelscope::Ch2Vcursor2rightMouseDown,
         &TOrdelscope::Ch2Vcursor2rightMouseMove, &TOrdelscope::Ch2Vcursor2rightMouseUp},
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
        {Ch1PosUp, &TOrdelscope::Ch1PosUpMouseDown, nullptr, &TOrdelscope::Ch1PosUpMouseUp},
        {Ch1PosDown, &TOrdelscope::Ch1PosDownMouseDown, nullptr, &TOrdelscope::Ch1PosDownMouseUp},
        {Ch2PosUp, &TOrdelscope::Ch2PosUpMouseDown, nullptr, &TOrdelscope::Ch2PosUpMouseUp},
        {Ch2PosDown, &TOrdelscope::Ch2PosDownMouseDown, nullptr, &TOrdelscope::Ch2PosDownMouseUp},
        {TrigLvlUp, &TOrdelscope::TrigLvlUpMouseDown, nullptr, &TOrdelscope::TrigLvlUpMouseUp},
        {TrigLvlDown, &TOrdelscope::TrigLvlDownMouseDown, nullptr,
         &TOrdelscope::TrigLvlDownMouseUp},
        {HPosLeft, &TOrdelscope::HPosLeftMouseDown, nullptr, &TOrdelscope::HPosLeftMouseUp},
        {HPosRight, &TOrdelscope::HPosRightMouseDown, nullptr, &TOrdelscope::HPosRightMouseUp},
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
