// Connecting to a device, run and stop, and the connected, disconnected and run states of
// the window.

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <mutex>

#include "app/Connection.h"
#include "core/Program.h"
#include "link/SerialEngine.h"
#include "model/Oscilloscope.h"
#include "ui/MouseImage.h"
#include "ui/OrdelscopeMain.h"
#include "ui/PortSetup.h"
#include "ui/WidgetKit.h"

namespace {

// The live scope's snapshot is taken under DisplayMutex: the I/O thread writes the buffer pairs
// there, and the display thread draws there.
void TakeLiveSnapshot(Program& program) {
    std::lock_guard lock(program.DisplayMutex);
    program.LiveScope->CaptureSnapshot();
}

// A port counts as chosen while the port setup dialog has an item of its list selected (without
// the dialog, while a port name is set).
bool PortChosen(const TOrdelscope& window) {
    if (window.fmPortSetup != nullptr) return window.fmPortSetup->cbPortList->currentIndex() >= 0;
    return !window.Prog.SelectedPortName().empty();
}

}  // namespace

void TOrdelscope::btnConnectClick() {
    if (Prog.Connected.load()) {
        // The engine is closed before the window shows the state, so that the state is not
        // taken for a report of a connection that is still running (see ShowDisconnected).
        DeviceSession.Disconnect();
        ShowDisconnected();
        return;
    }

    if (!PortChosen(*this)) {
        AddLine("\nPlease select a port");
        return;
    }
    // The log lines of the sequence appear at once; those of the identification answer, which
    // the I/O thread posts meanwhile, follow when this handler returns.
    const ConnectResult result = DeviceSession.Connect(
        [this](const std::string& line) { AddLine(QString::fromStdString(line)); });
    if (result == ConnectResult::Detected) ShowConnected();
}

void TOrdelscope::btnRunStopClick() {
    switch (Prog.LiveScope->GetRunState()) {
        case Stopped:
        case Offline:
            FileClose->setEnabled(false);
            btnDispCapture->setEnabled(false);
            CaptureDisplay->setEnabled(false);
            CaptureRun->setEnabled(false);
            CaptureStop->setEnabled(true);
            DeviceSession.Run();
            RefreshAll();
            break;
        case Running:
            DeviceSession.Stop();  // the display keeps the record readable at this moment
            CaptureRun->setEnabled(true);
            CaptureStop->setEnabled(false);
            break;
        case Disconnected:
            AddLine("\nPlease connect device first");
            break;
        default:
            break;
    }
    ShowRunState();
}

void TOrdelscope::ShowConnected() {
    Prog.Connected.store(true);
    UnitState->setText("Connected");
    btnConnect->setText("Disconnect");
    const bool scope = Prog.DeviceType.load() != 'G';
    btnRunStop->setEnabled(scope);
    CaptureRun->setEnabled(scope);
    CaptureConnect->setEnabled(false);
    CaptureDisconnect->setEnabled(true);
    CaptureStop->setEnabled(false);
    DeviceConnectionInd->setPixmap(UnitStateConnected->pixmap());
    btnDispCapture->setEnabled(false);
    CaptureDisplay->setEnabled(false);
    FileClose->setEnabled(false);
    DeviceSession.ShowLiveStopped();
    RefreshAll();
}

void TOrdelscope::ShowDisconnected() {
    // Reports of a closed port arrive after the fact. When the installed engine runs again (the
    // connect sequence replaced a silent engine and the retry found the device), the report is
    // of the connection that has gone and the window keeps its state.
    if (SerialEngine && SerialEngine->Running()) return;

    Prog.Connected.store(false);
    UnitState->setText("Disconnected");
    btnConnect->setText("Connect");
    btnRunStop->setEnabled(false);
    CaptureConnect->setEnabled(true);
    CaptureDisconnect->setEnabled(false);
    CaptureRun->setEnabled(false);
    CaptureStop->setEnabled(false);
    DeviceConnectionInd->setPixmap(UnitStateDisconnected->pixmap());
    UnitName->setText("N/A");
    DeviceSession.SetLiveDisconnected();
    Shown().ResetLimits();
    TakeLiveSnapshot(Prog);
    RefreshAll();
}

void TOrdelscope::ShowRunState() {
    const Oscilloscope& shown = Shown();
    switch (shown.GetRunState()) {
        case Stopped:
            lbOscState->setText("Stopped");
            SetColours(lbOscState, QColor(255, 0, 0), Qt::black);
            btnRunStop->setText("Run");
            break;
        case Running:
            lbOscState->setText("Running");
            SetColours(lbOscState, QColor(0, 255, 0), Qt::black);
            btnRunStop->setText("Stop");
            break;
        case Offline:
            lbOscState->setText(QString::fromStdString(shown.Title));
            SetColours(lbOscState, QColor(192, 192, 192), Qt::black);
            btnRunStop->setText("Run");
            break;
        default:
            lbOscState->setText("Disconnected");
            SetColours(lbOscState, QColor(255, 0, 255), Qt::black);
            btnRunStop->setText("Run");
            break;
    }
    // A SINGLE capture stops the live scope on its own: the menu then offers Run again, so that
    // its Stop item cannot start the acquisition.
    if (CaptureStop->isEnabled() && Prog.LiveScope != nullptr &&
        Prog.LiveScope->GetRunState() != Running) {
        CaptureStop->setEnabled(false);
        CaptureRun->setEnabled(true);
    }
}

void TOrdelscope::LeaveRecallView() {
    Recalls& recalls = DeviceSession.RecallFiles();
    if (recalls.ShownSlot() >= 0) return;
    recalls.UncheckCurrentRecall();
    recalls.EnableRecallActions(false);
}

void TOrdelscope::RefreshAll() {
    RefreshVsen();
    RefreshCpl();
    RefreshPosMarkers();
    RefreshTimebase();
    RefreshHPos();
    RefreshTrigMode();
    RefreshTrigSlope();
    RefreshTrigSrc();
    RefreshTrigLvl();
    RefreshTrigPos();
    RefreshTrigSen();
    RefreshTimeCursors();
    RefreshVoltCursors();
    ShowRunState();
    Redraw();
}
