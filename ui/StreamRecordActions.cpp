/*
 * Adds Record Stream and Stop Recording to the Capture menu. Record Stream asks for a file through
 * a save dialog that is made once, starts recording through the device session and reports the
 * result. Stop Recording ends the recording and reports where it went. ShowRecording keeps exactly
 * one of the two actions enabled, and the constructor reads the recorder's state so the actions
 * match a recording that is already running.
 */
#include "ui/StreamRecordActions.h"

#include <QAction>
#include <QFileDialog>
#include <QMenu>
#include <string>

#include "ui/OrdelscopeMain.h"
#include "ui/WidgetKit.h"

StreamRecordActions::StreamRecordActions(TOrdelscope& window, QObject* manager, QMenu& captureMenu)
    : QObject(manager), window_(window) {
    // The actions belong to `manager`, and this object is also its child.
    CaptureRecordStream = MakeAction(manager, "CaptureRecordStream", "R&ecord Stream...");
    CaptureStopRecording = MakeAction(manager, "CaptureStopRecording", "Stop Rec&ording");
    // A QAction marked as a separator draws as a divider line in the menu.
    QAction* separator = MakeAction(manager, "Action3", "-", false);
    separator->setSeparator(true);
    captureMenu.addActions({separator, CaptureRecordStream, CaptureStopRecording});
    connect(CaptureRecordStream, &QAction::triggered, this,
            &StreamRecordActions::CaptureRecordStreamExecute);
    connect(CaptureStopRecording, &QAction::triggered, this,
            &StreamRecordActions::CaptureStopRecordingExecute);
    ShowRecording(window_.Link.Recorder.Recording());
}

QFileDialog& StreamRecordActions::RecordStreamDialog() {
    if (dialog_ == nullptr)
        dialog_ = MakeSaveDialog(window_, "Record stream", "RecordStreamDialog", "ors",
                                 {"Stream file (*.ors)", "All files (*)"});
    return *dialog_;
}

void StreamRecordActions::CaptureRecordStreamExecute() {
    const QString path = window_.ChosenFile(RecordStreamDialog());
    if (!path.isEmpty()) StartRecording(path);
}

void StreamRecordActions::StartRecording(const QString& path) {
    std::string error;
    // On failure `error` carries the reason, which is shown in the message box; the actions keep
    // their state.
    if (!window_.DeviceSession.StartStreamRecording("ordelLab", path.toStdString(), error)) {
        window_.ShowMessage("Unable to record the stream: " + QString::fromStdString(error));
        return;
    }
    window_.AddLine("\nRecording the serial stream to " + path);
    ShowRecording(true);
}

void StreamRecordActions::CaptureStopRecordingExecute() {
    // The path is read before stopping, so both messages can name the file.
    const QString path = QString::fromStdString(window_.Link.Recorder.Path());
    if (window_.DeviceSession.StopStreamRecording())
        window_.AddLine("Serial stream recorded in " + path);
    else
        window_.ShowMessage("Unable to write to " + path);
    // Both actions return to the idle state even when the final write failed.
    ShowRecording(false);
}

// No message here: the failure has already been reported, and this only closes the file and resets
// the actions.
void StreamRecordActions::RecordingEnded() {
    window_.Link.Recorder.Stop();
    ShowRecording(false);
}

void StreamRecordActions::ShowRecording(bool recording) {
    CaptureRecordStream->setEnabled(!recording);
    CaptureStopRecording->setEnabled(recording);
}
