// The Measurements window against a simulated model-3 scope streaming a 2 kHz square (0 to 4 V,
// ringing after its edges) on channel 1 and a 5 kHz sine (0.5 V peak) on channel 2: it opens
// from the Measurement button and the Capture menu, shows plausible values that follow a volts/div
// change, starts its statistics again on a timebase change, and logs one parsable line per record.

#include <QAction>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QtTest>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/Program.h"
#include "core/RenderObserver.h"
#include "link/FrameIds.h"
#include "measure/MeasureLog.h"
#include "measure/MeasureWindowSettings.h"
#include "model/Oscilloscope.h"
#include "support/FileFixtures.h"
#include "support/StartedWindow.h"
#include "tools/simulator/DeviceSimulator.h"
#include "ui/MeasurementsWindow.h"

namespace {

constexpr int Patience = 10000;  // ms; a safety net for what must arrive

bool Number(const std::string& text) {
    try {
        size_t used = 0;
        std::stod(text, &used);
        return used == text.size();
    } catch (...) {
        return false;
    }
}

// Counts the records the program takes into the shown live scope, passing everything on to the
// plot observer it stands in front of until Stop.
class RecordCounter : public RenderObserver {
public:
    explicit RecordCounter(Program& program) : program_(program) {
        std::lock_guard lock(program_.DisplayMutex);
        next_ = program_.PlotObserver;
        program_.PlotObserver = this;
    }
    ~RecordCounter() override { Stop(); }
    void Stop() {
        std::lock_guard lock(program_.DisplayMutex);
        if (program_.PlotObserver == this) program_.PlotObserver = next_;
    }
    size_t Taken() const { return taken_; }

    void PlotDrawn(const Oscilloscope& scope) override { next_->PlotDrawn(scope); }
    void RecordTaken(const Oscilloscope& scope) override {
        ++taken_;
        next_->RecordTaken(scope);
    }

private:
    Program& program_;
    RenderObserver* next_ = nullptr;
    std::atomic<size_t> taken_ = 0;
};

}  // namespace

class MeasurementsWindowTest : public QObject {
    Q_OBJECT
private slots:
    void measuresTheSimulatorsSignals() {
        ordelsim::SimulatorOptions options;
        options.Device = ordelsim::DeviceKind::Model3;
        options.Channel1 = ordelsim::SignalKind::RingingSquare;
        options.Channel2 = ordelsim::SignalKind::Sine;
        ordelsim::DeviceSimulator device(options);
        QVERIFY2(device.Start(), device.LastError().c_str());
        StartedWindow started;
        TOrdelscope& window = *started;
        started.program.SetPortName(device.PortPath());
        const uint32_t unreportedLength = started.program.LiveScope->RecLen;
        QTest::mouseClick(window.btnConnect, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(started.program.Connected.load(), Patience);

        // The program has handled every frame the device sent so far: the device reports its
        // couplings (as they are) after them, and the program answers that report with its
        // settings once it has handled what came before it.
        const auto caughtUp = [&] {
            const auto answers = [&] {
                return device.Stats().FramesReceived[FrameIds::CouplingChange];
            };
            const uint64_t answered = answers();
            device.ChangeCoupling(1, device.Stats().Settings.Cpl[0]);
            QTRY_VERIFY_WITH_TIMEOUT(answers() > answered, Patience);
        };
        // A model-3 device reports its own settings after each identification (0.2 V/div and 2
        // V/div, as the program starts with); once the program has them, it has the device's
        // record length. A panel click before that would be lost. On a busy machine the
        // program may have asked twice: once the device has the first answer, every request
        // has reached it, and once the program has the second, every answer has reached it.
        caughtUp();
        caughtUp();
        QVERIFY(started.program.LiveScope->Ch[0].Vsen == 9 &&
                started.program.LiveScope->Ch[1].Vsen == 6 &&
                started.program.LiveScope->RecLen != unreportedLength);
        // Run first: the panel then sets the live scope, which it shows from now on.
        QTest::mouseClick(window.btnRunStop, Qt::LeftButton);
        QCOMPARE(started.program.ShownScope.load(), started.program.LiveScope);
        window.rbTB02ms->click();
        window.rbCh1_1V->click();
        window.rbCh2_01V->click();
        QVERIFY(started.program.LiveScope->Timebase == 23 &&
                started.program.LiveScope->Ch[0].Vsen == 7 &&
                started.program.LiveScope->Ch[1].Vsen == 10);

        QVERIFY(window.Measurement->isEnabled());
        QTest::mouseClick(window.Measurement, Qt::LeftButton);
        TMeasurementsWindow* measurements = window.MeasurementsWindow;
        QVERIFY(measurements != nullptr);
        QVERIFY(measurements->isVisible());
        QCOMPARE(measurements->windowTitle(), QString("Measurements"));

        const auto count = [&](int ch, Measurement kind) {
            return measurements->Statistics().Of(ch, kind).Count;
        };
        // Records the device took before it had the panel's settings are still on their way
        // when the panel changes. Once the device has them and the program has caught up with
        // it, Reset leaves them all out, however late they reach the window: it keeps no more
        // records than the program took since.
        const Oscilloscope& live = *started.program.LiveScope;
        const auto settle = [&] {
            QTRY_VERIFY_WITH_TIMEOUT(device.Stats().Settings.Timebase == live.Timebase &&
                                         device.Stats().Settings.Vsen[0] == live.Ch[0].Vsen &&
                                         device.Stats().Settings.Vsen[1] == live.Ch[1].Vsen,
                                     Patience);
            caughtUp();
            RecordCounter records(started.program);
            QTest::mouseClick(measurements->btnReset, Qt::LeftButton);
            QVERIFY(count(1, Measurement::Frequency) <= records.Taken());
        };
        const auto mean = [&](int ch, Measurement kind) {
            return measurements->Statistics().Of(ch, kind).Mean;
        };
        const auto cell = [&](int ch, Measurement kind) {
            return measurements->Table
                ->item(int(kind),
                       TMeasurementsWindow::ColumnOf(ch, TMeasurementsWindow::ValueColumn))
                ->text();
        };
        // The square's 4 V: with its ringing it spans -1 to 5 V, 60 of the device's 255 counts
        // at 1 V/div and 30 at 2 V/div around the middle of its range, so nothing is clipped.
        const auto fourVolts = [&] {
            const std::optional<ChannelMeasurements>& channel =
                measurements->Last().Values.Channels[0];
            return channel.has_value() && !channel->Clipped &&
                   std::abs(mean(1, Measurement::Amplitude) - 4) < 0.3;
        };
        settle();
        QTRY_VERIFY_WITH_TIMEOUT(
            count(1, Measurement::Frequency) >= 8 && count(2, Measurement::Frequency) >= 8,
            Patience);
        QVERIFY2(std::abs(mean(1, Measurement::Frequency) - 2000) < 100,
                 qPrintable(cell(1, Measurement::Frequency)));
        QVERIFY2(std::abs(mean(2, Measurement::Frequency) - 5000) < 250,
                 qPrintable(cell(2, Measurement::Frequency)));
        QVERIFY2(fourVolts(), qPrintable(cell(1, Measurement::Amplitude)));
        QVERIFY2(std::abs(mean(2, Measurement::PeakToPeak) - 1) < 0.15,
                 qPrintable(cell(2, Measurement::PeakToPeak)));
        QTRY_VERIFY_WITH_TIMEOUT(cell(1, Measurement::Frequency).endsWith(" KHz"), Patience);
        QVERIFY(cell(2, Measurement::AcRms).endsWith(" mV"));  // 0.35 V

        // The spectrum figures of the whole record have rows of their own, with the same
        // statistics: the sine's frequency, read between bins and by the sine fit, its
        // distortion in decibels and its bits.
        QTRY_VERIFY_WITH_TIMEOUT(count(2, Measurement::FitEnob) >= 8, Patience);
        QVERIFY2(std::abs(mean(2, Measurement::FundamentalFrequency) - 5000) < 25,
                 qPrintable(cell(2, Measurement::FundamentalFrequency)));
        QVERIFY2(std::abs(mean(2, Measurement::FitFrequency) - 5000) < 5,
                 qPrintable(cell(2, Measurement::FitFrequency)));
        QVERIFY2(std::abs(mean(2, Measurement::FitAmplitude) - 0.5) < 0.02,
                 qPrintable(cell(2, Measurement::FitAmplitude)));
        QVERIFY(cell(2, Measurement::Thd).endsWith(" dB"));
        QVERIFY(cell(2, Measurement::FitEnob).endsWith(" bits"));
        QCOMPARE(measurements->Table->item(int(Measurement::ThdPlusNoise),
                                           TMeasurementsWindow::NameColumn)
                     ->text(),
                 QString("THD+N"));

        // The statistics start again with the first record taken after a panel change: they
        // count no more records than the program took since.
        const auto startsAgain = [&](const std::function<void()>& change,
                                     const std::function<bool(const MeasureSettings&)>& changed,
                                     Measurement kind) {
            RecordCounter records(started.program);
            change();
            QTRY_VERIFY_WITH_TIMEOUT(
                changed(measurements->Last().Settings) &&
                    measurements->Statistics().Holds(measurements->Last().Settings),
                Patience);
            QVERIFY(count(1, kind) <= records.Taken());
        };

        // Another volts/div: the statistics start again, and the volts stay what they are.
        startsAgain([&] { window.rbCh1_2V->click(); },
                    [](const MeasureSettings& settings) { return settings.Vsen[0] == 6; },
                    Measurement::Amplitude);
        settle();
        QTRY_VERIFY_WITH_TIMEOUT(count(1, Measurement::Amplitude) >= 8, Patience);
        QVERIFY2(fourVolts(), qPrintable(cell(1, Measurement::Amplitude)));

        // Another timebase: the statistics start again.
        startsAgain([&] { window.rbTB05ms->click(); },
                    [](const MeasureSettings& settings) { return settings.Timebase == 22; },
                    Measurement::Frequency);
        settle();
        QTRY_VERIFY_WITH_TIMEOUT(count(1, Measurement::Frequency) >= 3, Patience);
        QVERIFY2(std::abs(mean(1, Measurement::Frequency) - 2000) < 100,
                 qPrintable(cell(1, Measurement::Frequency)));

        // The log: one line per record until Stop log.
        TempFolder folder;
        const QString path = QString::fromStdString(folder.File("log.csv"));
        window.ChooseFile = [&](QFileDialog&) { return path; };
        RecordCounter records(started.program);
        QTest::mouseClick(measurements->btnLogToFile, Qt::LeftButton);
        QVERIFY(measurements->Logging());
        // The log reaches the records the program took since it started (but one crossing the
        // start), however late the window gets to them; a record the worker had to drop on a
        // busy machine leaves a gap in the numbers.
        const auto lastLogged = [&]() -> uint64_t {
            const std::string logged = ReadWholeFile(path.toStdString());
            const std::vector<std::string> lines = Lines(logged);
            if (lines.size() < 2 || logged.back() != '\n') return 0;
            return std::stoull(Fields(lines.back(), ',')[2]);
        };
        // The stream goes on meanwhile, so the log is asked to reach the record that was the
        // newest at one moment: a slow worker (a sanitizer build) never catches a moving one.
        QTRY_VERIFY_WITH_TIMEOUT(records.Taken() >= 6, Patience);
        const uint64_t newest = records.Taken();
        QTRY_VERIFY_WITH_TIMEOUT(lastLogged() + 1 >= newest, Patience);
        records.Stop();
        QTest::mouseClick(measurements->btnStopLog, Qt::LeftButton);
        QVERIFY(!measurements->Logging());

        const std::string text = ReadWholeFile(path.toStdString());
        const std::vector<std::string> lines = Lines(text);
        QVERIFY2(lines.size() >= 4, text.c_str());
        QCOMPARE(text.back(), '\n');  // every line ended
        const std::vector<std::string> header = Fields(lines[0], ',');
        QCOMPARE(header.size(), 3 + 2 * MeasurementCount);
        QCOMPARE(header[3], std::string("CH1_Vmax_V"));
        for (const char* column : {"CH2_Frequency_Hz", "CH2_THD_dB", "CH2_FitENOB_bits"})
            QVERIFY2(std::find(header.begin(), header.end(), column) != header.end(), column);
        uint64_t previous = 0;
        for (size_t i = 1; i < lines.size(); ++i) {
            const std::vector<std::string> fields = Fields(lines[i], ',');
            QCOMPARE(fields.size(), header.size());
            QCOMPARE(fields[0].size(), size_t(24));          // 2026-12-15T21:42:46.123Z
            const uint64_t number = std::stoull(fields[2]);  // record number
            QVERIFY2(number > previous, lines[i].c_str());
            previous = number;
            for (size_t f = 1; f < fields.size(); ++f)
                QVERIFY2(fields[f].empty() || Number(fields[f]), lines[i].c_str());
        }

        // The Capture menu opens the same window again once closed; it keeps its place.
        measurements->move(40, 50);
        measurements->close();
        QVERIFY(!measurements->isVisible());
        window.CaptureMeasurements->trigger();
        QCOMPARE(window.MeasurementsWindow, measurements);
        QVERIFY(measurements->isVisible());
        window.FormClose();
        const MeasureWindowSettings saved = LoadMeasureWindowSettings(window.SettingsFile);
        QVERIFY(saved.Position.has_value());
        QCOMPARE(saved.Position->Left, 40);
    }
};

QTEST_MAIN(MeasurementsWindowTest)
#include "measurements_window_test.moc"
