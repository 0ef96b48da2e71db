// The fixed controls of the main window: menu bar, readouts above and below the plot, the
// channel, timebase, record-length and trigger groups, the right-hand column and the log.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QStyle>
#include <span>
#include <type_traits>

#include "ui/MouseImage.h"
#include "ui/OrdelscopeMain.h"
#include "ui/PanelStyle.h"
#include "ui/PictureActions.h"
#include "ui/RemoteControlDialog.h"
#include "ui/StreamRecordActions.h"
#include "ui/TimebaseButtons.h"
#include "ui/VoltsPerDivButtons.h"
#include "ui/WidgetKit.h"

namespace {

// Colours of the panel readouts: the legend row under the plot uses Ch1Yellow, Ch2Aqua,
// TimebaseGreen and TriggerPink as backgrounds behind Black text, while the cursor readouts above
// the plot use the same colours as text.
const QColor Black(0x00, 0x00, 0x00);
const QColor Ch1Yellow(0xFF, 0xFF, 0x00);
const QColor Ch2Aqua(0x00, 0xFF, 0xFF);
const QColor TimebaseGreen(0x00, 0xFF, 0x00);
const QColor TriggerPink(0xFF, 0x99, 0xFF);
// Same value as Black; the cursor readouts above the plot use it as their background behind
// coloured text.
const QColor DesktopBlack(0x00, 0x00, 0x00);

QGroupBox* MakeGroup(QWidget* parent, const char* name, const QString& caption, int left, int top,
                     int width, int height) {
    auto* group = Place<QGroupBox>(parent, name, caption, left, top, width, height);
    // Qt passes a parent's font on to its children, so every control placed in the group would
    // inherit this bold font unless it sets its own, which InGroup does.
    group->setFont(PanelFont(11, true));
    return group;
}

// Controls inside a group: regular panel font, the caption alone is bold.
template <class Widget>
Widget* InGroup(QGroupBox* group, const char* name, const QString& caption, int left, int top,
                int width = 0, int height = 0) {
    auto* widget = Place<Widget>(group, name, caption, left, top, width, height);
    // Set on each control so it does not inherit the group's bold font.
    widget->setFont(PanelFont(11, false));
    // Decided at compile time, so only radio buttons get the shared style and other widget types
    // skip this block entirely.
    if constexpr (std::is_same_v<Widget, QRadioButton>) {
        // One narrow style for every radio button of the window; the window owns it.
        QWidget* window = group->window();
        // Only the window's direct children are searched, so the first radio button of any group
        // creates the style and every later one, in any group, finds and reuses it.
        auto* style = window->findChild<PanelStyle*>(QString(), Qt::FindDirectChildrenOnly);
        if (style == nullptr) style = new PanelStyle;
        // Parenting to the window makes the next findChild call find this style, and Qt deletes it
        // together with the window.
        style->setParent(window);
        widget->setStyle(style);
    }
    // A width or height of zero or less means natural size: lbTrigMode is placed with no size, so
    // both come from sizeHint, while a call giving only a width would keep that width and take the
    // height from sizeHint.
    if (width <= 0 || height <= 0) {
        const QSize natural = widget->sizeHint();
        widget->resize(width > 0 ? width : natural.width(), height > 0 ? height : natural.height());
    }
    return widget;
}

// Every combo box here is 21 pixels high and has no caption of its own.
QComboBox* InGroupCombo(QGroupBox* group, const char* name, int left, int top, int width,
                        const QStringList& items) {
    auto* combo = InGroup<QComboBox>(group, name, {}, left, top, width, 21);
    combo->addItems(items);
    // Selecting index 0 makes the first item show at start-up, e.g. "DC" for coupling, "750" for
    // record length and "AUTO" for trigger mode.
    combo->setCurrentIndex(0);
    return combo;
}

// The buttons of `table` on `channel` (0 for the timebase), as the table shows them at the start.
void BuildScaleButtons(TOrdelscope& window, QGroupBox* group, std::span<const ScaleButton> table,
                       int channel) {
    // One table holds the rows of several groups, so the whole table is walked and only rows whose
    // Channel matches are built.
    for (const ScaleButton& row : table) {
        if (row.Channel != channel) continue;
        const QRect& place = row.Geometry;
        auto* button = InGroup<QRadioButton>(group, row.Name, row.Caption, place.x(), place.y(),
                                             place.width(), place.height());
        // A row marked Selected starts checked, one marked Disabled starts greyed out, and any
        // other row starts enabled and unchecked.
        button->setChecked(row.Start == ButtonStart::Selected);
        button->setEnabled(row.Start != ButtonStart::Disabled);
        // The row names, through a pointer to member, which field of the window receives the
        // button, so the table alone decides where each button is stored.
        window.*row.Control = button;
    }
}

}  // namespace

void TOrdelscope::BuildMenu() {
    // The bar spans the window's fixed width of 876 and is 29 high; FormPaint draws the strips
    // from y 30, just below it.
    mnMain = Place<QMenuBar>(this, "mnMain", {}, 0, 0, 876, 29);
    QFont menuFont = PanelFont(12, false);
    QStringList families = menuFont.families();
    // The prepended family is tried first, and the panel font's own families stay behind it as
    // fallbacks.
    families.prepend(QString::fromUtf8("宋体"));
    menuFont.setFamilies(families);
    mnMain->setFont(menuFont);

    // A plain QObject owned by the window holds every action made below, so that they can be
    // collected together with findChildren further down.
    ActionManager1 = new QObject(this);
    ActionManager1->setObjectName("ActionManager1");
    QStyle* style = QApplication::style();

    FileNew = MakeAction(ActionManager1, "FileNew", "&New", false, "Create file");
    FileNew->setIcon(style->standardIcon(QStyle::SP_FileIcon));
    FileOpen1 =
        MakeAction(ActionManager1, "FileOpen1", "&Open", true, "Open|Opens an existing file");
    FileOpen1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    FileOpen1->setIcon(style->standardIcon(QStyle::SP_DialogOpenButton));
    FileSave = MakeAction(ActionManager1, "FileSave", "&Save", true, "Save file");
    FileSave->setIcon(style->standardIcon(QStyle::SP_DialogSaveButton));
    FileSaveAs1 = MakeAction(ActionManager1, "FileSaveAs1", "Save &As", true,
                             "Save As|Saves the active file with a new name");
    FileSaveAs1->setIcon(style->standardIcon(QStyle::SP_DriveFDIcon));
    FileClose = MakeAction(ActionManager1, "FileClose", "&Close", false);
    FileExit1 =
        MakeAction(ActionManager1, "FileExit1", "E&xit", true, "Exit|Quits the application");
    FileExit1->setIcon(style->standardIcon(QStyle::SP_DialogCloseButton));

    CaptureConnect = MakeAction(ActionManager1, "CaptureConnect", "&Connect", true);
    CaptureDisconnect = MakeAction(ActionManager1, "CaptureDisconnect", "&Disconnect", false);
    CaptureRun = MakeAction(ActionManager1, "CaptureRun", "&Run", false);
    CaptureStop = MakeAction(ActionManager1, "CaptureStop", "&Stop", false);
    // Separators are actions too, so they are made under ActionManager1 like the others and placed
    // by the addActions lists below.
    Action1 = MakeAction(ActionManager1, "Action1", "-", false);
    Action1->setSeparator(true);
    CaptureDisplay = MakeAction(ActionManager1, "CaptureDisplay", "D&isplay capture", false);
    Action2 = MakeAction(ActionManager1, "Action2", "-", false);
    Action2->setSeparator(true);
    CaptureUpload = MakeAction(ActionManager1, "CaptureUpload", "&Upload", true);
    Action4 = MakeAction(ActionManager1, "Action4", "-", false);
    Action4->setSeparator(true);
    CaptureMeasurements = MakeAction(ActionManager1, "CaptureMeasurements", "&Measurements", true);
    CaptureSpectrum = MakeAction(ActionManager1, "CaptureSpectrum", "S&pectrum", true);
    CaptureSpectrum->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    CaptureViewer = MakeAction(ActionManager1, "CaptureViewer", "Record &Viewer", true);
    CaptureViewer->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));

    GenDownload540 = MakeAction(ActionManager1, "GenDownload540", "&Download (WG540)", true);
    actPortSetup = MakeAction(ActionManager1, "actPortSetup", "&Port setup", true);
    HelpAbout = MakeAction(ActionManager1, "HelpAbout", "&About", true);

    // Menus are filled in the order of the lists, so the position of an action in a list is its
    // position in the menu.
    QMenu* fileMenu = mnMain->addMenu("&File");
    fileMenu->addActions({FileNew, FileOpen1, FileSave, FileSaveAs1, FileClose, FileExit1});
    QMenu* captureMenu = mnMain->addMenu("&Capture");
    captureMenu->addActions({CaptureConnect, CaptureDisconnect, CaptureRun, CaptureStop, Action1,
                             CaptureDisplay, Action2, CaptureUpload});
    // Built between the two addActions calls, so anything it adds to captureMenu comes after
    // Upload and before the Action4 separator.
    StreamRecording = new StreamRecordActions(*this, ActionManager1, *captureMenu);
    captureMenu->addActions({Action4, CaptureMeasurements, CaptureSpectrum, CaptureViewer});
    mnMain->addMenu("&Generator")->addAction(GenDownload540);
    QMenu* optionsMenu = mnMain->addMenu("&Options");
    optionsMenu->addAction(actPortSetup);
    // The window keeps this pointer; its destructor deletes the dialog before the device session
    // shuts down.
    RemoteControl = new RemoteControlDialog(*this);
    // Made by the menu rather than under ActionManager1, so this action is not among those
    // collected for the window below.
    QAction* remoteControl = optionsMenu->addAction("&Remote Control...");
    remoteControl->setObjectName("actRemoteControl");
    // Triggering only shows the dialog, so it is not modal and the same instance is reused each
    // time.
    connect(remoteControl, &QAction::triggered, RemoteControl, &QWidget::show);
    mnMain->addMenu("&Help")->addAction(HelpAbout);
    // Shortcuts work while the menu is closed.
    addActions(ActionManager1->findChildren<QAction*>());
    // Created after the actions were collected above, so any action it makes is not among those
    // just added to the window; it receives the file menu and the Exit action.
    new PictureActions(*this, *fileMenu, FileExit1);
}

void TOrdelscope::BuildPanel() {
    // The readout row under the plot; start-up places it on the legend boxes.
    const QFont legendFont = PanelFont(12, true);
    // Generic over the label type, so it returns a QLabel or a MouseImage as passed in and the
    // result can be stored in fields of either type; the labels get no position here.
    auto legendLabel = [&](auto* label, const char* name, const QString& caption,
                           const QColor& background) {
        // Parenting to the window makes the window own and delete each label.
        label->setParent(this);
        label->setObjectName(QString::fromLatin1(name));
        label->setText(caption);
        label->setFont(legendFont);
        SetColours(label, Black, background);
        return label;
    };
    lbCh1 = legendLabel(new QLabel, "lbCh1", "Ch1:", Ch1Yellow);
    lbCh1Sen = legendLabel(new MouseImage, "lbCh1Sen", {}, Ch1Yellow);
    lbCh1CplCurr = legendLabel(new QLabel, "lbCh1CplCurr", {}, Ch1Yellow);
    lbCh2 = legendLabel(new QLabel, "lbCh2", "Ch2:", Ch2Aqua);
    lbCh2Sen = legendLabel(new MouseImage, "lbCh2Sen", {}, Ch2Aqua);
    lbCh2CplCurr = legendLabel(new QLabel, "lbCh2CplCurr", {}, Ch2Aqua);
    lbTB = legendLabel(new QLabel, "lbTB", "T:", TimebaseGreen);
    lbTimebase = legendLabel(new MouseImage, "lbTimebase", {}, TimebaseGreen);
    lbTrigModeCurr = legendLabel(new MouseImage, "lbTrigModeCurr", {}, TriggerPink);
    lbSrc = legendLabel(new QLabel, "lbSrc", "Src:", TriggerPink);
    lbTrigSrcCurr = legendLabel(new MouseImage, "lbTrigSrcCurr", {}, TriggerPink);
    lbTL = legendLabel(new QLabel, "lbTL", "TL:", TriggerPink);
    // Placed at the origin with only its size fixed, like the other readouts of this row that
    // start-up moves onto the legend boxes.
    edTrigLvlReadout = Place<QLineEdit>(this, "edTrigLvlReadout", {}, 0, 0, 45, 15);
    // Read-only, unlike edHPosReadout above the plot, which is left editable.
    edTrigLvlReadout->setReadOnly(true);
    edTrigLvlReadout->setFont(PanelFont(10, true));
    edTrigLvlReadout->setFrame(false);
    edTrigLvlReadout->setTextMargins(0, 0, 0, 0);
    // White behind black text, so the trigger-level value stands apart from the pink labels beside
    // it.
    SetColours(edTrigLvlReadout, Black, QColor(0xFF, 0xFF, 0xFF));
    lbTrigLvlUnit = legendLabel(new QLabel, "lbTrigLvlUnit", "mV", TriggerPink);

    // Above the plot: cursor readouts, HPos readout and the run state.
    const QFont cursorFont = PanelFont(15, true);
    // Each cursor readout starts at the origin, 16 high, with its own width: 150 for dT and 60 for
    // each dV.
    auto cursorLabel = [&](const char* name, const QString& caption, const QColor& colour,
                           int width) {
        auto* label = Place<MouseImage>(this, name, caption, 0, 0, width, 16);
        label->setFont(cursorFont);
        SetColours(label, colour, DesktopBlack);
        return label;
    };
    lbdT = cursorLabel("lbdT", "dT", TimebaseGreen, 150);
    lbdV1 = cursorLabel("lbdV1", "dV1", Ch1Yellow, 60);
    lbdV2 = cursorLabel("lbdV2", "dV2", Ch2Aqua, 60);
    edHPosReadout = Place<QLineEdit>(this, "edHPosReadout", {}, 527, 51, 50, 16);
    edHPosReadout->setFont(PanelFont(11, true));
    edHPosReadout->setTextMargins(0, 0, 0, 0);
    // Starts as "Offline", magenta on black, beside the HPos readout.
    lbOscState = Place<QLabel>(this, "lbOscState", "Offline", 612, 53, 90, 13);
    lbOscState->setFont(PanelFont(11, true));
    SetColours(lbOscState, QColor(0xFF, 0x00, 0xFF), Black);

    // Qt stacks later siblings above earlier ones, so the groups built here lie over the legend
    // labels made before them where they overlap.
    BuildChannelGroup(1);
    BuildChannelGroup(2);
    BuildTimebaseGroup();
    BuildTriggerGroups();
    BuildRightColumn();

    // At y 536 and 97 high the log ends at 633, inside the window's 639; its width of 761 stops
    // short of the right column, which starts at x 768.
    Memo1 = Place<QPlainTextEdit>(this, "Memo1", {}, 0, 536, 761, 97);
    Memo1->setFont(PanelFont(11, true));
    SetColours(Memo1, QColor(0x00, 0x00, 0xFF));
    // A scroll bar that is always shown keeps the text width constant as lines are added.
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Each appended log line would otherwise enter the undo history of the text edit.
    Memo1->setUndoRedoEnabled(false);
}

// The two channel groups are mirror copies at x 2 and x 160, each 150 wide, so they end at 152 and
// 310 with the timebase group starting at 320.
void TOrdelscope::BuildChannelGroup(int channel) {
    const bool first = channel == 1;
    // Some controls of the two channels sit one pixel apart, so each position is chosen per
    // channel rather than shared.
    QGroupBox* group = MakeGroup(this, first ? "Ch1" : "Ch2", first ? "Ch 1" : "Ch 2",
                                 first ? 2 : 160, 420, 150, 117);
    (first ? Ch1 : Ch2) = group;

    // Channel 1 or 2 picks that channel's rows from the volts-per-div table.
    BuildScaleButtons(*this, group, VoltsPerDivButtonTable, channel);

    (first ? lbCh1Cpl : lbCh2Cpl) = InGroup<QLabel>(group, first ? "lbCh1Cpl" : "lbCh2Cpl",
                                                    "Couple", first ? 8 : 9, first ? 69 : 68);
    // The coupling box starts on "DC" and greyed out.
    QComboBox* coupling = InGroupCombo(group, first ? "cbCh1Cpl" : "cbCh2Cpl", 8, first ? 85 : 84,
                                       73, {"DC", "AC", "GND"});
    coupling->setEnabled(false);
    (first ? cbCh1Cpl : cbCh2Cpl) = coupling;
    (first ? btnCh1OnOff : btnCh2OnOff) =
        InGroup<QPushButton>(group, first ? "btnCh1OnOff" : "btnCh2OnOff", "OFF", first ? 91 : 92,
                             80, first ? 49 : 48, 25);
}

// At x 320 with width 553 the group ends at 873, inside the 876-pixel window; channel 0 selects
// the timebase rows of the table.
void TOrdelscope::BuildTimebaseGroup() {
    gbTimeBase = MakeGroup(this, "gbTimeBase", "TimeBase", 320, 420, 553, 68);
    BuildScaleButtons(*this, gbTimeBase, TimebaseButtonTable, 0);
}

void TOrdelscope::BuildTriggerGroups() {
    // Below the timebase group (420 + 68 = 488), this group ends at x 417, three pixels before the
    // trigger group starts at 420.
    RecLen = MakeGroup(this, "RecLen", "Record Length", 320, 490, 97, 47);
    // Each length doubles the one before, from 750 to 24000; SetRecordLengthItems replaces this
    // list later.
    cbRecordLength = InGroupCombo(RecLen, "cbRecordLength", 7, 18, 76,
                                  {"750", "1500", "3000", "6000", "12000", "24000"});

    gbTrigger = MakeGroup(this, "gbTrigger", "Trigger", 420, 490, 453, 47);
    lbTrigMode = InGroup<QLabel>(gbTrigger, "lbTrigMode", "Mode", 8, 22);
    // The captions of the trigger group are given no size, so InGroup sizes them from their text.
    lbTrigSlope = InGroup<QLabel>(gbTrigger, "lbTrigSlope", "Slope", 112, 22);
    lbTrigSource = InGroup<QLabel>(gbTrigger, "lbTrigSource", "Src", 210, 22);
    lbTrigPos = InGroup<QLabel>(gbTrigger, "lbTrigPos", "Pos", 299, 22);
    // The "%" sits at x 364, right after edTrigPos (324 + 39 = 363), as the unit of the trigger
    // position.
    Label1 = InGroup<QLabel>(gbTrigger, "Label1", "%", 364, 21);
    lbTrigSen = InGroup<QLabel>(gbTrigger, "lbTrigSen", "Sen", 382, 22);
    // The trigger boxes start on AUTO, Neg and Ch 1, their first items.
    cbTriggerMode =
        InGroupCombo(gbTrigger, "cbTriggerMode", 40, 18, 65, {"AUTO", "NORMAL", "SINGLE"});
    cbTriggerSlope = InGroupCombo(gbTrigger, "cbTriggerSlope", 145, 18, 60, {"Neg", "Pos"});
    cbTriggerSrc = InGroupCombo(gbTrigger, "cbTriggerSrc", 232, 18, 60, {"Ch 1", "Ch 2"});
    edTrigPos = InGroup<QLineEdit>(gbTrigger, "edTrigPos", {}, 324, 18, 39, 21);
    edTrigSen = InGroup<QLineEdit>(gbTrigger, "edTrigSen", {}, 406, 18, 41, 21);
}

void TOrdelscope::BuildRightColumn() {
    // Every group of the right-hand column starts at x 768 and is 105 wide, so all of them end at
    // 873.
    Capture = MakeGroup(this, "Capture", "Capture", 768, 30, 105, 49);
    btnRunStop = InGroup<QPushButton>(Capture, "btnRunStop", "Run", 8, 16, 89, 25);
    // The Run button starts greyed out.
    btnRunStop->setEnabled(false);

    Utilities = MakeGroup(this, "Utilities", "Utilities", 768, 80, 105, 177);
    Measurement = InGroup<QPushButton>(Utilities, "Measurement", "Measurement", 8, 16, 89, 25);
    btnSave = InGroup<QPushButton>(Utilities, "btnSave", "Save", 8, 56, 89, 25);
    btnRecall = InGroup<QPushButton>(Utilities, "btnRecall", "Recall", 8, 96, 89, 25);
    btnSettings = InGroup<QPushButton>(Utilities, "btnSettings", "Settings", 8, 136, 89, 25);
    // The Settings button starts greyed out.
    btnSettings->setEnabled(false);

    gbRecalls = MakeGroup(this, "gbRecalls", "Recalls", 768, 280, 105, 137);
    // Pointers to the four fields let one loop build and store all the recall buttons in turn.
    QRadioButton** const recalls[4] = {&rbRecall0, &rbRecall1, &rbRecall2, &rbRecall3};
    for (int n = 0; n < 4; ++n) {
        // The names run from rbRecall0 to rbRecall3; the byte array outlives the call that reads
        // its constData.
        const QByteArray name = "rbRecall" + QByteArray::number(n);
        *recalls[n] =
            InGroup<QRadioButton>(gbRecalls, name.constData(), "N/A", 8, 20 + 20 * n, 90, 17);
        (*recalls[n])->setEnabled(false);
    }
    // The recall buttons sit at y 20, 40, 60 and 80, so this button follows at 100; as children of
    // one group the radio buttons exclude each other.
    btnDispCapture =
        InGroup<QPushButton>(gbRecalls, "btnDispCapture", "Display Capture", 8, 100, 89, 25);
    // Display Capture starts greyed out, like the four recall buttons above it.
    btnDispCapture->setEnabled(false);

    Device = MakeGroup(this, "Device", "Device", 768, 544, 105, 89);
    UnitModel = InGroup<QLabel>(Device, "UnitModel", "Model: ", 8, 16);
    // The two state labels reach the group's edge so that longer captions fit.
    UnitName = InGroup<QLabel>(Device, "UnitName", "N/A", 48, 16, 54, 13);
    // Starts as "Disconnected"; it ends at x 102 (32 + 70), the same as UnitName (48 + 54).
    UnitState = InGroup<QLabel>(Device, "UnitState", "Disconnected", 32, 35, 70, 16);
    // The 16-pixel indicator at x 9 ends at 25, just left of UnitState at 32.
    DeviceConnectionInd = InGroup<MouseImage>(Device, "DeviceConnectionInd", {}, 9, 35, 16, 16);
    btnConnect = InGroup<QPushButton>(Device, "btnConnect", "Connect", 8, 58, 89, 25);
}
