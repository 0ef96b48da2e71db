// The Spectrum window on the stopped live scope, whose display copy holds a known record: a sine
// of 50 cycles on channel 1 and a sine of 120 cycles on channel 2. It opens from the Capture
// menu, draws each channel's spectrum in its colour with the peak where the tone is, zooms the
// frequency axis around the pointer by the wheel and fits it again by a double-click, exports
// the spectrum as a spreadsheet, saves its picture with the caption strip, and keeps its choices
// in the settings file.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QWheelEvent>
#include <QtTest>
#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "core/Program.h"
#include "link/FrameIds.h"
#include "display/Renderer.h"
#include "model/Oscilloscope.h"
#include "model/SampleUnits.h"
#include "spectrum/SpectrumWindowSettings.h"
#include "support/FileFixtures.h"
#include "support/StartedWindow.h"
#include "tools/simulator/DeviceSimulator.h"
#include "ui/SpectrumView.h"
#include "ui/SpectrumWindow.h"

namespace {

constexpr int Patience = 10000;  // ms; a safety net for what must arrive
constexpr std::array<int, 2> Cycles = {50, 120};

// Both channels on, each holding its sine (amplitude 90 units around its ground level).
void PutSines(TOrdelscope& window) {
    window.DeviceSession.ChangeLive([](Oscilloscope& scope) {
        scope.ChnCfg = 3;
        const uint32_t length = scope.UsableRecLen();
        for (int ch = 0; ch < 2; ++ch)
            for (uint32_t i = 0; i < length; ++i)
                scope.Ch[ch].DispBuf[i] =
                    Sample(std::lround(scope.Ch[ch].Ref + 90 * std::sin(2 * std::numbers::pi *
                                                                        Cycles[ch] * i / length)));
    });
}

double SampleRate(const Oscilloscope& scope) {
    return 1 / (SecondsPerDivision(scope.Timebase) * Divisions(1));
}

QColor ColourOf(Rgb rgb) {
    return QColor::fromRgb(0xFF000000u | rgb);
}

// The topmost row of the plot area that has a pixel of `colour` in columns x-2..x+2; -1 if none.
int TopmostRow(const QImage& image, const QRect& area, int x, Rgb colour) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int dx = -2; dx <= 2; ++dx)
            if (image.pixelColor(x + dx, y) == ColourOf(colour)) return y;
    return -1;
}

QImage Drawn(const SpectrumView& view) {
    QImage image(view.size(), QImage::Format_RGB32);
    QPainter painter(&image);
    view.Render(painter, image.size());
    return image;
}

}  // namespace

class SpectrumWindowTest : public QObject {
    Q_OBJECT
private slots:
    void showsZoomsAndExportsAKnownRecord() {
        StartedWindow started;
        TOrdelscope& window = *started;
        PutSines(window);
        const Oscilloscope& live = *started.program.LiveScope;
        QCOMPARE(started.program.ShownScope.load(), started.program.LiveScope);
        const uint32_t length = live.UsableRecLen();
        const double binHz = SampleRate(live) / length;

        window.CaptureSpectrum->trigger();
        TSpectrumWindow* spectrum = window.SpectrumWindow;
        QVERIFY(spectrum != nullptr);
        QVERIFY(spectrum->isVisible());
        QCOMPARE(spectrum->windowTitle(), QString("Spectrum"));
        QCOMPARE(window.CaptureSpectrum->shortcut(), QKeySequence("Ctrl+F"));
        SpectrumView& view = *spectrum->View;
        QTRY_VERIFY_WITH_TIMEOUT(view.Shown().has_value(), Patience);
        spectrum->ShowLatest();

        // Each channel's fundamental is its tone, the figures say so, and its trace peaks there
        // near the top of the plot, in its colour.
        const ScopeSpectrumResult& shown = *view.Shown();
        for (int ch = 0; ch < 2; ++ch) {
            QVERIFY(shown.Channels[ch].has_value());
            const auto fundamental = shown.Channels[ch]->figures.fundamentalHz;
            QVERIFY(fundamental.has_value());
            QVERIFY2(std::abs(*fundamental / binHz - Cycles[ch]) < 0.01,
                     qPrintable(QString::number(*fundamental / binHz)));
            QVERIFY(spectrum->Figures->item(0, ch + 1)->text() != "---");
        }
        const QRect area = SpectrumView::PlotArea(view.size());
        const QImage image = Drawn(view);
        const std::array<Rgb, 2> colours = {PlotColour::Channel1, PlotColour::Channel2};
        for (int ch = 0; ch < 2; ++ch) {
            const int peakX =
                area.left() +
                int(std::lround(view.Axis().ToPixel(Cycles[ch] * binHz, area.width())));
            const int peakTop = TopmostRow(image, area, peakX, colours[ch]);
            QVERIFY2(peakTop >= 0 && peakTop < area.top() + area.height() / 4,
                     qPrintable(QString("channel %1 peaks at row %2").arg(ch + 1).arg(peakTop)));
            // Away from the tone and its harmonics the trace stays low: the quantising noise of an
            // 8-bit record.
            const int quietX =
                area.left() + int(std::lround(view.Axis().ToPixel(275 * binHz, area.width())));
            const int quietTop =
                TopmostRow(image, area, quietX, colours[ch]);  // -1: below the axis
            QVERIFY(quietTop < 0 || quietTop > area.top() + area.height() / 2);
        }

        // With the markers on, a left click puts marker 1 on the nearest bin, a right click
        // marker 2; the line under the plot reads both channels there and the difference.
        spectrum->cbMarkers->setChecked(true);
        const auto clickAt = [&](Qt::MouseButton button, int cycles) {
            const QPoint at(
                area.left() + int(std::lround(view.Axis().ToPixel(cycles * binHz, area.width()))),
                area.center().y());
            QTest::mouseClick(&view, button, Qt::NoModifier, at);
        };
        clickAt(Qt::LeftButton, Cycles[0]);
        clickAt(Qt::RightButton, Cycles[1]);
        const auto markers = view.MarkerHz();
        QVERIFY(markers[0] && markers[1]);
        QVERIFY2(std::abs(*markers[0] / binHz - Cycles[0]) < 2,
                 qPrintable(QString::number(*markers[0] / binHz)));
        QVERIFY2(std::abs(*markers[1] / binHz - Cycles[1]) < 2,
                 qPrintable(QString::number(*markers[1] / binHz)));
        const QString readout = spectrum->lbMarkers->text();
        QVERIFY2(readout.startsWith("M1 ") && readout.contains(" | M2 ") &&
                     readout.contains(" | M2-M1 ") && readout.count("CH1 ") == 3 &&
                     readout.count("CH2 ") == 3,
                 qPrintable(readout));
        spectrum->cbMarkers->setChecked(false);
        QVERIFY(view.MarkerText().isEmpty());

        // The wheel zooms in around the pointer: the frequency under it stays, the span shrinks;
        // a double-click shows the whole spectrum again.
        const FrequencyAxis whole = view.Axis();
        const int pointerX = area.left() + area.width() / 4;
        const double underPointer = whole.ToHz(pointerX - area.left(), area.width());
        QWheelEvent wheel(QPointF(pointerX, area.center().y()),
                          view.mapToGlobal(QPointF(pointerX, area.center().y())), QPoint(),
                          QPoint(0, 3 * 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(&view, &wheel);
        const FrequencyAxis zoomed = view.Axis();
        QVERIFY(zoomed.High - zoomed.Low < 0.6 * (whole.High - whole.Low));
        QVERIFY(std::abs(zoomed.ToHz(pointerX - area.left(), area.width()) - underPointer) < binHz);
        QTest::mouseDClick(&view, Qt::LeftButton, Qt::NoModifier, area.center());
        QCOMPARE(view.Axis().Low, whole.Low);
        QCOMPARE(view.Axis().High, whole.High);

        // Export Spectrum CSV...: the settings as comments, the header, one row per bin with
        // the tone's level highest in its channel's column.
        const std::string csv = started.folder.File("spectrum.csv");
        window.ChooseFile = [&](QFileDialog&) { return QString::fromStdString(csv); };
        spectrum->btnExportCsv->click();
        std::istringstream lines(ReadWholeFile(csv));
        std::string line;
        std::vector<std::string> comments;
        while (std::getline(lines, line) && line.rfind("# ", 0) == 0) comments.push_back(line);
        QVERIFY(!comments.empty());
        QVERIFY(comments.back().rfind("# Spectrum: Whole record | Blackman-Harris | dBV", 0) == 0);
        QCOMPARE(line, std::string("frequency_Hz,CH1_dBV,CH2_dBV"));
        std::vector<std::array<double, 3>> rows;
        while (std::getline(lines, line)) {
            std::array<double, 3> row{};
            char comma = 0;
            std::istringstream fields(line);
            fields >> row[0] >> comma >> row[1] >> comma >> row[2];
            QVERIFY2(!fields.fail(), line.c_str());
            rows.push_back(row);
        }
        QCOMPARE(rows.size(), std::size_t(length / 2 + 1));
        QVERIFY(std::abs(rows[Cycles[0]][0] - Cycles[0] * binHz) < 1e-6 * binHz * Cycles[0]);
        for (int ch = 0; ch < 2; ++ch) {
            const auto loudest = std::max_element(
                rows.begin(), rows.end(),
                [&](const auto& a, const auto& b) { return a[ch + 1] < b[ch + 1]; });
            QCOMPARE(int(loudest - rows.begin()), Cycles[ch]);
        }

        // Save Picture...: the plot as drawn with the caption strip below it.
        const std::string picturePath = started.folder.File("spectrum.png");
        window.ChooseFile = [&](QFileDialog&) { return QString::fromStdString(picturePath); };
        spectrum->btnSavePicture->click();
        const QImage picture(QString::fromStdString(picturePath));
        QCOMPARE(picture.width(), view.width());
        QVERIFY(picture.height() > view.height());
        QVERIFY(picture.text("Description").contains("Spectrum: Whole record"));
        QVERIFY2(picture.text("Title").startsWith("ordelLab spectrum, "),
                 qPrintable(picture.text("Title")));
    }

    // End to end: the simulator's 5 kHz sine on channel 2, streamed by a running model-3 device,
    // read by the window record after record, power-averaged.
    void followsTheStreamOfASimulatedDevice() {
        ordelsim::SimulatorOptions options;
        options.Device = ordelsim::DeviceKind::Model3;
        options.Channel2 = ordelsim::SignalKind::Sine;
        ordelsim::DeviceSimulator device(options);
        QVERIFY2(device.Start(), device.LastError().c_str());
        StartedWindow started;
        TOrdelscope& window = *started;
        started.program.SetPortName(device.PortPath());
        QTest::mouseClick(window.btnConnect, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(started.program.Connected.load(), Patience);
        // The program has handled every frame the device sent so far: the device reports its
        // couplings after them, and the program answers that report once it has handled what
        // came before it. Twice: the device reports its own settings after each identification
        // (a panel click before that would be lost), and on a busy machine the program may have
        // asked twice.
        const auto caughtUp = [&] {
            const auto answers = [&] {
                return device.Stats().FramesReceived[FrameIds::CouplingChange];
            };
            const uint64_t answered = answers();
            device.ChangeCoupling(1, device.Stats().Settings.Cpl[0]);
            QTRY_VERIFY_WITH_TIMEOUT(answers() > answered, Patience);
        };
        caughtUp();
        caughtUp();
        QTest::mouseClick(window.btnRunStop, Qt::LeftButton);
        window.rbTB02ms->click();  // 150 kHz
        window.rbCh2_02V->click();
        const Oscilloscope& live = *started.program.LiveScope;
        QVERIFY(live.Timebase == 23 && live.Ch[1].Vsen == 9);
        QTRY_VERIFY_WITH_TIMEOUT(device.Stats().Settings.Timebase == 23 &&
                                     device.Stats().Settings.Vsen[1] == 9,
                                 Patience);

        window.SpectrumClick();
        TSpectrumWindow& spectrum = *window.SpectrumWindow;
        spectrum.cbAveraging->setCurrentIndex(int(AveragingMode::Power));
        spectrum.edAveragedRecords->setValue(1000);
        const auto sineSeen = [&] {
            const auto& shown = spectrum.View->Shown();
            if (!shown || !shown->Channels[1]) return false;
            const auto hz = shown->Channels[1]->figures.fundamentalHz;
            return hz && std::abs(*hz - 5000) < 50;
        };
        QTRY_VERIFY_WITH_TIMEOUT(sineSeen(), Patience);
        // The average grows as records come: the window follows the stream.
        const int averaged = spectrum.View->Shown()->Averaged;
        QTRY_VERIFY_WITH_TIMEOUT(spectrum.View->Shown()->Averaged >= averaged + 3, Patience);
        QVERIFY(sineSeen());
        device.Stop();
    }

    void keepsItsChoicesInTheSettingsFile() {
        std::string settingsFile;
        QRect closedAt;
        {
            StartedWindow started;
            TOrdelscope& window = *started;
            settingsFile = ReadWholeFile(window.SettingsFile);
            window.SpectrumClick();
            TSpectrumWindow& spectrum = *window.SpectrumWindow;
            spectrum.cbWindow->setCurrentIndex(int(WindowKind::Kaiser));
            spectrum.edKaiserBeta->setValue(12.5);
            spectrum.cbUnit->setCurrentIndex(int(SpectrumUnit::dBFS));
            spectrum.cbAveraging->setCurrentIndex(int(AveragingMode::Power));
            spectrum.edAveragedRecords->setValue(25);
            spectrum.cbSource->setCurrentIndex(int(SpectrumSource::ShownSamples));
            spectrum.cbLogFrequency->setChecked(true);
            spectrum.cbHarmonics->setChecked(true);
            spectrum.cbPeaks->setChecked(false);
            spectrum.resize(1000, 640);
            window.FormClose();
            closedAt = QRect(spectrum.pos(), spectrum.size());
            settingsFile = ReadWholeFile(window.SettingsFile);
        }
        QVERIFY(settingsFile.find("[Spectrum]") != std::string::npos);
        QVERIFY(settingsFile.find("[DSO]") != std::string::npos);

        StartedWindow again(settingsFile);
        again->SpectrumClick();
        TSpectrumWindow& spectrum = *again->SpectrumWindow;
        QCOMPARE(spectrum.cbWindow->currentIndex(), int(WindowKind::Kaiser));
        QCOMPARE(spectrum.edKaiserBeta->value(), 12.5);
        QVERIFY(spectrum.edKaiserBeta->isEnabled());
        QCOMPARE(spectrum.cbUnit->currentIndex(), int(SpectrumUnit::dBFS));
        QCOMPARE(spectrum.cbAveraging->currentIndex(), int(AveragingMode::Power));
        QCOMPARE(spectrum.edAveragedRecords->value(), 25);
        QCOMPARE(spectrum.cbSource->currentIndex(), int(SpectrumSource::ShownSamples));
        QVERIFY(spectrum.cbLogFrequency->isChecked());
        QVERIFY(spectrum.View->Axis().Logarithmic);
        QVERIFY(spectrum.cbHarmonics->isChecked());
        QVERIFY(!spectrum.cbPeaks->isChecked());
        // The place and size come back as stored (the window is placed afresh only when the
        // stored place does not fit the screen).
        const std::optional<SpectrumWindowSettings::Place> stored = spectrum.Settings().Geometry;
        QVERIFY(stored.has_value());
        QCOMPARE(QRect(stored->Left, stored->Top, stored->Width, stored->Height), closedAt);
    }
};

QTEST_MAIN(SpectrumWindowTest)
#include "spectrum_window_test.moc"
