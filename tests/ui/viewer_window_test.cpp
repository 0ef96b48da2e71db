// The Record Viewer over a history filled with known records: it opens from the Capture menu on
// the newest record, zooms around the pointer with the wheel, pans by a drag, zooms to a box
// drawn with the right button, fits at a double-click, steps back through the records with the
// keys and the strip, draws records taken at other volts/div on the same rows, keeps a pinned
// record after the ring has wrapped, saves and opens the history, follows a simulated device's
// records as they come, and keeps its choices in the settings file.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSet>
#include <QSlider>
#include <QTableWidget>
#include <QWheelEvent>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/ReadoutValues.h"
#include "core/Program.h"
#include "display/Renderer.h"
#include "history/RecordHistory.h"
#include "measure/MeasureFormat.h"
#include "support/FileFixtures.h"
#include "support/StartedWindow.h"
#include "support/ViewerWindowFixtures.h"
#include "tools/simulator/DeviceSimulator.h"
#include "ui/HistoryStripView.h"
#include "ui/QueuedCallRunner.h"
#include "ui/ViewerPlot.h"
#include "ui/ViewerWindow.h"
#include "viewer/TimeZoom.h"

namespace {

constexpr int Patience = 10000;  // ms; a safety net for what must arrive
constexpr int Vsen2V = 6;
constexpr int Vsen1V = 7;

// A record of `length` samples on both channels: CH1 at `vsen` holding `level` throughout, CH2
// at 1 V/div a ramp.
HistoryRecord Record(int vsen, Sample level, uint32_t length = 2000) {
    HistoryRecord record;
    record.ArrivedNs = 1'800'000'000'000'000'000;
    record.Settings.RecLen = length;
    record.Settings.Channels[0] = {true, int16_t(vsen), 0, 384, 0, 0};
    record.Settings.Channels[1] = {true, int16_t(Vsen1V), 0, 384, 0, 0};
    record.Samples[0].assign(length, level);
    record.Samples[1].resize(length);
    for (uint32_t i = 0; i < length; ++i) record.Samples[1][i] = Sample(300 + i % 150);
    return record;
}

void Drag(QWidget& widget, Qt::MouseButton button, QPoint from, QPoint to) {
    const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
        QMouseEvent event(type, at, widget.mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(&widget, &event);
    };
    send(QEvent::MouseButtonPress, from, button);
    send(QEvent::MouseMove, (from + to) / 2, button);
    send(QEvent::MouseMove, to, button);
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
}

void Wheel(QWidget& widget, QPoint at, int notches) {
    QWheelEvent wheel(at, widget.mapToGlobal(at), QPoint(), QPoint(0, notches * 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&widget, &wheel);
}

uint64_t ShownNumber(const TViewerWindow& viewer) {
    return viewer.ShownRecord() ? viewer.ShownRecord()->Number : 0;
}

// Counts, while it lives, the wake-ups that bring a worker's results to the window's thread.
class WakeCounter : public QObject {
public:
    WakeCounter() { qApp->installEventFilter(this); }
    ~WakeCounter() override { qApp->removeEventFilter(this); }
    int Count() const { return count_; }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (event->type() == QEvent::MetaCall && qobject_cast<QueuedCallRunner*>(receiver))
            ++count_;
        return false;
    }

private:
    int count_ = 0;
};

}  // namespace

class ViewerWindowTest : public QObject {
    Q_OBJECT
private slots:
    void zoomsPansAndStepsBackThroughTheHistory() {
        StartedWindow started;
        TOrdelscope& window = *started;
        // Records 1..5; 3 holds 1 V at 2 V/div, 4 and 5 the same 1 V at 1 V/div.
        for (const HistoryRecord& record :
             {Record(Vsen1V, 384), Record(Vsen1V, 384), Record(Vsen2V, 399), Record(Vsen1V, 414),
              Record(Vsen1V, 414)})
            QVERIFY(window.History->Add(record));

        TViewerWindow& viewer = OpenViewer(window);
        QVERIFY(viewer.isVisible());
        QCOMPARE(viewer.windowTitle(), QString("Record Viewer"));
        QCOMPARE(window.CaptureViewer->shortcut(), QKeySequence("Ctrl+H"));
        QSet<QString> shortcuts;
        for (const QAction* action : window.findChildren<QAction*>())
            if (!action->shortcut().isEmpty()) {
                QVERIFY2(!shortcuts.contains(action->shortcut().toString()),
                         qPrintable(action->shortcut().toString()));
                shortcuts.insert(action->shortcut().toString());
            }
        QCOMPARE(ShownNumber(viewer), uint64_t{5});
        QCOMPARE(viewer.RecordCount(), size_t{5});
        QVERIFY(viewer.cbFollowNewest->isChecked());

        // The wheel zooms in around the pointer: the sample under it stays.
        ViewerPlot& plot = *viewer.Plot;
        const int columns = plot.DeviceColumns();
        const TimeWindow whole = viewer.View().Span;
        QCOMPARE(whole.SamplesPerColumn, FittedWindow(2000, columns).SamplesPerColumn);
        // Positions on the plot in device pixel columns: two a pixel on a high-DPI screen.
        const auto column = [&](int x) { return plot.DeviceColumnAt(x); };
        const QPoint pointer(plot.width() / 4, plot.height() / 2);
        const double held = SampleAtColumn(whole, column(pointer.x()));
        Wheel(plot, pointer, 3);
        const TimeWindow zoomed = viewer.View().Span;
        QVERIFY(std::abs(zoomed.SamplesPerColumn * std::pow(ViewerPlot::NotchZoom, 3) -
                         whole.SamplesPerColumn) < 1e-9);
        QVERIFY(std::abs(SampleAtColumn(zoomed, column(pointer.x())) - held) < 1e-6);

        // A drag to the right brings earlier samples in, a column a device pixel.
        Drag(plot, Qt::LeftButton, pointer, pointer + QPoint(40, 0));
        QVERIFY(std::abs(viewer.View().Span.FirstSample -
                         (zoomed.FirstSample - column(40) * zoomed.SamplesPerColumn)) < 1e-6);
        // A right drag zooms to its box; a double-click shows the whole record again.
        const TimeWindow panned = viewer.View().Span;
        Drag(plot, Qt::RightButton, QPoint(100, 20), QPoint(300, 40));
        const TimeWindow boxed = viewer.View().Span;
        QVERIFY(std::abs(boxed.FirstSample - SampleAtColumn(panned, column(100))) < 1e-6);
        QVERIFY(std::abs(SampleAtColumn(boxed, columns) - SampleAtColumn(panned, column(300))) <
                1e-6);
        QTest::mouseDClick(&plot, Qt::LeftButton, Qt::NoModifier, pointer);
        QCOMPARE(viewer.View().Span.FirstSample, 0.0);
        QCOMPARE(viewer.View().Span.SamplesPerColumn, whole.SamplesPerColumn);
        // A wider window shows the same samples across its wider plot.
        viewer.resize(viewer.width() + 300, viewer.height());
        QTRY_VERIFY_WITH_TIMEOUT(plot.DeviceColumns() > columns, Patience);
        QVERIFY(std::abs(SampleAtColumn(viewer.View().Span, plot.DeviceColumns()) - 1999) < 1e-6);
        viewer.resize(viewer.width() - 300, viewer.height());
        QTRY_COMPARE_WITH_TIMEOUT(plot.DeviceColumns(), columns, Patience);
        QCOMPARE(viewer.View().Span.SamplesPerColumn, whole.SamplesPerColumn);

        // The trace is one device pixel thick, whatever the screen. Left steps back and stops
        // following; Home and End reach either end.
        const std::vector<int> oneVolt = RowsIn(plot, columns / 2, PlotColour::Channel1);
        QCOMPARE(oneVolt.size(), size_t{1});
        QTest::keyClick(&viewer, Qt::Key_Left);
        QCOMPARE(ShownNumber(viewer), uint64_t{4});
        QVERIFY(!viewer.cbFollowNewest->isChecked());
        QTest::keyClick(&viewer, Qt::Key_Left);
        QCOMPARE(ShownNumber(viewer), uint64_t{3});
        // The record taken at 2 V/div draws its 1 V on the row of the others' 1 V.
        QCOMPARE(RowsIn(plot, columns / 2, PlotColour::Channel1), oneVolt);
        QCOMPARE(viewer.slHistory->value(), 2);
        QTest::keyClick(&viewer, Qt::Key_Home);
        QCOMPARE(ShownNumber(viewer), uint64_t{1});
        QVERIFY(RowsIn(plot, columns / 2, PlotColour::Channel1) != oneVolt);
        QTest::keyClick(&viewer, Qt::Key_Left);
        QCOMPARE(ShownNumber(viewer), uint64_t{1});
        QTest::keyClick(&viewer, Qt::Key_End);
        QCOMPARE(ShownNumber(viewer), uint64_t{5});
        // The strip and the slider pick records too.
        HistoryStripView& strip = *viewer.Strip;
        QTest::mouseClick(
            &strip, Qt::LeftButton, Qt::NoModifier,
            QPoint(int(StripColumn(1, 5, strip.DeviceColumns()) / strip.devicePixelRatioF()) + 1,
                   strip.height() / 2));
        QCOMPARE(ShownNumber(viewer), uint64_t{2});
        viewer.slHistory->setValue(3);
        QCOMPARE(ShownNumber(viewer), uint64_t{4});
        QVERIFY2(viewer.lbRecord->text().startsWith("Record 4 (4 of 5), ") &&
                     viewer.lbRecord->text().endsWith(", CH1 1V/DIV, CH2 1V/DIV"),
                 qPrintable(viewer.lbRecord->text()));

        // The cursors read as the main plot's readouts do: 30 samples are a division.
        viewer.cbTimeCursors->setChecked(true);
        QVERIFY(viewer.lbViewerdT->text() != ReadoutOff);
        QTest::mouseClick(&plot, Qt::LeftButton, Qt::ControlModifier, QPoint(10, 10));
        QCOMPARE(viewer.View().Cursors.T1, SampleAtColumn(viewer.View().Span, column(10)));
        viewer.cbCh1Cursors->setChecked(true);
        QVERIFY(viewer.lbViewerdV1->text() != ReadoutOff);
        QCOMPARE(viewer.lbViewerdV2->text(), QString(ReadoutOff));
    }

    void keepsAPinnedRecordAfterTheRingWraps() {
        // One MiB holds about ten records of 24000 samples on both channels.
        StartedWindow started("[History]\nMemoryMB=1\n");
        TOrdelscope& window = *started;
        QCOMPARE(window.History->MemoryBound(), size_t{1} << 20);
        for (int i = 0; i < 3; ++i) QVERIFY(window.History->Add(Record(Vsen1V, 400, 24000)));
        TViewerWindow& viewer = OpenViewer(window);
        QTest::keyClick(&viewer, Qt::Key_Left);
        QCOMPARE(ShownNumber(viewer), uint64_t{2});
        viewer.cbPinned->click();
        viewer.edLabel->setText("glitch");
        QMetaObject::invokeMethod(viewer.edLabel, "editingFinished");

        // Record 3 shown while the ring wraps past it: it stays on screen, and the next step goes
        // on from the oldest record kept, the pinned one.
        QTest::keyClick(&viewer, Qt::Key_Right);
        QCOMPARE(ShownNumber(viewer), uint64_t{3});
        for (int i = 0; i < 30; ++i) QVERIFY(window.History->Add(Record(Vsen1V, 400, 24000)));
        QTRY_VERIFY_WITH_TIMEOUT(viewer.RecordCount() == window.History->Size(), Patience);
        QVERIFY(window.History->Dropped() >= 20);
        QCOMPARE(ShownNumber(viewer), uint64_t{3});
        QVERIFY(!viewer.ShownIndex());
        QTest::keyClick(&viewer, Qt::Key_Right);
        QCOMPARE(ShownNumber(viewer), uint64_t{2});
        QVERIFY(viewer.cbPinned->isChecked());
        QCOMPARE(viewer.edLabel->text(), QString("glitch"));
        // Its mark on the strip: the current one; the next record's mark is a plain one.
        HistoryStripView& strip = *viewer.Strip;
        const QImage marks = strip.grab().toImage();
        QCOMPARE(marks.pixel(0, 0) & 0xFFFFFFu, StripColour::Current);
        QTest::keyClick(&viewer, Qt::Key_Right);
        QVERIFY(!viewer.cbPinned->isChecked());
        QCOMPARE(strip.grab().toImage().pixel(0, 0) & 0xFFFFFFu, StripColour::Pinned);

        // The history saved and opened again keeps the pin and the label.
        const QString path = QString::fromStdString(started.folder.File("kept.orh"));
        window.ChooseFile = [&](QFileDialog&) { return path; };
        viewer.btnSaveHistory->click();
        const size_t saved = window.History->Size();
        window.History->Clear();
        viewer.btnOpenHistory->click();
        QCOMPARE(window.History->Size(), saved);
        QCOMPARE(viewer.RecordCount(), saved);
        QTest::keyClick(&viewer, Qt::Key_Home);
        QCOMPARE(ShownNumber(viewer), uint64_t{2});
        QVERIFY(viewer.cbPinned->isChecked());
        // The shown record as a waveform file.
        const std::string exported = started.folder.File("record.csv");
        window.ChooseFile = [&](QFileDialog&) { return QString::fromStdString(exported); };
        viewer.btnExportRecord->click();
        QVERIFY(!ReadWholeFile(exported).empty());
        QVERIFY2(started.messages.isEmpty(), qPrintable(started.messages.join("\n")));
    }

    // End to end: a running simulated device's records reach the history on the I/O thread; the
    // viewer follows them until the user steps back.
    void followsTheRecordsOfASimulatedDevice() {
        ordelsim::SimulatorOptions options;
        options.Channel1 = ordelsim::SignalKind::Sine;
        ordelsim::DeviceSimulator device(options);
        QVERIFY2(device.Start(), device.LastError().c_str());
        StartedWindow started;
        TOrdelscope& window = *started;
        TViewerWindow& viewer = OpenViewer(window);
        started.program.SetPortName(device.PortPath());
        QTest::mouseClick(window.btnConnect, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(started.program.Connected.load(), Patience);
        QTest::mouseClick(window.btnRunStop, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(ShownNumber(viewer) >= 3, Patience);
        const uint64_t followed = ShownNumber(viewer);
        QTRY_VERIFY_WITH_TIMEOUT(ShownNumber(viewer) > followed, Patience);
        // Followed records are named a moment later; a record looked at by hand at once.
        const auto captioned = [&] {
            return viewer.lbRecord->text().section(' ', 1, 1).toULongLong();
        };
        QTRY_VERIFY_WITH_TIMEOUT(captioned() > followed, Patience);

        QTest::keyClick(&viewer, Qt::Key_Left);
        QVERIFY2(viewer.lbRecord->text().startsWith(QString("Record %1 ").arg(ShownNumber(viewer))),
                 qPrintable(viewer.lbRecord->text()));
        const uint64_t looked = ShownNumber(viewer);
        const size_t taken = window.History->Size() + window.History->Dropped();
        QTRY_VERIFY_WITH_TIMEOUT(window.History->Size() + window.History->Dropped() > taken + 2,
                                 Patience);
        QApplication::processEvents();
        QCOMPARE(ShownNumber(viewer), looked);
        QVERIFY(viewer.ShownRecord()->Samples[0].size() > 0);
        device.Stop();
    }

    // A record followed as it comes is drawn away from the window's thread: the plot shows the
    // last picture until the new one arrives. A picture that arrives after the user changed the
    // view is left out: the plot keeps what the user asked for.
    void drawsFollowedRecordsAwayFromTheWindowsThread() {
        StartedWindow started;
        TOrdelscope& window = *started;
        QVERIFY(window.History->Add(Record(Vsen1V, 384)));  // CH1 at 0 V
        TViewerWindow& viewer = OpenViewer(window);
        ViewerPlot& plot = *viewer.Plot;
        const int x = plot.width() / 2;
        const std::vector<int> zeroVolts = RowsIn(plot, x, PlotColour::Channel1);
        QCOMPARE(zeroVolts.size(), size_t{1});

        QVERIFY(window.History->Add(Record(Vsen1V, 414)));  // 1 V
        viewer.Refresh();
        QCOMPARE(ShownNumber(viewer), uint64_t{2});
        QCOMPARE(RowsIn(plot, x, PlotColour::Channel1), zeroVolts);
        QTRY_VERIFY_WITH_TIMEOUT(RowsIn(plot, x, PlotColour::Channel1) != zeroVolts, Patience);
        const std::vector<int> oneVolt = RowsIn(plot, x, PlotColour::Channel1);
        QCOMPARE(oneVolt.size(), size_t{1});
        QVERIFY(oneVolt[0] < zeroVolts[0]);

        // Record 3 (2 V) asked for, then the user steps back to record 2 before it arrives.
        WakeCounter wakes;
        QVERIFY(window.History->Add(Record(Vsen1V, 444)));
        viewer.Refresh();
        QCOMPARE(ShownNumber(viewer), uint64_t{3});
        QTest::keyClick(&viewer, Qt::Key_Left);
        QCOMPARE(ShownNumber(viewer), uint64_t{2});
        QCOMPARE(RowsIn(plot, x, PlotColour::Channel1), oneVolt);
        // Both the picture of record 3 and the figures measured since arrive.
        QTRY_VERIFY_WITH_TIMEOUT(wakes.Count() >= 2, Patience);
        QCOMPARE(RowsIn(plot, x, PlotColour::Channel1), oneVolt);
    }

    // The figures table follows the record shown; the figures are measured away from the
    // window's thread and arrive a moment later.
    void measuresTheRecordShown() {
        StartedWindow started;
        TOrdelscope& window = *started;
        QVERIFY(window.History->Add(Record(Vsen1V, 384, 24000)));  // CH1 at 0 V
        QVERIFY(window.History->Add(Record(Vsen1V, 414, 24000)));  // CH1 at 1 V
        TViewerWindow& viewer = OpenViewer(window);
        const std::vector<Measurement> kinds = AllMeasurements();
        const int meanRow =
            int(std::find(kinds.begin(), kinds.end(), Measurement::Mean) - kinds.begin());
        const auto shownMean = [&] { return viewer.Figures->item(meanRow, 1)->text(); };
        const auto meanText = [](double volts) {
            return QString::fromStdString(ShownValue(InfoOf(Measurement::Mean).Unit, volts));
        };
        QTRY_COMPARE_WITH_TIMEOUT(shownMean(), meanText(1), Patience);
        viewer.StepBy(-1);
        QTRY_COMPARE_WITH_TIMEOUT(shownMean(), meanText(0), Patience);
    }

    void keepsItsChoicesInTheSettingsFile() {
        std::string settingsFile;
        QRect closedAt;
        {
            StartedWindow started;
            TOrdelscope& window = *started;
            TViewerWindow& viewer = OpenViewer(window);
            viewer.cbMath->setCurrentIndex(2);  // CH1-CH2
            viewer.edZoom[1]->setValue(2.5);
            viewer.edOffset[MathIndex]->setValue(-1.25);
            viewer.cbShown[0]->setChecked(false);
            viewer.cbTimeCursors->setChecked(true);
            viewer.cbFollowNewest->setChecked(false);
            viewer.cbMeasureSpan->setChecked(true);
            viewer.resize(900, 700);
            window.FormClose();
            closedAt = QRect(viewer.pos(), viewer.size());
            settingsFile = ReadWholeFile(window.SettingsFile);
        }
        QVERIFY(settingsFile.find("[Viewer]") != std::string::npos);

        StartedWindow again(settingsFile);
        TViewerWindow& viewer = OpenViewer(*again);
        QCOMPARE(viewer.cbMath->currentText(), QString("CH1-CH2"));
        QCOMPARE(viewer.edZoom[1]->value(), 2.5);
        QCOMPARE(viewer.edOffset[MathIndex]->value(), -1.25);
        QVERIFY(!viewer.cbShown[0]->isChecked());
        QVERIFY(viewer.cbTimeCursors->isChecked());
        QVERIFY(!viewer.cbFollowNewest->isChecked());
        QVERIFY(viewer.cbMeasureSpan->isChecked());
        QCOMPARE(viewer.View().Channels[1].Zoom, 2.5);
        const std::optional<ViewerSettings::Place> stored = viewer.Settings().Geometry;
        QVERIFY(stored.has_value());
        QCOMPARE(QRect(stored->Left, stored->Top, stored->Width, stored->Height), closedAt);
    }
};

QTEST_MAIN(ViewerWindowTest)
#include "viewer_window_test.moc"
