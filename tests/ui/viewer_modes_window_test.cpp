// The Record Viewer's modes in the window: the XY view of two sines a quarter turn apart with
// its phase beside it, persistence piling up the records shown until cleared, a reference from
// the shown record or an open recall laid under the traces and, when asked, under the main
// plot's, and the choices kept in the settings file.

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "core/Program.h"
#include "display/PlotReference.h"
#include "display/Renderer.h"
#include "files/WaveformFile.h"
#include "history/RecordHistory.h"
#include "support/FileFixtures.h"
#include "support/StartedWindow.h"
#include "support/ViewerWindowFixtures.h"
#include "ui/ViewerModesPanel.h"
#include "ui/ViewerPlot.h"
#include "ui/ViewerWindow.h"
#include "viewer/XyView.h"

namespace {

constexpr int Vsen1V = 7;
constexpr Rgb DimYellow = PlotColour::Reference1;

// Both channels at 1 V/div: CH1 a cosine of `amplitude` sample units, CH2 the same `degrees`
// later in phase; with no amplitude, CH1 holds `level` throughout and CH2 -2 V.
HistoryRecord Record(Sample level, double amplitude = 0, double degrees = 0) {
    constexpr uint32_t Length = 6000;
    HistoryRecord record;
    record.Settings.RecLen = Length;
    record.Settings.Timebase = 25;
    for (size_t k = 0; k < 2; ++k) {
        record.Settings.Channels[k] = {true, int16_t(Vsen1V), 0, 384, 0, 0};
        record.Samples[k].resize(Length);
    }
    for (uint32_t i = 0; i < Length; ++i) {
        const double turn = 2 * std::numbers::pi * i / 120.0;
        record.Samples[0][i] =
            Sample(amplitude > 0 ? 384 + std::lround(amplitude * std::cos(turn)) : level);
        record.Samples[1][i] = Sample(
            amplitude > 0
                ? 384 + std::lround(amplitude * std::cos(turn + degrees * std::numbers::pi / 180))
                : 324);
    }
    return record;
}

// How many pixels of the plot as painted now have `colour`.
int CountIn(ViewerPlot& plot, Rgb colour) {
    const QImage image = plot.grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) count += (image.pixel(x, y) & 0xFFFFFFu) == colour;
    return count;
}

// The rows of column x of the plot that hold any shade of CH1's yellow.
std::vector<int> YellowRows(ViewerPlot& plot, int x) {
    const QImage image = plot.grab().toImage();
    std::vector<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb pixel = image.pixel(x, y);
        if (qRed(pixel) > 0 && qRed(pixel) == qGreen(pixel) && qBlue(pixel) == 0) rows.push_back(y);
    }
    return rows;
}

}  // namespace

class ViewerModesWindowTest : public QObject {
    Q_OBJECT
private slots:
    void xyViewDrawsCh1AgainstCh2WithThePhaseBeside() {
        StartedWindow started;
        TOrdelscope& window = *started;
        QVERIFY(window.History->Add(Record(0, 60, 90)));
        TViewerWindow& viewer = OpenViewer(window);
        ViewerModesPanel& modes = *viewer.Modes;
        QVERIFY(!modes.lbPhase->isVisible());
        QCOMPARE(CountIn(*viewer.Plot, ViewerColour::Xy), 0);

        modes.cbViewMode->setCurrentIndex(1);
        QCOMPARE(viewer.View().Mode, ViewerMode::Xy);
        QVERIFY(modes.lbPhase->isVisible());
        QCOMPARE(modes.lbPhase->text(), QString::fromUtf8("Phase CH2-CH1: 90.0\u00b0"));
        // A circle of 2 divisions' radius about the middle of the plot.
        const QImage image = viewer.Plot->grab().toImage();
        const int columns = image.width(), rows = image.height();
        const int division = std::min(columns, rows) / XyDivisions;
        int lit = 0;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < columns; ++x) {
                if ((image.pixel(x, y) & 0xFFFFFFu) != ViewerColour::Xy) continue;
                ++lit;
                QVERIFY(std::abs(std::hypot(x - columns / 2, y - rows / 2) - 2 * division) < 2);
            }
        QVERIFY(lit > 4 * division);
        // A scale of its own: at 2 V/div the circle has half the radius.
        modes.cbXyScale->setCurrentIndex(modes.cbXyScale->findData(6));
        QCOMPARE(viewer.View().XyVoltsPerDivision, 2.0);
        QVERIFY(CountIn(*viewer.Plot, ViewerColour::Xy) < lit);

        modes.cbViewMode->setCurrentIndex(0);
        QCOMPARE(CountIn(*viewer.Plot, ViewerColour::Xy), 0);
    }

    void persistencePilesUpTheRecordsShownUntilCleared() {
        StartedWindow started;
        TOrdelscope& window = *started;
        QVERIFY(window.History->Add(Record(384)));
        TViewerWindow& viewer = OpenViewer(window);
        ViewerModesPanel& modes = *viewer.Modes;
        const int x = viewer.Plot->DeviceColumns() / 2;
        QCOMPARE(YellowRows(*viewer.Plot, x).size(), size_t{1});

        modes.edPersistence->setValue(10);
        for (const Sample level : {414, 444}) QVERIFY(window.History->Add(Record(level)));
        QTRY_COMPARE(viewer.RecordCount(), size_t{3});
        QTRY_COMPARE(modes.Modes.Persisted().Held(), 3);
        QCOMPARE(YellowRows(*viewer.Plot, x).size(), size_t{3});
        // The newest record alone at the whole colour would be each of the three's share.
        QCOMPARE(RowsIn(*viewer.Plot, x, PlotColour::Channel1), std::vector<int>{});

        modes.btnClearPersistence->click();
        QCOMPARE(YellowRows(*viewer.Plot, x).size(), size_t{1});
        modes.edPersistence->setValue(1);
        QCOMPARE(RowsIn(*viewer.Plot, x, PlotColour::Channel1).size(), size_t{1});
    }

    void aReferenceLiesUnderTheTracesAndInTheMainPlotWhenAsked() {
        StartedWindow started;
        TOrdelscope& window = *started;
        QVERIFY(window.History->Add(Record(414)));
        QVERIFY(window.History->Add(Record(354)));
        TViewerWindow& viewer = OpenViewer(window);
        ViewerModesPanel& modes = *viewer.Modes;
        const int x = viewer.Plot->DeviceColumns() / 2;
        QVERIFY(!modes.btnClearReference->isEnabled());
        QCOMPARE(modes.lbReference->text(), QString("No reference"));

        QTest::keyClick(&viewer, Qt::Key_Left);  // record 1, at 1 V
        const std::vector<int> oneVolt = RowsIn(*viewer.Plot, x, PlotColour::Channel1);
        modes.btnSetReference->click();
        QCOMPARE(modes.lbReference->text(), QString("Reference: record 1"));
        QTest::keyClick(&viewer, Qt::Key_Right);  // record 2, at -1 V
        QCOMPARE(RowsIn(*viewer.Plot, x, DimYellow), oneVolt);
        QVERIFY(!started.program.ShownReference);

        modes.cbReferenceInMainPlot->setChecked(true);
        QVERIFY(started.program.ShownReference);
        QCOMPARE(started.program.ShownReference->Channels[0].Samples.front(), 414);
        modes.btnClearReference->click();
        QVERIFY(!started.program.ShownReference);
        QCOMPARE(RowsIn(*viewer.Plot, x, DimYellow), std::vector<int>{});

        // An open recall as the reference: the record it shows with its own scale.
        Oscilloscope recorded(LiveBufferCapacity);
        QVERIFY(recorded.AllocateBuffers(6000, false));
        recorded.RecLen = 6000;
        recorded.BufToggle = 1;
        recorded.Ch[0].Vsen = recorded.Ch[0].VsenCopy = 6;  // taken and shown at 2 V/div
        std::fill(recorded.Ch[0].BufA, recorded.Ch[0].BufA + 6000, Sample(399));
        const std::string path = started.folder.File("good.csv");
        WriteWholeFile(path, FormatWaveformFile(recorded, std::tm{}));
        QVERIFY(window.DeviceSession.RecallFiles().Open(path));
        modes.ListRecalls();
        const QList<QAction*> recalls = modes.RecallMenu->actions();
        QCOMPARE(recalls.size(), 1);
        recalls.front()->trigger();
        QVERIFY(modes.lbReference->text().startsWith("Reference: "));
        // 15 units at 2 V/div are 1 V: on the row of record 1's 1 V.
        QCOMPARE(RowsIn(*viewer.Plot, x, DimYellow), oneVolt);
        QVERIFY(started.program.ShownReference);
        QVERIFY2(started.messages.isEmpty(), qPrintable(started.messages.join("\n")));
    }

    void keepsItsChoicesInTheSettingsFile() {
        std::string settingsFile;
        {
            StartedWindow started;
            TOrdelscope& window = *started;
            ViewerModesPanel& modes = *OpenViewer(window).Modes;
            modes.cbViewMode->setCurrentIndex(1);
            modes.cbXyScale->setCurrentIndex(modes.cbXyScale->findData(8));
            modes.edPersistence->setValue(250);
            modes.cbReferenceInMainPlot->setChecked(true);
            window.FormClose();
            settingsFile = ReadWholeFile(window.SettingsFile);
        }
        QVERIFY(settingsFile.find("Mode=XY") != std::string::npos);
        StartedWindow again(settingsFile);
        TViewerWindow& viewer = OpenViewer(*again);
        QCOMPARE(viewer.Modes->cbViewMode->currentText(), QString("XY"));
        QCOMPARE(viewer.Modes->cbXyScale->currentData().toInt(), 8);
        QCOMPARE(viewer.Modes->edPersistence->value(), 250);
        QVERIFY(viewer.Modes->cbReferenceInMainPlot->isChecked());
        QCOMPARE(viewer.View().Mode, ViewerMode::Xy);
    }
};

QTEST_MAIN(ViewerModesWindowTest)
#include "viewer_modes_window_test.moc"
