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

constexpr int Patience = 10000;  // ms; a safety net for what must arrive

bool LogHolds(const TOrdelscope& window, const QString& line) {
    return window.Memo1->toPlainText().split('\n').contains(line);
}

}  // namespace

class StreamRecordingTest : public QObject {
    Q_OBJECT
private slots:
    void recordsAConnectionIntoTheFileChosen() {
        ordelsim::DeviceSimulator device(ordelsim::SimulatorOptions{});
        QVERIFY2(device.Start(), device.LastError().c_str());
        StartedWindow started;
        TOrdelscope& window = *started;
        started.program.SetPortName(device.PortPath());
        StreamRecordActions& actions = *window.StreamRecording;
        QVERIFY(actions.CaptureRecordStream->isEnabled());
        QVERIFY(!actions.CaptureStopRecording->isEnabled());

        const QString path = QString::fromStdString(started.folder.File("bench.ors"));
        window.ChooseFile = [&](QFileDialog& dialog) {
            return dialog.objectName() == "RecordStreamDialog" ? path : QString();
        };
        actions.CaptureRecordStream->trigger();
        QVERIFY(LogHolds(window, "Recording the serial stream to " + path));
        QVERIFY(!actions.CaptureRecordStream->isEnabled());
        QVERIFY(actions.CaptureStopRecording->isEnabled());

        QTest::mouseClick(window.btnConnect, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(window.UnitName->text(), QString("VS320"), Patience);
        QTest::mouseClick(window.btnConnect, Qt::LeftButton);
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
        const auto received = StreamBytes(path.toStdString(), StreamDirection::Received);
        QCOMPARE(CountFrames(received, FrameIds::IdentifyAnswer), 1);
        const auto sent = StreamBytes(path.toStdString(), StreamDirection::Sent);
        QCOMPARE(CountFrames(sent, FrameIds::IdentifyRequest), 1);
        QCOMPARE(CountFrames(sent, FrameIds::Disconnect), 1);
        QVERIFY(started.messages.isEmpty());
    }

    void aFileThatCannotBeMadeIsReported() {
        StartedWindow started;
        TOrdelscope& window = *started;
        window.ChooseFile = [](QFileDialog&) { return QString("/nonexistent/bench.ors"); };
        window.StreamRecording->CaptureRecordStream->trigger();
        QCOMPARE(started.messages,
                 QStringList{"Unable to record the stream: /nonexistent/bench.ors: No such file "
                             "or directory"});
        QVERIFY(window.StreamRecording->CaptureRecordStream->isEnabled());
        QVERIFY(!window.StreamRecording->CaptureStopRecording->isEnabled());
    }
};

QTEST_MAIN(StreamRecordingTest)
#include "stream_recording_test.moc"
