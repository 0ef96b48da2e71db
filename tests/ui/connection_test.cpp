// Connecting the window to simulated devices over real pseudo-terminals: every model and the
// generator, a silent device, a device found by the retry, ports that do not open or are not
// chosen, run, stop and SINGLE, and the three ways a connection ends (Disconnect, the device's
// own request, the cable pulled while running).
//
// The connect handler blocks the UI thread in its waits; what the I/O thread posts meanwhile
// (identification lines, UnitName) is carried out afterwards, so the tests process events until
// the expected state arrives.

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

#include "link/Commands.h"
#include "link/SerialEngine.h"
#include "model/Oscilloscope.h"
#include "support/FileFixtures.h"
#include "support/HexBytes.h"
#include "support/RecallFixtures.h"
#include "support/StartedWindow.h"
#include "tools/simulator/DeviceSimulator.h"
#include "ui/PortSetup.h"

using namespace std::chrono_literals;
using ordelsim::DeviceKind;
using ordelsim::FaultMode;
using ordelsim::SimulatorStats;

Q_DECLARE_METATYPE(DeviceKind)

namespace {

constexpr int Patience = 10000;  // ms; a safety net for what must arrive

QStringList MemoLines(const TOrdelscope& window) {
    return window.Memo1->toPlainText().split('\n');
}

// Puts a mark into the log and gives the number of its lines: what follows is new.
qsizetype MarkLog(TOrdelscope& window) {
    window.AddLine("-- mark --");
    return MemoLines(window).size();
}

// The lines logged since the mark.
QStringList LinesSince(const TOrdelscope& window, qsizetype mark) {
    return MemoLines(window).mid(mark);
}

QColor TextColour(const QLabel* label) {
    return label->palette().color(QPalette::WindowText);
}

// A simulated device on its own pseudo-terminal and the window started beside it, with the
// device's port as the chosen one.
struct Bench {
    explicit Bench(DeviceKind kind, FaultMode fault = FaultMode::None,
                   std::function<void(ordelsim::SimulatorOptions&)> tune = {}) {
        ordelsim::SimulatorOptions options;
        options.Device = kind;
        options.Fault = fault;
        if (tune) tune(options);
        device = std::make_unique<ordelsim::DeviceSimulator>(options);
        started = std::make_unique<StartedWindow>();
        if (!device->Start()) qFatal("%s", device->LastError().c_str());
        port = QString::fromStdString(device->PortPath());
        program().SetPortName(device->PortPath());
        // Every byte the port takes from the program, in order.
        window().SerialEngine->SetWriteObserver([this](const uint8_t* bytes, size_t count) {
            std::lock_guard lock(writtenMutex);
            written.insert(written.end(), bytes, bytes + count);
        });
    }
    std::string Written() {
        std::lock_guard lock(writtenMutex);
        return HexText(written);
    }
    ~Bench() { started.reset(); }  // the window ends its port before the device goes

    TOrdelscope& window() const { return **started; }
    Program& program() const { return started->program; }
    Oscilloscope& live() const { return *program().LiveScope; }

    void Click(QPushButton* button) const {
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
    }

    std::unique_ptr<ordelsim::DeviceSimulator> device;
    std::unique_ptr<StartedWindow> started;
    QString port;
    std::mutex writtenMutex;
    std::vector<uint8_t> written;
};

bool DisconnectedState(const TOrdelscope& window) {
    return window.UnitState->text() == "Disconnected" && window.btnConnect->text() == "Connect" &&
           window.UnitName->text() == "N/A" && !window.btnRunStop->isEnabled() &&
           window.CaptureConnect->isEnabled() && !window.CaptureDisconnect->isEnabled() &&
           !window.CaptureRun->isEnabled() && !window.CaptureStop->isEnabled() &&
           window.lbOscState->text() == "Disconnected" &&
           TextColour(window.lbOscState) == QColor(255, 0, 255) && !window.Prog.Connected.load();
}

}  // namespace

class ConnectionTest : public QObject {
    Q_OBJECT
private slots:
    void connectsToEveryModelAndDisconnects_data() {
        QTest::addColumn<DeviceKind>("kind");
        QTest::addColumn<QString>("unitName");
        QTest::addColumn<QString>("modelLine");
        QTest::addColumn<bool>("canRun");
        const auto row = [](const char* name, DeviceKind kind, const char* unit, const char* model,
                            bool canRun) {
            QTest::newRow(name) << kind << QString(unit) << QString(model) << canRun;
        };
        row("model 2", DeviceKind::Model2, "VS210", "Device model: VS 210", true);
        row("model 3", DeviceKind::Model3, "VS320", "Device model: VS 320", true);
        row("model 4", DeviceKind::Model4, "VS430", "Device model: VS 430", true);
        row("generator", DeviceKind::Generator, "WG540", "Device model: WG 540", false);
    }

    void connectsToEveryModelAndDisconnects() {
        QFETCH(DeviceKind, kind);
        QFETCH(QString, unitName);
        QFETCH(QString, modelLine);
        QFETCH(bool, canRun);
        // A model 4 polls every millisecond here, and the program answers each poll at once,
        // also while it lets the device go: no answer may follow its disconnect command.
        Bench bench(kind, FaultMode::None, [](ordelsim::SimulatorOptions& options) {
            options.Model4PollInterval = std::chrono::milliseconds(1);
        });
        TOrdelscope& window = bench.window();
        bench.program().BaudRate = 57600;
        const qsizetype before = MarkLog(window);

        bench.Click(window.btnConnect);
        QTRY_COMPARE_WITH_TIMEOUT(window.UnitName->text(), unitName, Patience);
        QStringList expected = {"", "--- Opening " + bench.port + " with baudrate 57600 bps",
                                bench.port + " open successful", "Connecting ...",
                                "Device detected"};
        QCOMPARE(LinesSince(window, before).mid(0, expected.size()), expected);
        QVERIFY(LinesSince(window, before).contains(modelLine));
        QCOMPARE(window.UnitState->text(), QString("Connected"));
        QCOMPARE(window.btnConnect->text(), QString("Disconnect"));
        QCOMPARE(window.lbOscState->text(), QString("Stopped"));
        QCOMPARE(TextColour(window.lbOscState), QColor(255, 0, 0));
        QCOMPARE(window.btnRunStop->isEnabled(), canRun);
        QCOMPARE(window.CaptureRun->isEnabled(), canRun);
        QVERIFY(!window.CaptureConnect->isEnabled());
        QVERIFY(window.CaptureDisconnect->isEnabled());
        QVERIFY(!window.CaptureStop->isEnabled());
        QVERIFY(bench.program().Connected.load());
        QCOMPARE(bench.live().RunState, int16_t(Stopped));
        if (kind == DeviceKind::Model4) {
            // Its configuration frame sets the model's limits, and the program answers it with
            // its settings before the disconnect command goes.
            QTRY_COMPARE_WITH_TIMEOUT(bench.live().DeviceModel, int16_t(4), Patience);
            QTRY_VERIFY_WITH_TIMEOUT(
                QString::fromStdString(bench.Written()).contains("00 FE C0 1E 00 22"), Patience);
        }

        bench.Click(window.btnConnect);
        // The port has taken the disconnect command as the last bytes before it closed.
        QVERIFY(QString::fromStdString(bench.Written()).endsWith("00 FE E9 04 00 FF"));
        QVERIFY(!window.SerialEngine->Running());
        QTRY_VERIFY_WITH_TIMEOUT(MemoLines(window).contains("Serial port closed"), Patience);
        QVERIFY(DisconnectedState(window));
        QVERIFY(!window.SerialEngine->Running());
        const Oscilloscope defaults(LiveBufferCapacity);
        const Oscilloscope& shown = window.Shown();
        QCOMPARE(shown.DeviceModel, int16_t(0));
        QCOMPARE(shown.VsenMax, defaults.VsenMax);
        QCOMPARE(shown.VsenMin, defaults.VsenMin);
        QCOMPARE(shown.TimebaseMax, defaults.TimebaseMax);
        QCOMPARE(shown.TimebaseMin, defaults.TimebaseMin);
        QCOMPARE(shown.TrigSenMax, defaults.TrigSenMax);
        QCOMPARE(shown.RecLenMax, defaults.RecLenMax);
        QCOMPARE(shown.RecLenMin, defaults.RecLenMin);
    }

    void model4ConfigurationInTheWindow_data() {
        QTest::addColumn<int>("channelCode");
        QTest::addColumn<bool>("ch2Enabled");
        // The device's capability bits: channel 1's controls always, channel 2's only when it
        // sends both channels.
        QTest::newRow("one channel") << 1 << false;
        QTest::newRow("two channels") << 2 << true;
    }

    void model4ConfigurationInTheWindow() {
        QFETCH(int, channelCode);
        QFETCH(bool, ch2Enabled);
        Bench bench(DeviceKind::Model4, FaultMode::None, [&](ordelsim::SimulatorOptions& options) {
            options.Model4ChannelCode = static_cast<uint8_t>(channelCode);
            options.Model4PollInterval = std::chrono::hours(1);  // no polls to answer
        });
        TOrdelscope& window = bench.window();
        const QStringList lengths{"768", "1536", "3072"};

        bench.Click(window.btnConnect);
        QTRY_VERIFY_WITH_TIMEOUT(MemoLines(window).contains("Configuration successful"), Patience);
        QTRY_COMPARE_WITH_TIMEOUT(window.cbRecordLength->count(), int(lengths.size()), Patience);
        QTest::qWait(200);  // a frame the combo box would send comes in meanwhile
        QStringList items;
        for (int i = 0; i < window.cbRecordLength->count(); ++i)
            items << window.cbRecordLength->itemText(i);
        QCOMPARE(items, lengths);
        QCOMPARE(window.cbRecordLength->currentIndex(), 0);
        QCOMPARE(window.cbRecordLength->currentText(), QString("768"));
        QVERIFY(window.Ch1->isEnabled());
        QCOMPARE(window.Ch2->isEnabled(), ch2Enabled);
        QCOMPARE(bench.live().RecLen, 768u);
        // The configuration answers with the settings once: selecting the first length sends
        // nothing more.
        QCOMPARE(QString::fromStdString(bench.Written()).count("00 FE C0 1E 00 22"), 1);
        QTRY_COMPARE_WITH_TIMEOUT(bench.device->Stats().FramesReceived[0xC0], uint64_t(1),
                                  Patience);

        bench.Click(window.btnConnect);
        QTRY_VERIFY_WITH_TIMEOUT(DisconnectedState(window), Patience);
        QVERIFY(window.Ch1->isEnabled());
        QVERIFY(window.Ch2->isEnabled());
    }

    void silentDeviceIsRetriedThenGivenUp() {
        Bench bench(DeviceKind::Model3, FaultMode::Silent);
        TOrdelscope& window = bench.window();
        const qsizetype before = MarkLog(window);

        bench.Click(window.btnConnect);
        const QStringList expected = {"",
                                      "--- Opening " + bench.port + " with baudrate " +
                                          QString::number(bench.program().BaudRate.load()) + " bps",
                                      bench.port + " open successful",
                                      "Connecting ...",
                                      "Re-trying ...",
                                      "*** No device detected ! ***",
                                      bench.port + " closed"};
        QCOMPARE(LinesSince(window, before).mid(0, expected.size()), expected);
        QVERIFY(!window.SerialEngine->IsOpen());
        QTRY_COMPARE_WITH_TIMEOUT(bench.device->Stats().FramesReceived[IdentifyRequestId],
                                  uint64_t(2), Patience);
        QTRY_VERIFY_WITH_TIMEOUT(DisconnectedState(window), Patience);
    }

    void deviceFoundByTheRetryKeepsTheWindowConnected() {
        Bench bench(DeviceKind::Model3, FaultMode::SecondIdentification);
        TOrdelscope& window = bench.window();

        bench.Click(window.btnConnect);
        QTRY_COMPARE_WITH_TIMEOUT(window.UnitName->text(), QString("VS320"), Patience);
        // The first engine's closing was reported meanwhile; it must not disconnect the second.
        QVERIFY(MemoLines(window).contains("Re-trying ..."));
        QVERIFY(MemoLines(window).contains("Serial port closed"));
        QCOMPARE(window.UnitState->text(), QString("Connected"));
        QVERIFY(bench.program().Connected.load());
        QVERIFY(window.SerialEngine->Running());
        QVERIFY(window.btnRunStop->isEnabled());
    }

    void portsThatCannotBeUsed() {
        StartedWindow started;
        TOrdelscope& window = *started;
        Program& program = started.program;

        // The rate the settings file gives by default, and a port that does not exist.
        program.SetPortName("COM9");
        program.BaudRate = 38400;
        qsizetype before = MarkLog(window);
        QTest::mouseClick(window.btnConnect, Qt::LeftButton);
        QCOMPARE(
            LinesSince(window, before),
            QStringList({"", "--- Opening COM9 with baudrate 38400 bps", "COM9 open FAILED !"}));
        QVERIFY(DisconnectedState(window));

        // No port chosen in the port setup dialog: nothing is opened.
        TempFolder noPorts;
        TfmPortSetup dialog(window, PortRoots{noPorts.Path(), noPorts.Path(), noPorts.Path()});
        window.fmPortSetup = &dialog;
        before = MarkLog(window);
        QTest::mouseClick(window.btnConnect, Qt::LeftButton);
        QCOMPARE(LinesSince(window, before), QStringList({"", "Please select a port"}));
        QVERIFY(!window.SerialEngine->IsOpen());
        window.fmPortSetup = nullptr;
    }

    void portChosenInThePortSetupDialogConnects() {
        TempFolder ports;
        const std::string link = ports.File("ttyV0");
        Bench bench(DeviceKind::Model2, FaultMode::None,
                    [&](ordelsim::SimulatorOptions& options) { options.LinkPath = link; });
        TOrdelscope& window = bench.window();
        TfmPortSetup dialog(window, PortRoots{ports.Path(), ports.Path(), ports.Path()});
        window.fmPortSetup = &dialog;
        QTest::mouseClick(dialog.btnPortScan, Qt::LeftButton);  // selects the first port found
        QCOMPARE(dialog.cbPortList->currentText(), QString::fromStdString(link));

        bench.Click(window.btnConnect);
        QTRY_COMPARE_WITH_TIMEOUT(window.UnitName->text(), QString("VS210"), Patience);
        window.fmPortSetup = nullptr;
    }

    void runStopAndSingle() {
        Bench bench(DeviceKind::Model3);
        TOrdelscope& window = bench.window();
        Oscilloscope& live = bench.live();

        // Run while disconnected (its button and action are disabled then; the handler is not).
        qsizetype before = MarkLog(window);
        window.btnRunStopClick();
        QCOMPARE(LinesSince(window, before), QStringList({"", "Please connect device first"}));
        QCOMPARE(live.RunState, int16_t(Disconnected));

        bench.Click(window.btnConnect);
        QTRY_COMPARE_WITH_TIMEOUT(window.UnitName->text(), QString("VS320"), Patience);

        bench.Click(window.btnRunStop);
        QCOMPARE(live.RunState, int16_t(Running));
        QCOMPARE(window.lbOscState->text(), QString("Running"));
        QCOMPARE(TextColour(window.lbOscState), QColor(0, 255, 0));
        QCOMPARE(window.btnRunStop->text(), QString("Stop"));
        QVERIFY(!window.CaptureRun->isEnabled());
        QVERIFY(window.CaptureStop->isEnabled());
        // Records arrive and flip the readable pair.
        const int16_t toggle = live.BufToggle;
        QTRY_VERIFY_WITH_TIMEOUT(live.BufToggle != toggle, Patience);

        window.CaptureStop->trigger();
        QCOMPARE(live.RunState, int16_t(Stopped));
        QCOMPARE(window.lbOscState->text(), QString("Stopped"));
        QCOMPARE(TextColour(window.lbOscState), QColor(255, 0, 0));
        QCOMPARE(window.btnRunStop->text(), QString("Run"));
        QVERIFY(window.CaptureRun->isEnabled());
        QVERIFY(!window.CaptureStop->isEnabled());

        // SINGLE: one record, then the scope stops on its own and the menu offers Run again.
        window.cbTriggerMode->setCurrentIndex(2);
        emit window.cbTriggerMode->activated(2);
        QVERIFY(bench.device->WaitFor(
            [](const SimulatorStats& stats) { return stats.Settings.TrigMode == 2; },
            std::chrono::milliseconds(Patience)));
        const int16_t beforeSingle = live.BufToggle;
        window.CaptureRun->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(live.RunState, int16_t(Stopped), Patience);
        QCOMPARE(live.BufToggle, int16_t(beforeSingle ? 0 : 1));  // one record was taken
        QTRY_COMPARE_WITH_TIMEOUT(window.lbOscState->text(), QString("Stopped"), Patience);
        QVERIFY(window.CaptureRun->isEnabled());
        QVERIFY(!window.CaptureStop->isEnabled());
        QCOMPARE(window.btnRunStop->text(), QString("Run"));
    }

    void connectingAndRunningLeaveTheRecallView() {
        Bench bench(DeviceKind::Model3);
        TOrdelscope& window = bench.window();
        TempFolder files;
        const std::string path = files.File("bench.csv");
        WriteWaveform(path, Ramp(750, 100), Ramp(750, 600, -1));
        const auto showRecall = [&] {
            window.rbRecall0->isEnabled() ? window.rbRecall0->click()
                                          : window.FileOpen1Accept(QString::fromStdString(path));
            QVERIFY(window.rbRecall0->isChecked());
            QVERIFY(&window.Shown() != &bench.live());
            QCOMPARE(window.lbOscState->text(), QString("bench.csv"));
            QVERIFY(window.FileClose->isEnabled());
        };
        const auto liveShownAgain = [&] {
            QCOMPARE(&window.Shown(), &bench.live());
            QVERIFY(!window.rbRecall0->isChecked());
            QVERIFY(window.rbRecall0->isEnabled());  // the recall stays open
            QVERIFY(!window.FileClose->isEnabled());
            QVERIFY(!window.btnDispCapture->isEnabled());
            QVERIFY(!window.CaptureDisplay->isEnabled());
        };

        showRecall();
        bench.Click(window.btnConnect);
        QTRY_COMPARE_WITH_TIMEOUT(window.UnitName->text(), QString("VS320"), Patience);
        liveShownAgain();
        QCOMPARE(window.lbOscState->text(), QString("Stopped"));

        showRecall();
        bench.Click(window.btnRunStop);
        liveShownAgain();
        QCOMPARE(window.lbOscState->text(), QString("Running"));
    }

    void deviceDisconnectRequestLeavesTheWindowDisconnected() {
        Bench bench(DeviceKind::Model3);
        TOrdelscope& window = bench.window();
        bench.Click(window.btnConnect);
        QTRY_COMPARE_WITH_TIMEOUT(window.UnitName->text(), QString("VS320"), Patience);

        bench.device->SendDisconnectRequest();
        QTRY_VERIFY_WITH_TIMEOUT(MemoLines(window).contains("Serial port closed"), Patience);
        QVERIFY(MemoLines(window).contains("Disconnect request received"));
        QVERIFY(DisconnectedState(window));
        QVERIFY(!window.SerialEngine->Running());
    }

    void cablePulledWhileRunningLeavesTheWindowDisconnected() {
        Bench bench(DeviceKind::Model3, FaultMode::HangUp,
                    [](ordelsim::SimulatorOptions& options) { options.HangUpAfterRecords = 30; });
        TOrdelscope& window = bench.window();
        bench.Click(window.btnConnect);
        QTRY_COMPARE_WITH_TIMEOUT(window.UnitName->text(), QString("VS320"), Patience);
        bench.Click(window.btnRunStop);
        QCOMPARE(window.lbOscState->text(), QString("Running"));

        QTRY_VERIFY_WITH_TIMEOUT(MemoLines(window).contains("Serial port closed"), Patience);
        QVERIFY(DisconnectedState(window));
        QCOMPARE(bench.live().RunState, int16_t(Disconnected));
        // The device counts its hang-up after the line has gone.
        QTRY_VERIFY_WITH_TIMEOUT(bench.device->Stats().HangUps >= 1, Patience);
    }
};

QTEST_MAIN(ConnectionTest)
#include "connection_test.moc"
