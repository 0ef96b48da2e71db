#pragma once
// The main window: the front panel around the 662 x 302 plot, the marker pictures, the log
// Memo1 and the menu bar, their bindings and what they show. Every control carries its design
// name as objectName. What a control does lives beside the window, named after it: the front
// panel's in PanelHandlers, the markers' and cursors' in MarkerHandlers, the file actions',
// recalls' and transfers' in RecallActions, the device's in the session. A handler is named
// control + event, save for the control families (volts/div and timebase buttons, cursor
// markers, step buttons), which are made and bound from their tables with one handler per family.
// Client area 876 x 639, not resizable.

#include <QMessageBox>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/WindowPort.h"
#include "session/Session.h"
#include "ui/MarkerHandlers.h"
#include "ui/PanelHandlers.h"

struct Program;
class Oscilloscope;
class Raster;
class Tserial_event;
class QtWindowPort;
class RecallActions;
class RemoteControlDialog;
class StreamRecordActions;
class TSelectBufferForm;
class TMeasurementsWindow;
class TSpectrumWindow;
class TViewerWindow;
class RecordHistory;
class MouseImage;
class TAboutBox;
class TfmPortSetup;
class QAction;
class QFileDialog;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QObject;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// A settings file given by its full path.
struct SettingsFileAt {
    std::string Path;
};

class TOrdelscope : public QWidget {
    Q_OBJECT
public:
    // Builds the window and runs FormCreate. The settings file "ordelLab.ini" is read from (and
    // at close written to) settingsFolder, normally the executable's folder.
    TOrdelscope(Program& program, const std::string& settingsFolder, QWidget* parent = nullptr);
    // The same with the settings file given by its path.
    TOrdelscope(Program& program, SettingsFileAt settingsFile, QWidget* parent = nullptr);
    // Ends the display thread and the serial engine; nothing is saved here (see FormClose).
    ~TOrdelscope() override;

    Program& Prog;
    // The device, the live scope and the threads that serve them.
    Session DeviceSession;
    SerialLink& Link;
    std::unique_ptr<QtWindowPort> Port;            // what the core asks of this window
    std::unique_ptr<Tserial_event>& SerialEngine;  // the session's engine (may be replaced)
    const std::string SettingsFile;

    // The dialogs made at program entry after this window; null until then.
    TAboutBox* AboutBox = nullptr;
    TfmPortSetup* fmPortSetup = nullptr;

    // Memo1 and the message box with the caption "Message" (UI thread).
    void AddLine(const QString& text);
    void AppendToLastLine(const QString& text);
    void ShowMessage(const QString& text);
    // Shows a message box; tests replace it so that nothing waits for a user.
    std::function<void(const QString& text)> MessageBox;
    // Asks with a message box and returns the button chosen. Unset, AskUser shows the box; tests
    // set it to answer instead, so that nothing waits for a user.
    QMessageBox::StandardButton Ask(QMessageBox::Icon icon, const QString& caption,
                                    const QString& text, QMessageBox::StandardButtons buttons);
    std::function<QMessageBox::StandardButton(QMessageBox::Icon icon, const QString& caption,
                                              const QString& text,
                                              QMessageBox::StandardButtons buttons)>
        AskUser;

    // The scope the panel works on (ShownScope).
    Oscilloscope& Shown() const;
    // RequestRedraw of ShownScope.
    void Redraw();

    // Window effects asked by the core (through Port, on the UI thread).
    // Shows the picture without copying it; the window keeps it while it is on screen.
    void ShowPlot(std::shared_ptr<const Raster> plot);
    // The picture PlotImage shows; null before the first.
    std::shared_ptr<const Raster> ShownPlot() const { return shownPlot_; }
    void MoveCursorMarker(CursorMarker marker, int edge);
    // Replaces the items of cbRecordLength and selects the first, running no handler.
    void SetRecordLengthItems(const QStringList& items);

    // The file dialogs of FileOpen1 and FileSaveAs1, made on first use.
    QFileDialog& FileOpen1Dialog();
    QFileDialog& FileSaveAs1Dialog();
    // Runs a file dialog and gives the path chosen, "" when the user cancels.
    QString ChosenFile(QFileDialog& dialog);
    // Stands in for the file dialogs when set (tests), so that nothing waits for a user.
    std::function<QString(QFileDialog& dialog)> ChooseFile;

    // The Measurements window: built on first use and kept; null until then.
    TMeasurementsWindow* MeasurementsWindow = nullptr;
    // The Spectrum window: built on first use and kept; null until then.
    TSpectrumWindow* SpectrumWindow = nullptr;
    // Every record taken into the live scope, as much as the settings file's [History] MemoryMB
    // allows, kept whether the Record Viewer is open or not.
    std::unique_ptr<RecordHistory> History;
    // The Record Viewer: built on first use and kept; null until then.
    TViewerWindow* ViewerWindow = nullptr;

    // The upload's buffer choice: built by the first Upload and kept; null until then.
    TSelectBufferForm* SelectBufferForm = nullptr;

    // Readout refreshes: bring one part of the panel up to date from ShownScope.
    void RefreshVsen();
    void RefreshPosMarkers();
    void RefreshCpl();
    void RefreshTimebase();
    void RefreshHPos();
    void RefreshTrigMode();
    void RefreshTrigSlope();
    void RefreshTrigSrc();
    void RefreshTrigLvl();
    void RefreshTrigPos();
    void RefreshTrigSen();
    void RefreshTimeCursors();
    void RefreshVoltCursors();
    // The trigger-point marker, or the arrow that stands for it off the plot (part of the
    // HPos and trigger-position refreshes).
    void RefreshTrigPoint();

    // Connection and run states of the window.
    void ShowConnected();
    void ShowDisconnected();
    void ShowRunState();
    void RefreshAll();
    // The live scope was put on screen from another thread: the recall controls as Run leaves
    // them, unless a recall has been shown since.
    void LeaveRecallView();

    // Main menu and its actions.
    QMenuBar* mnMain;
    QObject* ActionManager1;
    QAction *FileNew, *FileOpen1, *FileSave, *FileSaveAs1, *FileClose, *FileExit1;
    QAction *CaptureConnect, *CaptureDisconnect, *CaptureRun, *CaptureStop, *Action1,
        *CaptureDisplay, *Action2, *CaptureUpload, *Action4, *CaptureMeasurements, *CaptureSpectrum,
        *CaptureViewer;
    QAction *GenDownload540, *actPortSetup, *HelpAbout;
    StreamRecordActions* StreamRecording;  // Record Stream... and Stop Recording
    RemoteControlDialog* RemoteControl = nullptr;  // Options > Remote Control...

    // Readout row on the legend boxes under the plot.
    QLabel *lbCh1, *lbCh2, *lbTB, *lbSrc, *lbTL, *lbTrigLvlUnit;
    MouseImage *lbCh1Sen, *lbCh2Sen, *lbTimebase, *lbTrigModeCurr, *lbTrigSrcCurr;
    QLabel *lbCh1CplCurr, *lbCh2CplCurr;
    QLineEdit* edTrigLvlReadout;

    // Above the plot.
    MouseImage *lbdT, *lbdV1, *lbdV2;
    QLineEdit* edHPosReadout;
    QLabel* lbOscState;

    // Channel groups. The volts/div buttons are made from VoltsPerDivButtonTable.
    QGroupBox *Ch1, *Ch2;
    QRadioButton *rbCh1_10mV, *rbCh1_01V, *rbCh1_1V, *rbCh1_20mV, *rbCh1_02V, *rbCh1_2V,
        *rbCh1_50mV, *rbCh1_05V, *rbCh1_5V;
    QRadioButton *rbCh2_10mV, *rbCh2_01V, *rbCh2_1V, *rbCh2_20mV, *rbCh2_02V, *rbCh2_2V,
        *rbCh2_50mV, *rbCh2_05V, *rbCh2_5V;
    QLabel *lbCh1Cpl, *lbCh2Cpl;
    QComboBox *cbCh1Cpl, *cbCh2Cpl;
    QPushButton *btnCh1OnOff, *btnCh2OnOff;

    // Timebase group; its buttons are made from TimebaseButtonTable.
    QGroupBox* gbTimeBase;
    QRadioButton *rbTB01us, *rbTB02us, *rbTB05us, *rbTB1us, *rbTB2us, *rbTB5us, *rbTB10us,
        *rbTB20us, *rbTB50us, *rbTB01ms, *rbTB02ms, *rbTB05ms, *rbTB1ms, *rbTB2ms, *rbTB5ms,
        *rbTB10ms, *rbTB20ms, *rbTB50ms, *rbTB01s, *rbTB02s, *rbTB05s, *rbTB1s, *rbTB2s, *rbTB5s,
        *rbTB10s, *rbTB20s, *rbTB50s, *rbTB1min, *rbTB2min, *rbTB5min, *rbTB10min, *rbTB20min,
        *rbTBcustom;

    // Record length and trigger groups.
    QGroupBox* RecLen;
    QComboBox* cbRecordLength;
    QGroupBox* gbTrigger;
    QLabel *lbTrigMode, *lbTrigSlope, *lbTrigSource, *lbTrigPos, *Label1, *lbTrigSen;
    QComboBox *cbTriggerMode, *cbTriggerSlope, *cbTriggerSrc;
    QLineEdit *edTrigPos, *edTrigSen;

    // Right-hand column.
    QGroupBox* Capture;
    QPushButton* btnRunStop;
    QGroupBox* Utilities;
    QPushButton *Measurement, *btnSave, *btnRecall, *btnSettings;
    QGroupBox* gbRecalls;
    QRadioButton *rbRecall0, *rbRecall1, *rbRecall2, *rbRecall3;
    QPushButton* btnDispCapture;
    QGroupBox* Device;
    QLabel *UnitModel, *UnitName, *UnitState;
    MouseImage* DeviceConnectionInd;
    QPushButton* btnConnect;

    QPlainTextEdit* Memo1;

    // Pictures made at start-up, in the order they are created. The step buttons are made from
    // StepButtonTable, the cursor markers from CursorMarkerTable.
    MouseImage* PlotImage = nullptr;
    MouseImage *Ch1Pos = nullptr, *Ch1PosUp = nullptr, *Ch1PosDown = nullptr;
    MouseImage *Ch2Pos = nullptr, *Ch2PosUp = nullptr, *Ch2PosDown = nullptr;
    MouseImage *TrigLvlCh1 = nullptr, *TrigLvlCh2 = nullptr, *TrigLvlUp = nullptr,
               *TrigLvlDown = nullptr;
    MouseImage *PosSlope = nullptr, *NegSlope = nullptr, *TrigSlope = nullptr;
    MouseImage *HPosBar = nullptr, *HPosLeft = nullptr, *HPosRight = nullptr;
    MouseImage *dT = nullptr, *dV_1 = nullptr, *dV_2 = nullptr;
    MouseImage *CursorT1top = nullptr, *CursorT2top = nullptr, *CursorT1bottom = nullptr,
               *CursorT2bottom = nullptr;
    MouseImage *Ch1Vcursor1left = nullptr, *Ch1Vcursor2left = nullptr, *Ch1Vcursor1right = nullptr,
               *Ch1Vcursor2right = nullptr;
    MouseImage *Ch2Vcursor1left = nullptr, *Ch2Vcursor2left = nullptr, *Ch2Vcursor1right = nullptr,
               *Ch2Vcursor2right = nullptr;
    MouseImage *UnitStateConnected = nullptr, *UnitStateDisconnected = nullptr;
    MouseImage *TrigPos = nullptr, *TrigPoint = nullptr, *OutLeft = nullptr, *OutRight = nullptr;
    QPixmap HPosBarBitmap;

    // What the front panel's controls do.
    PanelHandlers Panel{*this};
    // What dragging, stepping and clicking the markers and cursors does; one drag at a time.
    MarkerHandlers Markers{*this};

public slots:
    // Start-up, shut-down and painting.
    void FormCreate();
    void FormClose();
    void FormPaint();
    void HelpAboutExecute();
    void actPortSetupExecute();

    // Connection and capture.
    void btnConnectClick();
    void btnRunStopClick();

    // Opens the file chosen in FileOpen1's dialog as a recall (RecallActions binds the rest of
    // the file actions, the recalls and the transfers).
    void FileOpen1Accept(const QString& fileName);

    // Opens the Measurements window (the Measurement button and the Capture menu).
    void MeasurementClick();
    // Opens the Spectrum window (Capture > Spectrum, Ctrl+F).
    void SpectrumClick();
    // Opens the Record Viewer (Capture > Record Viewer, Ctrl+H).
    void ViewerClick();

signals:
    // FormClose has finished: the program ends.
    void formClosed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Window layout (MainWindowLayout*.cpp), in the order start-up builds it.
    void BuildMenu();
    void BuildPanel();
    void BuildChannelGroup(int channel);
    void BuildTimebaseGroup();
    void BuildTriggerGroups();
    void BuildRightColumn();
    void BuildStrips();
    void PlaceReadoutRow();
    void BuildMarkerImages();
    void BuildStateImages();
    void BindHandlers();
    void BindMarkerHandlers();

    // Places a marker and notes the edges the renderer reads on other threads.
    void MoveTrigLvlMarker(MouseImage* marker, int top);
    void MoveTrigPointMarker(int left);

    QPixmap LeftStrip, TopStrip, BottomStrip, RightStrip;
    uint16_t hposBarWidth_ = 0;                // width of HPosBarBitmap last drawn
    std::shared_ptr<const Raster> shownPlot_;  // the pixels PlotImage shows
    QFileDialog* openDialog_ = nullptr;
    QFileDialog* saveAsDialog_ = nullptr;
    std::unique_ptr<RecallActions> recallActions_;  // the recall buttons as the session sees them
    bool closed_ = false;                           // FormClose has run
};
