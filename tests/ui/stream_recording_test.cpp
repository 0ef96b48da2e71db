// Capture > Record Stream... and Stop Recording in the window: a connection to a simulated
// scope recorded into the file chosen, the menu following the recording, and a file that
// cannot be made reported.

#include <QAction>
#include <QFileDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "core/ProgramVersion.h"
#include "files/IniFile.h"
#include "link/FrameIds.h"
#include "link/StreamFile.h"
#include "support/FileFixtures.h"
#include "support/StartedWindow.h"
#include "support/StreamFixtures.h"
#include "tools/simulator/DeviceSimulator.h"
#include "ui/StreamRecordActions.h"

namespace {

// QTRY_* waits poll with the event loop running and return as soon as their condition holds, so
// this bound only matters when something never comes; a passing run does not wait this long.
constexpr int Patience = 10000;  // ms; a safety net for what must arrive

// Each log line must equal the text entirely: the log is split on newlines and compared line by
// line, so a line carrying extra words before or after does not count.
bool LogHolds(const TOrdelscope& window, const QString& line) {
    return window.Memo1->toPlainText().split('\n').contains(line);
}

// The window beside a simulated scope whose port it has chosen, and the file to record into.
struct WindowBesideScope {
    // False when the simulated scope cannot start.
    bool Start() {
        // When the simulated scope fails, the window's port is left untouched and the caller
        // reports the device's LastError.
        if (!device.Start()) return false;
        started.program.SetPortName(device.PortPath());
        return true;
    }

    // Members initialise in declaration order: window binds to started, actions to window and path
    // to started's folder, so this order must stay.
    ordelsim::DeviceSimulator device{ordelsim::SimulatorOptions{}};
    StartedWindow started;
    TOrdelscope& window = *started;
    StreamRecordActions& actions = *window.StreamRecording;
    const QString path = QString::fromStdString(started.folder.File("bench.ors"));
};

}  // namespace

class StreamRecordingTest : public QObject {
    Q_OBJECT
private slots:
    void recordsAConnectionIntoTheFileChosen() {
        WindowBesideScope rig;
        QVERIFY2(rig.Start(), rig.device.LastError().c_str());
        // The five names bind to WindowBesideScope's members in their declaration order, so the
        // two must be kept in step.
        auto& [device, started, window, actions, path] = rig;
        QVERIFY(actions.CaptureRecordStream->isEnabled());
        QVERIFY(!actions.CaptureStopRecording->isEnabled());

        // The path is answered only for the dialog named RecordStreamDialog; any other dialog gets
        // an empty string.
        window.ChooseFile = [&](QFileDialog& dialog) {
            return dialog.objectName() == "RecordStreamDialog" ? path : QString();
        };
        actions.CaptureRecordStream->trigger();
        QVERIFY(LogHolds(window, "Recording the serial stream to " + path));
        QVERIFY(!actions.CaptureRecordStream->isEnabled());
        QVERIFY(actions.CaptureStopRecording->isEnabled());

        // First click connects; waiting for the model name "VS320" proves the identify exchange
        // has finished. The second click disconnects, sending the Disconnect frame counted below.
        QTest::mouseClick(window.btnConnect, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(window.UnitName->text(), QString("VS320"), Patience);
        QTest::mouseClick(window.btnConnect, Qt::LeftButton);
        // Recording stops only after the disconnect, so its frame is in the file.
        actions.CaptureStopRecording->trigger();
        QVERIFY(LogHolds(window, "Serial stream recorded in " + path));
        QVERIFY(actions.CaptureRecordStream->isEnabled());
        QVERIFY(!actions.CaptureStopRecording->isEnabled());

        StreamFile file;
        QVERIFY(LoadStreamFile(path.toStdString(), file));
        const IniFile text(file.Text);
        QCOMPARE(text.ReadString("Stream", "Program", ""),
                 std::string("ordelLab ") + ProgramVersion);
        QCOMPARE(text.ReadString("COMM", "Port", ""), device.PortPath());
        // Exactly one identify answer is received, and exactly one identify request and one
        // disconnect are sent, in this connection.
        const auto received = StreamBytes(path.toStdString(), StreamDirection::Received);
        QCOMPARE(CountFrames(received, FrameIds::IdentifyAnswer), 1);
        const auto sent = StreamBytes(path.toStdString(), StreamDirection::Sent);
        QCOMPARE(CountFrames(sent, FrameIds::IdentifyRequest), 1);
        QCOMPARE(CountFrames(sent, FrameIds::Disconnect), 1);
        // No message box was raised during the whole run.
        QVERIFY(started.messages.isEmpty());
    }

    void aWriteThatFailsStopsTheRecordingAndIsReportedAtOnce() {
        WindowBesideScope rig;
        QVERIFY2(rig.Start(), rig.device.LastError().c_str());
        auto& [device, started, window, actions, path] = rig;
        // Every dialog gets the path here.
        window.ChooseFile = [&](QFileDialog&) { return path; };
        actions.CaptureRecordStream->trigger();
        QVERIFY(actions.CaptureStopRecording->isEnabled());
        // The file's size right after recording starts is its header; the limit below leaves room
        // for only 200 more bytes.
        const size_t header = ReadWholeFile(path.toStdString()).size();
        {
            // The disk fills up soon after the connection begins.
            FileSizeLimit diskFull(header + 200);
            // The limit holds only inside this block; the connection's traffic runs past it, and
            // the wait ends once the failed write has raised a message.
            QTest::mouseClick(window.btnConnect, Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(!started.messages.isEmpty(), Patience);
        }
        // The reason follows the path in both the message box and the log line.
        const QString reason = " (File too large)";
        QCOMPARE(started.messages,
                 QStringList{"Unable to write to " + path + reason +
                             ". The stream recording has stopped; the file keeps what was "
                             "recorded before."});
        QVERIFY(LogHolds(window, "Stream recording stopped: unable to write to " + path + reason));
        // The menu state is polled, not read at once.
        QTRY_VERIFY_WITH_TIMEOUT(actions.CaptureRecordStream->isEnabled(), Patience);
        QVERIFY(!actions.CaptureStopRecording->isEnabled());
        QVERIFY(!window.Link.Recorder.Recording());

        StreamFile file;
        QVERIFY(LoadStreamFile(path.toStdString(), file));
        QVERIFY(file.Readable());
        // The file holds exactly header + 200 bytes: everything written up to the limit is kept.
        QCOMPARE(ReadWholeFile(path.toStdString()).size(), header + 200);
        // The connect button toggles, so this click ends the connection made above.
        QTest::mouseClick(window.btnConnect, Qt::LeftButton);
    }

    void aFileThatCannotBeMadeIsReported() {
        StartedWindow started;
        TOrdelscope& window = *started;
        // A folder that does not exist makes creating the file fail; no simulated scope is needed,
        // as the failure comes before any connection.
        window.ChooseFile = [](QFileDialog&) { return QString("/nonexistent/bench.ors"); };
        window.StreamRecording->CaptureRecordStream->trigger();
        QCOMPARE(started.messages,
                 QStringList{"Unable to record the stream: /nonexistent/bench.ors: No such file "
                             "or directory"});
        // After the failure both menu items keep their state from before the attempt.
        QVERIFY(window.StreamRecording->CaptureRecordStream->isEnabled());
        QVERIFY(!window.StreamRecording->CaptureStopRecording->isEnabled());
    }
};

// QTEST_MAIN creates the application and runs each private slot in turn; the moc include is needed
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(StreamRecordingTest)
#include "stream_recording_test.moc"
