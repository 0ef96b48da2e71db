#pragma once
// Capture > "Record Stream..." and "Stop Recording": every byte between the program and the
// device, with its time, into a stream file that ordelsim-device --replay plays back.

#include <QObject>
#include <QString>

class QAction;
class QFileDialog;
class QMenu;
class TOrdelscope;

class StreamRecordActions : public QObject {
public:
    // Adds a separator and the two actions to `captureMenu`; the actions belong to `manager`.
    StreamRecordActions(TOrdelscope& window, QObject* manager, QMenu& captureMenu);

    QAction* CaptureRecordStream;   // "Record Stream...": asks for the file, then records
    QAction* CaptureStopRecording;  // "Stop Recording"

    // The save dialog of Record Stream, made on first use.
    QFileDialog& RecordStreamDialog();
    void CaptureRecordStreamExecute();
    // Starts recording into `path`; a file that cannot be made is reported in a message box.
    void StartRecording(const QString& path);
    void CaptureStopRecordingExecute();
    // A write failed and ended the recording (reported already): closes the file.
    void RecordingEnded();

private:
    void ShowRecording(bool recording);

    TOrdelscope& window_;
    QFileDialog* dialog_ = nullptr;
};
