// Capture upload, Display Capture and generator download from the main window, against the
// device simulator on a pseudo-terminal.

#include <QAction>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "link/FrameIds.h"
#include "link/SerialEngine.h"
#include "model/Oscilloscope.h"
#include "support/HexBytes.h"
#include "support/RecallFixtures.h"
#include "support/StartedWindow.h"
#include "tools/simulator/DeviceSimulator.h"
#include "ui/RecallActions.h"
#include "ui/SelectBufferForm.h"

namespace {

using namespace std::chrono_literals;

// Splits the whole log into lines; for an empty log, QString::split yields a single empty string,
// not an empty list.
QStringList MemoLines(const TOrdelscope& window) {
    return window.Memo1->toPlainText().split('\n');
}

// The last `count` lines of the log once the window has carried out what the core posted.
QStringList LastLines(const TOrdelscope& window, int count) {
    // Lets the window run the queued log appends the core has posted, so the lines just written
    // are in Memo1 before the log is read.
    QCoreApplication::processEvents();
    const QStringList lines = MemoLines(window);
    return lines.mid(lines.size() - count);
}

// The caller owns the returned simulator, and its port lives as long as it does; qFatal ends the
// whole test run if the simulator cannot start.
std::unique_ptr<ordelsim::DeviceSimulator> StartDevice(ordelsim::DeviceKind kind) {
    ordelsim::SimulatorOptions options;
    options.Device = kind;
    auto device = std::make_unique<ordelsim::DeviceSimulator>(options);
    if (!device->Start()) qFatal("simulator: %s", device->LastError().c_str());
    return device;
}

// Opens the serial engine of the window on the device, as a connection does.
bool OpenPortTo(StartedWindow& started, const ordelsim::DeviceSimulator& device) {
    // Any serial event other than OpenOk counts as a failed open.
    return started->SerialEngine->Open(device.PortPath()) == Tserial_event::OpenOk;
}

// Opens `path` as a recall through the Recall button.
void OpenRecall(StartedWindow& started, const std::string& path) {
    // Replaces the file dialog with a fixed answer; the path is captured by value, so the lambda
    // stays valid after the argument is gone.
    started->ChooseFile = [path](QFileDialog&) { return QString::fromStdString(path); };
    started->btnRecall->click();
    QCoreApplication::processEvents();
}

TSelectBufferForm& ShowSelectBufferForm(StartedWindow& started) {
    started->CaptureUpload->trigger();
    // The form is built on the first CaptureUpload trigger, so a missing form after that trigger
    // means the action did not build it.
    if (started->SelectBufferForm == nullptr) qFatal("no SelectBufferForm");
    return *started->SelectBufferForm;
}

}  // namespace

class UiTransfersTest : public QObject {
    Q_OBJECT
private slots:
    // The form is null until the first upload is asked for. Cancel hides it and writes nothing to
    // the log. Asking again reuses the same object, with the last radio choice kept.
    void theBufferChoiceIsBuiltOnceAndSurvivesCancel() {
        StartedWindow started;
        QCOMPARE(started->SelectBufferForm, nullptr);
        TSelectBufferForm& form = ShowSelectBufferForm(started);
        QVERIFY(form.isVisible());
        QCOMPARE(form.windowTitle(), QString("Select buffer"));
        QCOMPARE(form.pos(), QPoint(400, 300));
        QCOMPARE(form.size(), QSize(180, 220));
        // Equal minimum and maximum sizes mean the form cannot be resized.
        QCOMPARE(form.minimumSize(), form.maximumSize());
        QCOMPARE(form.gbSelectBuffer->geometry(), QRect(38, 20, 100, 110));
        QVERIFY(form.gbSelectBuffer->font().bold());
        QCOMPARE(form.rbBuffers3->text(), QString("Buffer 3"));
        QCOMPARE(form.rbBuffers3->geometry(), QRect(10, 80, 60, 17));
        QCOMPARE(form.btnSelectBufferOK->geometry(), QRect(23, 150, 60, 20));
        QCOMPARE(form.btnSelectBufferCancel->geometry(), QRect(93, 150, 60, 20));
        QVERIFY(form.rbBuffers0->isChecked());
        QCOMPARE(form.SelectedBuffer, uint8_t(0));

        QTest::mouseClick(form.rbBuffers2, Qt::LeftButton);
        QCOMPARE(form.SelectedBuffer, uint8_t(2));
        // Snapshot taken before Cancel, so the comparison below shows that Cancel logs nothing.
        const QString log = started->Memo1->toPlainText();
        QTest::mouseClick(form.btnSelectBufferCancel, Qt::LeftButton);
        QVERIFY(!form.isVisible());
        QCoreApplication::processEvents();
        QCOMPARE(started->Memo1->toPlainText(), log);

        // Comparing addresses proves the form is reused rather than built again.
        QCOMPARE(&ShowSelectBufferForm(started), &form);
        QVERIFY(form.isVisible());
        QVERIFY(form.rbBuffers2->isChecked());
        QCOMPARE(form.SelectedBuffer, uint8_t(2));
    }

    void anUploadReplacesTheRecallOnScreenAndCanBeSavedAndDisplayedAgain() {
        auto device = StartDevice(ordelsim::DeviceKind::Model3);
        StartedWindow started;
        started->show();
        QVERIFY(QTest::qWaitForWindowExposed(started.window.get()));
        QVERIFY(OpenPortTo(started, *device));
        const std::string recallPath = started.folder.File("recall.csv");
        // Puts a recall on screen first, so the test can check that an upload replaces it.
        WriteWaveform(recallPath, Ramp(720, 3), Ramp(720, 700, -1));
        OpenRecall(started, recallPath);
        QVERIFY(started->rbRecall0->isChecked());

        TSelectBufferForm& form = ShowSelectBufferForm(started);
        QTest::mouseClick(form.rbBuffers2, Qt::LeftButton);
        QTest::mouseClick(form.btnSelectBufferOK, Qt::LeftButton);  // returns with the answer
        QVERIFY(!form.isVisible());
        QCOMPARE(LastLines(*started, 3),
                 QStringList({"Buffer 2 Selected", "Sending upload request ...",
                              "Waveform upload successful"}));
        // The request the device received is compared byte for byte.
        QCOMPARE(HexText(device->LastFrameReceived(FrameIds::UploadRequest)),
                 std::string("16 06 00 02 00 00"));

        const Oscilloscope& live = *started.program.LiveScope;
        QCOMPARE(started.program.ShownScope.load(), &live);
        QCOMPARE(started->lbOscState->text(), QString("Upload [ 2 ]"));
        QVERIFY(!started->rbRecall0->isChecked());
        QVERIFY(!started->FileClose->isEnabled());
        QVERIFY(!started->btnDispCapture->isEnabled());
        const std::vector<uint8_t> answer = device->LastFrameSent(FrameIds::UploadAnswer);
        // Needs more than 10 bytes, which also keeps size() - 5 below from underflowing.
        QVERIFY(answer.size() > 10);
        // Compares every third display sample with every second answer byte from offset 6, times
        // 3. For a 25-byte answer, (25-5)/2 = 10 checks: DispBuf[0], [3] … [27] against answer[6],
        // [8] … [24], and the last index stays inside the frame.
        for (size_t k = 0; k < std::min<size_t>((answer.size() - 5) / 2, live.RecLen / 3); ++k)
            QCOMPARE(live.Ch[0].DispBuf[3 * k], Sample(3 * answer[6 + 2 * k]));
        // Kept as the reference for the save-and-reopen check and the Display Capture check below.
        const std::vector<Sample> uploaded = SamplesOf(live.Ch[0].DispBuf, live.RecLen);

        // Saved and opened again, the upload is a recall with the same samples.
        const std::string saved = started.folder.File("upload.csv");
        // The capture by reference is valid because saved outlives every use of ChooseFile in this
        // test.
        started->ChooseFile = [&](QFileDialog&) { return QString::fromStdString(saved); };
        started->FileSaveAs1->trigger();
        OpenRecall(started, saved);
        // The second recall slot takes the saved file's name.
        QCOMPARE(started->rbRecall1->text(), QString("upload.csv"));
        const Oscilloscope* recall = started.program.ShownScope.load();
        QCOMPARE(SamplesOf(recall->Ch[0].DispBuf, live.RecLen), uploaded);

        // Display Capture goes back to the uploaded record, now stopped.
        QTest::mouseClick(started->btnDispCapture, Qt::LeftButton);
        // Display Capture switches the shown scope back to the live one, the same object that
        // received the upload.
        QCOMPARE(started.program.ShownScope.load(), &live);
        QCOMPARE(started->lbOscState->text(), QString("Stopped"));
        QVERIFY(!started->rbRecall1->isChecked());
        QVERIFY(!started->btnDispCapture->isEnabled());
        QVERIFY(!started->CaptureDisplay->isEnabled());
        QCOMPARE(SamplesOf(live.Ch[0].DispBuf, live.RecLen), uploaded);
    }

    void withoutAPortTheUploadFailsAfterItsWait() {
        // The settings name a port that does not exist, so every transfer fails.
        StartedWindow started("[COMM]\nPort=/dev/ttyNONE\n");
        const QString state = started->lbOscState->text();
        TSelectBufferForm& form = ShowSelectBufferForm(started);
        // The OK click blocks until the upload gives up, so the elapsed time measures its wait.
        QElapsedTimer waited;
        waited.start();
        QTest::mouseClick(form.btnSelectBufferOK, Qt::LeftButton);
        QVERIFY(waited.elapsed() >= 5000);
        QCOMPARE(LastLines(*started, 4),
                 QStringList({"Buffer 0 Selected", "Sending upload request ...",
                              "/dev/ttyNONE not valid", "Waveform upload failed"}));
        // A failed upload leaves the live scope in the Offline run state.
        QCOMPARE(started.program.LiveScope->RunState, int16_t(Offline));
        QCOMPARE(started->lbOscState->text(), state);  // no refresh
    }

    void downloadSendsTheFirst256PointsOfTheWaveformOnScreen() {
        auto generator = StartDevice(ordelsim::DeviceKind::Generator);
        // With the bad port, a download logs the port error and reports that no bytes were sent.
        StartedWindow started("[COMM]\nPort=/dev/ttyNONE\n");
        started->GenDownload540->trigger();
        QCOMPARE(LastLines(*started, 3),
                 QStringList({"Sending data", "/dev/ttyNONE not valid", "0 bytes sent"}));

        // From here the engine is on the generator, so downloads reach it.
        QVERIFY(OpenPortTo(started, *generator));
        const std::string recallPath = started.folder.File("wave.csv");
        WriteWaveform(recallPath, Ramp(300, 300, 2), Ramp(300, 0));
        // The first pass keeps the live scope shown; the second opens a recall, so each pass
        // downloads whichever scope is on screen.
        const std::function<void()> shows[] = {[] {}, [&] { OpenRecall(started, recallPath); }};
        for (size_t i = 0; i < std::size(shows); ++i) {
            shows[i]();
            const Oscilloscope& shown = *started.program.ShownScope.load();
            std::vector<uint8_t> expected;
            // Each expected byte is the low 8 bits of one of the first 256 samples of CH1.
            for (size_t p = 0; p < 256; ++p) expected.push_back(shown.Ch[0].DispBuf[p] & 0xFF);

            // Only lines logged after this point are checked, so the earlier pass does not
            // interfere.
            const int logged = MemoLines(*started).size();
            started->GenDownload540->trigger();
            // Each pass adds one download frame, so pass i waits, for up to 10 s, until i + 1
            // frames have arrived.
            QVERIFY(generator->WaitFor(
                [&](const ordelsim::SimulatorStats& stats) {
                    return stats.FramesReceived[FrameIds::GeneratorDownload] == i + 1;
                },
                10s));
            QCOMPARE(generator->GeneratorWaveform(), expected);
            // The acknowledgement, logged from the I/O thread, may come before the count.
            QTRY_VERIFY(MemoLines(*started).mid(logged).contains("Data write successful"));
            QStringList lines = MemoLines(*started).mid(logged);
            // Removing the acknowledgement, whose position varies, leaves a fixed order to
            // compare.
            lines.removeOne("Data write successful");
            QCOMPARE(lines, QStringList({"Sending data", "270 bytes sent"}));
        }
    }
};

// QTEST_MAIN supplies main() and runs each private slot as a test; the moc include is needed
// because a Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(UiTransfersTest)
#include "ui_transfers_test.moc"
