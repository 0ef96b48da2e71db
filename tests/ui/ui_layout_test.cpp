// After start-up the main window holds every control of its design, at its place, with its
// caption and state, and every menu action; the marker pictures load with their sizes and
// transparent keys.

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

#include "support/StartedWindow.h"
#include "ui/MouseImage.h"
#include "ui/Pictures.h"

namespace {

// Any skips the checked-state test; Checked and Clear require a QAbstractButton whose isChecked
// matches, so they must be used only on buttons.
enum class Check { Any, Checked, Clear };

// One row per widget, found by object name. The position is always compared and is relative to the
// parent named in the row, as QWidget::pos reports it; for example rbCh1_1V must sit at (104, 16)
// inside the group box "Ch1".
struct ControlRow {
    const char* name;
    const char* parent;            // the window or the group box the position counts from
    // Negative values skip only the width or height comparison; left and top are compared for
    // every row.
    int left, top, width, height;  // -1: the control's natural size
    // Compared through CaptionOf, so it must be the kind of text CaptionOf reads for that widget's
    // type.
    const char* caption;           // text, title or selected item; null: set elsewhere
    // Compared with isEnabled, which is also false when any parent is disabled.
    bool enabled;
    // Compared with !isHidden: true means the widget was not hidden itself, whether or not the
    // window is on screen.
    bool visible;
    Check checked;
    // Split on '|' and compared in order with the combo's items; "DC|AC|GND" means exactly three
    // items in that order. Null skips the comparison.
    const char* items;  // combo-box items joined by '|'
};

// The window as start-up leaves it without a settings file.
const ControlRow Controls[] = {
    {"mnMain", "Ordelscope", 0, 0, 876, 29, nullptr, true, true, Check::Any, nullptr},
    {"lbCh1", "Ordelscope", 60, 386, 33, -1, "Ch1:", true, true, Check::Any, nullptr},
    {"lbCh1Sen", "Ordelscope", 93, 386, 65, -1, "1V/DIV", true, true, Check::Any, nullptr},
    {"lbCh1CplCurr", "Ordelscope", 158, 386, 30, -1, "DC", true, true, Check::Any, nullptr},
    {"lbCh2", "Ordelscope", 205, 386, 33, -1, "Ch2:", true, true, Check::Any, nullptr},
    {"lbCh2Sen", "Ordelscope", 238, 386, 65, -1, "1V/DIV", true, true, Check::Any, nullptr},
    {"lbCh2CplCurr", "Ordelscope", 303, 386, 30, -1, "DC", true, true, Check::Any, nullptr},
    {"lbTB", "Ordelscope", 352, 386, 20, -1, "T:", true, true, Check::Any, nullptr},
    {"lbTimebase", "Ordelscope", 372, 386, 65, -1, "1ms/DIV", true, true, Check::Any, nullptr},
    {"lbTrigModeCurr", "Ordelscope", 467, 386, 58, -1, "AUTO", true, true, Check::Any, nullptr},
    {"lbSrc", "Ordelscope", 555, 386, 25, -1, "Src:", true, true, Check::Any, nullptr},
    {"lbTrigSrcCurr", "Ordelscope", 580, 386, 30, -1, "Ch 1", true, true, Check::Any, nullptr},
    {"lbTL", "Ordelscope", 610, 386, 20, -1, "TL:", true, true, Check::Any, nullptr},
    {"edTrigLvlReadout", "Ordelscope", 630, 384, 45, 15, "0.00", true, true, Check::Any, nullptr},
    {"lbTrigLvlUnit", "Ordelscope", 678, 386, 20, -1, "V", true, true, Check::Any, nullptr},
    {"lbdT", "Ordelscope", 83, 38, 150, 16, "-----------", true, true, Check::Any, nullptr},
    {"lbdV1", "Ordelscope", 90, 54, 60, 16, "-----------", true, true, Check::Any, nullptr},
    {"lbdV2", "Ordelscope", 180, 54, 60, 16, "-----------", true, true, Check::Any, nullptr},
    {"edHPosReadout", "Ordelscope", 527, 51, 50, 16, "0", true, true, Check::Any, nullptr},
    {"lbOscState", "Ordelscope", 612, 53, 90, 13, nullptr, true, true, Check::Any, nullptr},
    {"Memo1", "Ordelscope", 0, 536, 761, 97, nullptr, true, true, Check::Any, nullptr},
    {"Ch1", "Ordelscope", 2, 420, 150, 117, "Ch 1", true, true, Check::Any, nullptr},
    {"Ch2", "Ordelscope", 160, 420, 150, 117, "Ch 2", true, true, Check::Any, nullptr},
    {"gbTimeBase", "Ordelscope", 320, 420, 553, 68, "TimeBase", true, true, Check::Any, nullptr},
    {"RecLen", "Ordelscope", 320, 490, 97, 47, "Record Length", true, true, Check::Any, nullptr},
    {"gbTrigger", "Ordelscope", 420, 490, 453, 47, "Trigger", true, true, Check::Any, nullptr},
    {"Capture", "Ordelscope", 768, 30, 105, 49, "Capture", true, true, Check::Any, nullptr},
    {"Utilities", "Ordelscope", 768, 80, 105, 177, "Utilities", true, true, Check::Any, nullptr},
    {"gbRecalls", "Ordelscope", 768, 280, 105, 137, "Recalls", true, true, Check::Any, nullptr},
    {"Device", "Ordelscope", 768, 544, 105, 89, "Device", true, true, Check::Any, nullptr},
    {"rbCh1_10mV", "Ch1", 8, 16, 49, 17, "10mV", true, true, Check::Clear, nullptr},
    {"rbCh1_01V", "Ch1", 56, 16, 49, 17, "0.1V", true, true, Check::Clear, nullptr},
    {"rbCh1_1V", "Ch1", 104, 16, 41, 17, "1V", true, true, Check::Checked, nullptr},
    {"rbCh1_20mV", "Ch1", 8, 32, 49, 17, "20mV", true, true, Check::Clear, nullptr},
    {"rbCh1_02V", "Ch1", 56, 32, 49, 17, "0.2V", true, true, Check::Clear, nullptr},
    {"rbCh1_2V", "Ch1", 104, 32, 41, 17, "2V", true, true, Check::Clear, nullptr},
    {"rbCh1_50mV", "Ch1", 8, 48, 49, 17, "50mV", true, true, Check::Clear, nullptr},
    {"rbCh1_05V", "Ch1", 56, 48, 49, 17, "0.5V", true, true, Check::Clear, nullptr},
    {"rbCh1_5V", "Ch1", 104, 48, 41, 17, "5V", false, true, Check::Clear, nullptr},
    {"rbCh2_10mV", "Ch2", 8, 16, 49, 17, "10mV", true, true, Check::Clear, nullptr},
    {"rbCh2_01V", "Ch2", 56, 16, 49, 17, "0.1V", true, true, Check::Clear, nullptr},
    {"rbCh2_1V", "Ch2", 104, 16, 41, 17, "1V", true, true, Check::Checked, nullptr},
    {"rbCh2_20mV", "Ch2", 8, 32, 49, 17, "20mV", true, true, Check::Clear, nullptr},
    {"rbCh2_02V", "Ch2", 56, 32, 49, 17, "0.2V", true, true, Check::Clear, nullptr},
    {"rbCh2_2V", "Ch2", 104, 32, 41, 17, "2V", true, true, Check::Clear, nullptr},
    {"rbCh2_50mV", "Ch2", 8, 48, 49, 17, "50mV", true, true, Check::Clear, nullptr},
    {"rbCh2_05V", "Ch2", 56, 48, 49, 17, "0.5V", true, true, Check::Clear, nullptr},
    {"rbCh2_5V", "Ch2", 104, 48, 41, 17, "5V", false, true, Check::Clear, nullptr},
    {"lbCh1Cpl", "Ch1", 8, 69, -1, -1, "Couple", true, true, Check::Any, nullptr},
    {"lbCh2Cpl", "Ch2", 9, 68, -1, -1, "Couple", true, true, Check::Any, nullptr},
    {"cbCh1Cpl", "Ch1", 8, 85, 73, -1, "DC", false, true, Check::Any, "DC|AC|GND"},
    {"cbCh2Cpl", "Ch2", 8, 84, 73, -1, "DC", false, true, Check::Any, "DC|AC|GND"},
    {"btnCh1OnOff", "Ch1", 91, 80, 49, 25, "OFF", true, true, Check::Any, nullptr},
    {"btnCh2OnOff", "Ch2", 92, 80, 48, 25, "OFF", true, true, Check::Any, nullptr},
    {"rbTB01us", "gbTimeBase", 8, 16, 49, 17, "0.1us", false, true, Check::Clear, nullptr},
    {"rbTB02us", "gbTimeBase", 8, 32, 49, 17, "0.2us", true, true, Check::Clear, nullptr},
    {"rbTB05us", "gbTimeBase", 8, 48, 49, 17, "0.5us", true, true, Check::Clear, nullptr},
    {"rbTB1us", "gbTimeBase", 56, 16, 49, 17, "1us", true, true, Check::Clear, nullptr},
    {"rbTB2us", "gbTimeBase", 56, 32, 49, 17, "2us", true, true, Check::Clear, nullptr},
    {"rbTB5us", "gbTimeBase", 56, 48, 49, 17, "5us", true, true, Check::Clear, nullptr},
    {"rbTB10us", "gbTimeBase", 104, 16, 49, 17, "10us", true, true, Check::Clear, nullptr},
    {"rbTB20us", "gbTimeBase", 104, 32, 49, 17, "20us", true, true, Check::Clear, nullptr},
    {"rbTB50us", "gbTimeBase", 104, 48, 49, 17, "50us", true, true, Check::Clear, nullptr},
    {"rbTB01ms", "gbTimeBase", 152, 16, 49, 17, "0.1ms", true, true, Check::Clear, nullptr},
    {"rbTB02ms", "gbTimeBase", 152, 32, 49, 17, "0.2ms", true, true, Check::Clear, nullptr},
    {"rbTB05ms", "gbTimeBase", 152, 48, 49, 17, "0.5ms", true, true, Check::Clear, nullptr},
    {"rbTB1ms", "gbTimeBase", 200, 16, 49, 17, "1ms", true, true, Check::Checked, nullptr},
    {"rbTB2ms", "gbTimeBase", 200, 32, 49, 17, "2ms", true, true, Check::Clear, nullptr},
    {"rbTB5ms", "gbTimeBase", 200, 48, 49, 17, "5ms", true, true, Check::Clear, nullptr},
    {"rbTB10ms", "gbTimeBase", 248, 16, 49, 17, "10ms", true, true, Check::Clear, nullptr},
    {"rbTB20ms", "gbTimeBase", 248, 32, 49, 17, "20ms", true, true, Check::Clear, nullptr},
    {"rbTB50ms", "gbTimeBase", 248, 48, 49, 17, "50ms", true, true, Check::Clear, nullptr},
    {"rbTB01s", "gbTimeBase", 296, 16, 49, 17, "0.1s", true, true, Check::Clear, nullptr},
    {"rbTB02s", "gbTimeBase", 296, 32, 49, 17, "0.2s", true, true, Check::Clear, nullptr},
    {"rbTB05s", "gbTimeBase", 296, 48, 49, 17, "0.5s", true, true, Check::Clear, nullptr},
    {"rbTB1s", "gbTimeBase", 344, 16, 49, 17, "1s", true, true, Check::Clear, nullptr},
    {"rbTB2s", "gbTimeBase", 344, 32, 49, 17, "2s", true, true, Check::Clear, nullptr},
    {"rbTB5s", "gbTimeBase", 344, 48, 49, 17, "5s", true, true, Check::Clear, nullptr},
    {"rbTB10s", "gbTimeBase", 392, 16, 49, 17, "10s", true, true, Check::Clear, nullptr},
    {"rbTB20s", "gbTimeBase", 392, 32, 49, 17, "20s", true, true, Check::Clear, nullptr},
    {"rbTB50s", "gbTimeBase", 392, 48, 49, 17, "50s", true, true, Check::Clear, nullptr},
    {"rbTB1min", "gbTimeBase", 440, 16, 57, 17, "1min", true, true, Check::Clear, nullptr},
    {"rbTB2min", "gbTimeBase", 440, 32, 41, 17, "2min", true, true, Check::Clear, nullptr},
    {"rbTB5min", "gbTimeBase", 440, 48, 57, 17, "5min", true, true, Check::Clear, nullptr},
    {"rbTB10min", "gbTimeBase", 488, 16, 49, 17, "10min", true, true, Check::Clear, nullptr},
    {"rbTB20min", "gbTimeBase", 488, 32, 49, 17, "20min", false, true, Check::Clear, nullptr},
    {"rbTBcustom", "gbTimeBase", 488, 48, 55, 17, "Custom", false, true, Check::Clear, nullptr},
    {"cbRecordLength", "RecLen", 7, 18, 76, -1, "750", true, true, Check::Any,
     "750|1500|3000|6000|12000|24000"},
    {"lbTrigMode", "gbTrigger", 8, 22, -1, -1, "Mode", true, true, Check::Any, nullptr},
    {"lbTrigSlope", "gbTrigger", 112, 22, -1, -1, "Slope", true, true, Check::Any, nullptr},
    {"lbTrigSource", "gbTrigger", 210, 22, -1, -1, "Src", true, true, Check::Any, nullptr},
    {"lbTrigPos", "gbTrigger", 299, 22, -1, -1, "Pos", true, true, Check::Any, nullptr},
    {"Label1", "gbTrigger", 364, 21, -1, -1, "%", true, true, Check::Any, nullptr},
    {"lbTrigSen", "gbTrigger", 382, 22, -1, -1, "Sen", true, true, Check::Any, nullptr},
    {"cbTriggerMode", "gbTrigger", 40, 18, 65, -1, "AUTO", true, true, Check::Any,
     "AUTO|NORMAL|SINGLE"},
    {"cbTriggerSlope", "gbTrigger", 145, 18, 60, -1, "Neg", true, true, Check::Any, "Neg|Pos"},
    {"cbTriggerSrc", "gbTrigger", 232, 18, 60, -1, "Ch 1", true, true, Check::Any, "Ch 1|Ch 2"},
    {"edTrigPos", "gbTrigger", 324, 18, 39, -1, "25", true, true, Check::Any, nullptr},
    {"edTrigSen", "gbTrigger", 406, 18, 41, -1, "4", true, true, Check::Any, nullptr},
    {"btnRunStop", "Capture", 8, 16, 89, 25, "Run", false, true, Check::Any, nullptr},
    {"Measurement", "Utilities", 8, 16, 89, 25, "Measurement", true, true, Check::Any, nullptr},
    {"btnSave", "Utilities", 8, 56, 89, 25, "Save", true, true, Check::Any, nullptr},
    {"btnRecall", "Utilities", 8, 96, 89, 25, "Recall", true, true, Check::Any, nullptr},
    {"btnSettings", "Utilities", 8, 136, 89, 25, "Settings", false, true, Check::Any, nullptr},
    {"rbRecall0", "gbRecalls", 8, 20, 90, 17, "N/A", false, true, Check::Clear, nullptr},
    {"rbRecall1", "gbRecalls", 8, 40, 90, 17, "N/A", false, true, Check::Clear, nullptr},
    {"rbRecall2", "gbRecalls", 8, 60, 90, 17, "N/A", false, true, Check::Clear, nullptr},
    {"rbRecall3", "gbRecalls", 8, 80, 90, 17, "N/A", false, true, Check::Clear, nullptr},
    {"btnDispCapture", "gbRecalls", 8, 100, 89, 25, "Display Capture", false, true, Check::Any,
     nullptr},
    {"UnitModel", "Device", 8, 16, -1, -1, "Model: ", true, true, Check::Any, nullptr},
    {"UnitName", "Device", 48, 16, -1, -1, "N/A", true, true, Check::Any, nullptr},
    {"UnitState", "Device", 32, 35, -1, -1, "Disconnected", true, true, Check::Any, nullptr},
    {"DeviceConnectionInd", "Device", 9, 35, 16, 16, nullptr, true, true, Check::Any, nullptr},
    {"btnConnect", "Device", 8, 58, 89, 25, "Connect", true, true, Check::Any, nullptr},
    {"PlotImage", "Ordelscope", 52, 70, 662, 302, nullptr, true, true, Check::Any, nullptr},
    {"Ch1Pos", "Ordelscope", 15, 153, 37, 17, nullptr, true, true, Check::Any, nullptr},
    {"Ch1PosUp", "Ordelscope", 12, 47, 15, 15, nullptr, true, true, Check::Any, nullptr},
    {"Ch1PosDown", "Ordelscope", 12, 379, 15, 15, nullptr, true, true, Check::Any, nullptr},
    {"Ch2Pos", "Ordelscope", 15, 153, 37, 17, nullptr, true, true, Check::Any, nullptr},
    {"Ch2PosUp", "Ordelscope", 32, 47, 15, 15, nullptr, true, true, Check::Any, nullptr},
    {"Ch2PosDown", "Ordelscope", 32, 379, 15, 15, nullptr, true, true, Check::Any, nullptr},
    {"TrigLvlCh1", "Ordelscope", 714, 153, 37, 17, nullptr, true, true, Check::Any, nullptr},
    {"TrigLvlCh2", "Ordelscope", 714, 120, 38, 17, nullptr, true, false, Check::Any, nullptr},
    {"TrigLvlUp", "Ordelscope", 718, 47, 15, 15, nullptr, true, true, Check::Any, nullptr},
    {"TrigLvlDown", "Ordelscope", 718, 379, 15, 15, nullptr, true, true, Check::Any, nullptr},
    {"PosSlope", "Ordelscope", 0, 0, 17, 17, nullptr, true, true, Check::Any, nullptr},
    {"NegSlope", "Ordelscope", 0, 0, 17, 17, nullptr, true, true, Check::Any, nullptr},
    {"TrigSlope", "Ordelscope", 528, 384, 17, 17, nullptr, true, true, Check::Any, nullptr},
    {"HPosBar", "Ordelscope", 262, 53, 211, 9, nullptr, true, true, Check::Any, nullptr},
    {"HPosLeft", "Ordelscope", 239, 52, 15, 15, nullptr, true, true, Check::Any, nullptr},
    {"HPosRight", "Ordelscope", 510, 52, 15, 15, nullptr, true, true, Check::Any, nullptr},
    {"dT", "Ordelscope", 60, 38, 20, 13, nullptr, true, true, Check::Any, nullptr},
    {"dV_1", "Ordelscope", 60, 54, 27, 13, nullptr, true, true, Check::Any, nullptr},
    {"dV_2", "Ordelscope", 150, 54, 27, 13, nullptr, true, true, Check::Any, nullptr},
    {"CursorT1top", "Ordelscope", 102, 71, 7, 7, nullptr, true, false, Check::Any, nullptr},
    {"CursorT2top", "Ordelscope", 302, 71, 7, 7, nullptr, true, false, Check::Any, nullptr},
    {"CursorT1bottom", "Ordelscope", 102, 364, 7, 7, nullptr, true, false, Check::Any, nullptr},
    {"CursorT2bottom", "Ordelscope", 302, 364, 7, 7, nullptr, true, false, Check::Any, nullptr},
    {"Ch1Vcursor1left", "Ordelscope", 53, 170, 7, 7, nullptr, true, false, Check::Any, nullptr},
    {"Ch1Vcursor2left", "Ordelscope", 53, 270, 7, 7, nullptr, true, false, Check::Any, nullptr},
    {"Ch1Vcursor1right", "Ordelscope", 706, 170, 7, 7, nullptr, true, false, Check::Any, nullptr},
    {"Ch1Vcursor2right", "Ordelscope", 706, 270, 7, 7, nullptr, true, false, Check::Any, nullptr},
    {"Ch2Vcursor1left", "Ordelscope", 53, 170, 7, 7, nullptr, true, false, Check::Any, nullptr},
    {"Ch2Vcursor2left", "Ordelscope", 53, 270, 7, 7, nullptr, true, false, Check::Any, nullptr},
    {"Ch2Vcursor1right", "Ordelscope", 706, 170, 7, 7, nullptr, true, false, Check::Any, nullptr},
    {"Ch2Vcursor2right", "Ordelscope", 706, 270, 7, 7, nullptr, true, false, Check::Any, nullptr},
    {"UnitStateConnected", "Ordelscope", 0, 0, 16, 16, nullptr, true, true, Check::Any, nullptr},
    {"UnitStateDisconnected", "Ordelscope", 0, 0, 16, 16, nullptr, true, true, Check::Any, nullptr},
    {"TrigPos", "Ordelscope", 318, 45, 9, 11, nullptr, true, true, Check::Any, nullptr},
    {"TrigPoint", "Ordelscope", 236, 372, 7, 7, nullptr, true, true, Check::Any, nullptr},
    {"OutLeft", "Ordelscope", 49, 372, 7, 7, nullptr, true, false, Check::Any, nullptr},
    {"OutRight", "Ordelscope", 710, 372, 7, 7, nullptr, true, false, Check::Any, nullptr},
};

// The types are tried in this order and the first match wins; a widget of none of these types
// yields an empty string, so a row giving it a caption would fail.
QString CaptionOf(QWidget* widget) {
    if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text();
    if (auto* combo = qobject_cast<QComboBox*>(widget)) return combo->currentText();
    if (auto* group = qobject_cast<QGroupBox*>(widget)) return group->title();
    return {};
}

// Items are collected in index order, which the comparison with the split row text relies on.
QStringList ItemsOf(const QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    return items;
}

// The key point names the pixel whose colour LoadPicture makes transparent; a key of -1, -1 means
// the picture must come out with no transparent pixel at all.
struct PictureRow {
    const char* file;
    int width, height;
    int keyX, keyY;  // -1: opaque
};

// Each file is checked twice: its raw size as stored on disk, then its transparency after
// LoadPicture applies the key point.
const PictureRow Pictures[] = {
    {"Ch1PosIndicator.bmp", 37, 17, 0, 0},
    {"Ch1PosUp.bmp", 15, 15, -1, -1},
    {"Ch1PosDown.bmp", 15, 15, -1, -1},
    {"Ch2PosIndicator.bmp", 37, 17, 0, 0},
    {"Ch2PosUp.bmp", 15, 15, -1, -1},
    {"Ch2PosDown.bmp", 15, 15, -1, -1},
    {"TriggerLevelIndicator_Ch1.bmp", 37, 17, -1, -1},
    {"TriggerLevelIndicator_Ch2.bmp", 38, 17, -1, -1},
    {"TriggerLevelUp.bmp", 15, 15, -1, -1},
    {"TriggerLevelDown.bmp", 15, 15, -1, -1},
    {"PosSlope.bmp", 17, 17, 0, 16},
    {"NegSlope.bmp", 17, 17, 0, 16},
    {"HPosLeftBtn.bmp", 15, 15, 0, 0},
    {"HPosRightBtn.bmp", 15, 15, 0, 0},
    {"dT.bmp", 20, 13, 0, 0},
    {"dV1_Yellow.bmp", 27, 13, 0, 0},
    {"dV2_Aqua.bmp", 27, 13, 0, 0},
    {"CursorT_Top.bmp", 7, 7, 0, 3},
    {"CursorT_Bottom.bmp", 7, 7, 0, 3},
    {"CursorV_Left_Yellow.bmp", 7, 7, 3, 0},
    {"CursorV_Right_Yellow.bmp", 7, 7, 3, 0},
    {"CursorV_Left_Aqua.bmp", 7, 7, 3, 0},
    {"CursorV_Right_Aqua.bmp", 7, 7, 3, 0},
    {"UnitState_Connected.bmp", 16, 16, -1, -1},
    {"UnitState_Disconnected.bmp", 16, 16, -1, -1},
    {"TriggerPosInd.bmp", 9, 11, 0, 9},
    {"TrigPointInd.bmp", 7, 7, 0, 0},
    {"OutLeft.bmp", 7, 7, 0, 0},
    {"OutRight.bmp", 7, 7, 0, 0},
};

}  // namespace

// One started window serves every test function, so the control table describes the state start-up
// leaves, and a test that changed the window would affect those run after it.
class UiLayoutTest : public QObject {
    Q_OBJECT
private:
    // Created in initTestCase and reset in cleanupTestCase, so the window lives exactly across the
    // test functions.
    std::unique_ptr<StartedWindow> started;

private slots:
    void initTestCase() { started = std::make_unique<StartedWindow>(); }
    void cleanupTestCase() { started.reset(); }

    // Equal minimum and maximum sizes mean the user cannot resize the window; the size itself must
    // be 876 by 639.
    void windowIsFixedAndTitled() {
        TOrdelscope& window = **started;
        QCOMPARE(window.objectName(), QString("Ordelscope"));
        QCOMPARE(window.windowTitle(), QString("ordelLab v0.70"));
        QCOMPARE(window.size(), QSize(876, 639));
        QCOMPARE(window.minimumSize(), window.maximumSize());
    }

    // Rows are named after the controls, so a failure reports which control broke; only the row
    // index is passed.
    void everyControlAfterStartUp_data() {
        QTest::addColumn<int>("row");
        for (int i = 0; i < int(std::size(Controls)); ++i) QTest::newRow(Controls[i].name) << i;
    }

    // findChild searches all descendants by object name and returns the first match, so names in
    // the table must be unique in the window.
    void everyControlAfterStartUp() {
        QFETCH(int, row);
        const ControlRow& c = Controls[row];
        TOrdelscope& window = **started;
        auto* widget = window.findChild<QWidget*>(c.name);
        QVERIFY2(widget != nullptr, c.name);
        // The parent is matched by object name, so a control moved into another group box fails
        // here even when its position is unchanged.
        QCOMPARE(widget->parentWidget()->objectName(), QString(c.parent));
        QCOMPARE(widget->pos(), QPoint(c.left, c.top));
        if (c.width >= 0) QCOMPARE(widget->width(), c.width);
        if (c.height >= 0) QCOMPARE(widget->height(), c.height);
        if (c.caption != nullptr) QCOMPARE(CaptionOf(widget), QString::fromUtf8(c.caption));
        QCOMPARE(widget->isEnabled(), c.enabled);
        QCOMPARE(!widget->isHidden(), c.visible);
        // A row with a check state on a widget that is not a button fails at the QVERIFY rather
        // than being skipped.
        if (c.checked != Check::Any) {
            auto* button = qobject_cast<QAbstractButton*>(widget);
            QVERIFY(button != nullptr);
            QCOMPARE(button->isChecked(), c.checked == Check::Checked);
        }
        // Only combo boxes carry items; ItemsOf is given the cast result directly.
        if (c.items != nullptr)
            QCOMPARE(ItemsOf(qobject_cast<QComboBox*>(widget)), QString(c.items).split('|'));
    }

    // Each menu lists its actions in display order; a null caption marks a separator, which still
    // has an object name and an enabled state to check.
    void menusHoldTheirActionsInOrder() {
        struct Item {
            const char* action;
            const char* caption;
            bool enabled;
        };
        struct Menu {
            const char* title;
            std::vector<Item> items;
        };
        const Menu menus[] = {
            {"&File",
             {{"FileNew", "&New", false},
              {"FileOpen1", "&Open", true},
              {"FileSave", "&Save", true},
              {"FileSaveAs1", "Save &As", true},
              {"FileClose", "&Close", false},
              {"FileSavePicture", "Save &Picture...", true},
              {"FileCopyPicture", "Cop&y Picture", true},
              {"FileQuickSavePicture", "&Quick Save Picture", true},
              {"FilePictureScale", "Picture &Scale", true},
              {"FilePrinterColours", "P&rinter Colours", true},
              {"FileExportCSV", "&Export CSV...", true},
              {"FilePictureSeparator", nullptr, true},
              {"FileExit1", "E&xit", true}}},
            {"&Capture",
             {{"CaptureConnect", "&Connect", true},
              {"CaptureDisconnect", "&Disconnect", false},
              {"CaptureRun", "&Run", false},
              {"CaptureStop", "&Stop", false},
              {"Action1", nullptr, false},
              {"CaptureDisplay", "D&isplay capture", false},
              {"Action2", nullptr, false},
              {"CaptureUpload", "&Upload", true},
              {"Action3", nullptr, false},
              {"CaptureRecordStream", "R&ecord Stream...", true},
              {"CaptureStopRecording", "Stop Rec&ording", false},
              {"Action4", nullptr, false},
              {"CaptureMeasurements", "&Measurements", true},
              {"CaptureSpectrum", "S&pectrum", true},
              {"CaptureViewer", "Record &Viewer", true}}},
            {"&Generator", {{"GenDownload540", "&Download (WG540)", true}}},
            {"&Options",
             {{"actPortSetup", "&Port setup", true},
              {"actRemoteControl", "&Remote Control...", true}}},
            {"&Help", {{"HelpAbout", "&About", true}}},
        };
        // The menu bar's own actions are the top-level menus, one per entry in menus, so their
        // count must be five.
        const QList<QAction*> bar = started->window->mnMain->actions();
        QCOMPARE(bar.size(), int(std::size(menus)));
        for (int m = 0; m < bar.size(); ++m) {
            QCOMPARE(bar[m]->text(), QString(menus[m].title));
            // Each top-level action's submenu holds the items compared below, and the counts must
            // match before any item is compared.
            const QList<QAction*> actions = bar[m]->menu()->actions();
            QCOMPARE(actions.size(), int(menus[m].items.size()));
            for (int i = 0; i < actions.size(); ++i) {
                const Item& item = menus[m].items[size_t(i)];
                QCOMPARE(actions[i]->objectName(), QString(item.action));
                QCOMPARE(actions[i]->isEnabled(), item.enabled);
                // Separators have no caption to compare, so isSeparator is checked instead;
                // FilePictureSeparator is the one enabled separator.
                if (item.caption != nullptr)
                    QCOMPARE(actions[i]->text(), QString(item.caption));
                else
                    QVERIFY(actions[i]->isSeparator());
            }
        }
        // The Open action alone is checked for a shortcut: Ctrl+O.
        QCOMPARE(started->window->FileOpen1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    }

    // Only the first name filter of the open dialog is checked; the save dialog is checked for
    // title and suffix.
    void filesDialogsAsDesigned() {
        QFileDialog& open = started->window->FileOpen1Dialog();
        QCOMPARE(open.windowTitle(), QString("Open file"));
        QCOMPARE(open.defaultSuffix(), QString("csv"));
        QCOMPARE(open.nameFilters().first(), QString("CSV file (*.csv)"));
        QFileDialog& save = started->window->FileSaveAs1Dialog();
        QCOMPARE(save.windowTitle(), QString("Save as"));
        QCOMPARE(save.defaultSuffix(), QString("csv"));
    }

    // Rows are named after the picture files, so a failure names the file.
    void picturesHaveTheirSizesAndKeys_data() {
        QTest::addColumn<int>("row");
        for (int i = 0; i < int(std::size(Pictures)); ++i) QTest::newRow(Pictures[i].file) << i;
    }

    void picturesHaveTheirSizesAndKeys() {
        QFETCH(int, row);
        const PictureRow& p = Pictures[row];
        // The file is read straight from the source pictures folder, so its size is checked before
        // any keying.
        const QImage file(SourcePicturesFolder() + "/" + p.file);
        QVERIFY2(!file.isNull(), p.file);
        QCOMPARE(file.size(), QSize(p.width, p.height));
        // Opaque rows pass (-1, -1) as the key point.
        const QImage shown = LoadPicture(p.file, QPoint(p.keyX, p.keyY)).toImage();
        // Counts fully transparent pixels, those with alpha 0.
        int transparent = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) transparent += qAlpha(shown.pixel(x, y)) == 0;
        // Opaque pictures must have no transparent pixel. Keyed ones must lose the key pixel and
        // keep at least one drawn pixel; for a 7 by 7 cursor fewer than 49 pixels may be
        // transparent.
        if (p.keyX < 0) {
            QCOMPARE(transparent, 0);
        } else {
            // The key pixel goes, the drawing stays.
            QCOMPARE(qAlpha(shown.pixel(p.keyX, p.keyY)), 0);
            QVERIFY(transparent < p.width * p.height);
        }
    }

    // The copy beside the executable is found by name even with the current directory moved to the
    // temporary folder, while a name that exists nowhere gives a null picture.
    void picturesAreFoundBesideTheProgramToo() {
        const QString besideProgram = QCoreApplication::applicationDirPath() + "/beside-test.bmp";
        // QFile::copy does not overwrite, so a copy left from an earlier run is removed first.
        QFile::remove(besideProgram);
        QVERIFY(QFile::copy(SourcePicturesFolder() + "/dT.bmp", besideProgram));
        QDir::setCurrent(QDir::tempPath());
        const bool foundBeside = !LoadPicture("beside-test.bmp").isNull();
        const bool missing = LoadPicture("no-such-picture.bmp").isNull();
        // The file is removed and the directory reset before the checks, because a failing QVERIFY
        // returns at once and would skip this cleanup.
        QFile::remove(besideProgram);
        // The current directory is left at the source pictures folder, not at whatever it was
        // before the test.
        QDir::setCurrent(SourcePicturesFolder());
        QVERIFY(foundBeside);
        QVERIFY(missing);
    }
};

// QTEST_MAIN runs initTestCase, every test function with each of its data rows, then
// cleanupTestCase.
QTEST_MAIN(UiLayoutTest)
#include "ui_layout_test.moc"
