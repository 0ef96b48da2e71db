// Plot pictures and the spreadsheet export from the File menu: the saved PNG is the plot raster
// scaled pixel for pixel with the caption strip below and the caption in its text chunks; quick
// save names; JPEG and PDF by the extension; printer colours; the clipboard; Export CSV...; the
// measurements the Measurements window shows, in both, while it is open.

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTableWidget>
#include <QtTest>
#include <algorithm>
#include <utility>

#include "app/PictureCaption.h"
#include "core/ProgramVersion.h"
#include "display/PrinterColours.h"
#include "display/Raster.h"
#include "display/Renderer.h"
#include "measure/MeasureCaption.h"
#include "measure/MeasureInput.h"
#include "model/Oscilloscope.h"
#include "support/StartedWindow.h"
#include "ui/MeasurementsWindow.h"
#include "ui/PictureActions.h"

namespace {

// A reference cannot be null, so a missing child stops the run with qFatal instead of returning.
PictureActions& Pictures(StartedWindow& started) {
    auto* actions = started->findChild<PictureActions*>("PictureActions");
    if (actions == nullptr) qFatal("no PictureActions");
    return *actions;
}

// Triggers every scale action whose data equals scale; if none matches, nothing happens.
void ChooseScale(PictureActions& pictures, int scale) {
    for (QAction* action : pictures.FilePictureScale)
        if (action->data().toInt() == scale) action->trigger();
}

// Each channel of `pixel` lies between those of `from` and `to`: the text's anti-aliased edges.
bool BlendsBetween(QRgb pixel, QRgb from, QRgb to) {
    // Works whichever of a and b is larger.
    const auto within = [](int value, int a, int b) {
        return std::min(a, b) <= value && value <= std::max(a, b);
    };
    return within(qRed(pixel), qRed(from), qRed(to)) &&
           within(qGreen(pixel), qGreen(from), qGreen(to)) &&
           within(qBlue(pixel), qBlue(from), qBlue(to));
}

// Every pixel of the top of `picture` is the raster pixel it was scaled from, in its colour or
// its printer colour; the strip below holds only the strip's background, the text colour and
// blends of the two.
bool ShowsThePlotScaled(const QImage& picture, const Raster& plot, int scale, bool printer,
                        QString& why) {
    // Makes the raster colour opaque, passing it through PrinterColour when printer is set, so it
    // can be compared directly with pixels of an RGB32 image.
    const auto colour = [printer](Rgb c) { return 0xFF000000u | (printer ? PrinterColour(c) : c); };
    // The width must be exactly the scaled raster width, and the height must be strictly larger,
    // since the caption strip has to exist.
    if (picture.width() != Raster::Width * scale || picture.height() <= Raster::Height * scale) {
        why = QString("size %1 x %2").arg(picture.width()).arg(picture.height());
        return false;
    }
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            // Nearest-neighbour scaling: at scale 3, picture pixel (7, 4) comes from raster pixel
            // (2, 1).
            if (y < Raster::Height * scale) {
                if (pixel != colour(plot.PixelAt(x / scale, y / scale))) {
                    why = QString("plot pixel %1, %2").arg(x).arg(y);
                    return false;
                }
            } else if (!BlendsBetween(pixel, colour(PlotColour::Background),
                                      colour(PlotColour::Border))) {
                why = QString("strip pixel %1, %2").arg(x).arg(y);
                return false;
            }
        }
    return true;
}

// Rows are joined with nothing between them, so a wrap must keep every character, separators
// included.
QString Joined(const std::vector<QString>& rows) {
    QString joined;
    for (const QString& row : rows) joined += row;
    return joined;
}

// Pixels of the strip that differ from its background: the caption's text.
int TextPixels(const QImage& picture, int plotHeight, QRgb background) {
    int count = 0;
    for (int y = plotHeight; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) count += picture.pixel(x, y) != background;
    return count;
}

}  // namespace

class PlotPictureTest : public QObject {
    Q_OBJECT
private slots:
    void savedPngIsThePlotScaledWithTheCaptionBelow() {
        StartedWindow started;
        PictureActions& pictures = Pictures(started);
        // Turning the time cursors on adds a dT line to the caption; Redraw and processEvents make
        // the shown plot include it.
        started->Shown().Flags |= TimeCursorsOn;  // a cursor readout in the caption
        started->Redraw();
        QCoreApplication::processEvents();
        const std::shared_ptr<const Raster> plot = started->ShownPlot();
        QVERIFY(plot != nullptr);
        // The default scale is 2.
        QCOMPARE(pictures.Style().Scale, 2);

        // Each scale overwrites the same file, and each is checked in full.
        for (int scale : {1, 2, 3}) {
            ChooseScale(pictures, scale);
            const QString path = QString::fromStdString(started.folder.File("plot.png"));
            QVERIFY(pictures.SavePictureTo(path));
            QImage saved(path, "png");
            QVERIFY(!saved.isNull());
            QString why;
            QVERIFY2(ShowsThePlotScaled(saved.convertToFormat(QImage::Format_RGB32), *plot, scale,
                                        false, why),
                     qPrintable(why));
            // The strip is black, and at least 50 pixels per unit of scale must carry text.
            QVERIFY(TextPixels(saved, Raster::Height * scale, 0xFF000000u) > 50 * scale);

            QCOMPARE(saved.text("Software"), QString(ProgramNameAndVersion));
            QCOMPARE(saved.text("Title"), QString("ordelLab plot, N/A"));
            QVERIFY(QDateTime::fromString(saved.text("Creation Time"), Qt::ISODate).isValid());
            // The settings as the caption of the shown scope lists them, the time aside.
            const QStringList description = saved.text("Description").split('\n');
            const std::vector<std::string> settings = CaptionOf(started->Shown(), {}).Lines;
            QCOMPARE(description.size(), 4);
            QVERIFY(description[0].startsWith(QString(ProgramNameAndVersion) + " | Device N/A | "));
            QVERIFY(description[0].endsWith(saved.text("Creation Time")));
            for (int i = 1; i < 4; ++i)
                QCOMPARE(description[i], QString::fromStdString(settings[size_t(i)]));
            // The last line is the dT readout that the time cursors added.
            QVERIFY(description[3].startsWith("dT "));
        }
        QCOMPARE(started.messages, QStringList());
    }

    void captionLinesWrapAtTheirSeparators() {
        struct Case {
            QString line;
            int width;
            std::vector<QString> rows;
        };
        // Widths are in characters, and rows after the first may use width minus 2. At width 10,
        // "AAAA | " takes 7 and "BBBB | " takes 7 <= 8, so "CC" starts a third row. At width 14
        // the first two parts fit in one row. A part with no separator is cut: 6 characters, then
        // 4, then 4.
        const Case cases[] = {
            {"", 10, {""}},
            {"A | B", 10, {"A | B"}},
            {"AAAA | BBBB | CC", 10, {"AAAA | ", "BBBB | ", "CC"}},
            {"AAAA | BBBB | CC", 14, {"AAAA | BBBB | ", "CC"}},
            {"ABCDEFGHIJKLMN | X", 6, {"ABCDEF", "GHIJ", "KLMN", " | X"}},
        };
        constexpr int indent = 2;
        // Counting characters makes the width in WrapCaptionLine a number of characters.
        const auto characters = [](const QString& text) { return int(text.size()); };
        for (const Case& c : cases) {
            const std::vector<QString> rows = WrapCaptionLine(c.line, c.width, indent, characters);
            QCOMPARE(rows, c.rows);
            QCOMPARE(Joined(rows), c.line);
            for (size_t i = 0; i < rows.size(); ++i)
                QVERIFY(characters(rows[i]) <= c.width - (i == 0 ? 0 : indent));
        }
    }

    void longCaptionLinesWrapInsideThePicture() {
        StartedWindow started;
        const Oscilloscope& scope = started->Shown();
        // All measurements give two caption lines here.
        const std::vector<std::string> measurements =
            ::MeasurementCaptionLines(AllMeasurements(), MeasureScope(TakeMeasureInput(scope)));
        QCOMPARE(measurements.size(), size_t(2));
        // The same scope captioned without measurements gives a baseline; the picture with
        // measurements must be taller.
        const PictureCaption settings = CaptionOf(scope, LocalTimeNow());
        const PictureCaption caption = CaptionOf(scope, LocalTimeNow(), measurements);
        const std::shared_ptr<const Raster> plot = started->ShownPlot();
        QVERIFY(plot != nullptr);
        const PictureStyle style{.Scale = 1};
        const QImage picture = ComposePlotPicture(*plot, caption, style);
        QVERIFY(picture.height() > ComposePlotPicture(*plot, settings, style).height());
        QCOMPARE(picture.text("Description"), QString::fromStdString(caption.Description()));

        const QFontMetrics metrics(CaptionFont(1));
        // Each measurement line is wider than the picture, so it can fit only if it is wrapped.
        for (const std::string& line : measurements)
            QVERIFY(metrics.horizontalAdvance(QString::fromStdString(line)) > picture.width());
        // Every row must fit from its Left offset, and the rows joined must equal the line.
        for (const std::string& line : caption.Lines) {
            const std::vector<CaptionRow> rows = CaptionRows(line, 1);
            QString joined;
            for (const CaptionRow& row : rows) {
                QVERIFY2(row.Left + metrics.horizontalAdvance(row.Text) <= picture.width(),
                         qPrintable(row.Text));
                joined += row.Text;
            }
            QCOMPARE(joined, QString::fromStdString(line));
        }
        // Nothing is drawn up to the right edge, as a line cut off there would be.
        const QImage strip = picture.convertToFormat(QImage::Format_RGB32);
        // The two rightmost columns of the strip must stay black.
        for (int y = Raster::Height; y < strip.height(); ++y)
            for (int x = strip.width() - 2; x < strip.width(); ++x)
                QCOMPARE(strip.pixel(x, y), 0xFF000000u);
    }

    void printerColoursSwapBackgroundGridAndTraces() {
        StartedWindow started;
        PictureActions& pictures = Pictures(started);
        pictures.FilePrinterColours->trigger();
        QVERIFY(pictures.Style().PrinterColours);
        const QImage picture = pictures.CurrentPicture().convertToFormat(QImage::Format_RGB32);
        const std::shared_ptr<const Raster> plot = started->ShownPlot();
        QString why;
        QVERIFY2(ShowsThePlotScaled(picture, *plot, 2, true, why), qPrintable(why));
        // At scale 2, picture pixel (60, 20) comes from raster (30, 10), which is a grid pixel.
        QCOMPARE(picture.pixel(2, 2), 0xFFFFFFFFu);  // background: white
        QCOMPARE(plot->PixelAt(30, 10), PlotColour::Grid);
        QCOMPARE(picture.pixel(60, 20), 0xFF808080u);  // grid: dark grey
        // Both traces must print dark enough to show on white.
        QVERIFY(qGray(PrinterColour(PlotColour::Channel1)) < 128);
        QVERIFY(qGray(PrinterColour(PlotColour::Channel2)) < 128);
        QCOMPARE(picture.pixel(2, picture.height() - 2), 0xFFFFFFFFu);  // the strip as well
    }

    void jpegAndPdfByTheExtension() {
        StartedWindow started;
        PictureActions& pictures = Pictures(started);
        struct Case {
            const char* name;
            QByteArray start;
        };
        // Each expected start is the format's standard file signature. Upper-case extensions must
        // select a format too.
        for (const Case& c : {Case{"plot.jpg", "\xFF\xD8\xFF"}, Case{"plot.JPEG", "\xFF\xD8\xFF"},
                              Case{"plot.pdf", "%PDF-"}, Case{"plot.PNG", "\x89PNG\r\n"}}) {
            const QString path = QString::fromStdString(started.folder.File(c.name));
            QVERIFY(pictures.SavePictureTo(path));
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            QVERIFY2(bytes.startsWith(c.start), c.name);
            // Images use the default scale 2. A PDF is checked only for its end-of-file trailer.
            if (c.start != "%PDF-") {
                const QImage image(path);
                QCOMPARE(image.width(), 2 * Raster::Width);
                QVERIFY(image.height() > 2 * Raster::Height);
            } else {
                QVERIFY(bytes.contains("%%EOF"));
            }
        }
        // The folder "none" does not exist, so the save fails.
        const std::string refused = started.folder.File("none/plot.png");
        QVERIFY(!pictures.SavePictureTo(QString::fromStdString(refused)));
        QCoreApplication::processEvents();
        QCOMPARE(started.messages, QStringList{"Can not open file."});
    }

    void quickSaveNamesItsFileByDateAndTimeInTheFolderUsedLast() {
        StartedWindow started;
        PictureActions& pictures = Pictures(started);
        TempFolder chosen;
        // Save Picture... into a folder makes it the quick-save folder.
        QString dialogName;
        // Replaces the dialog so the test can name the file without a user; it records which
        // dialog asked.
        started->ChooseFile = [&](QFileDialog& dialog) {
            dialogName = dialog.objectName();
            return QString::fromStdString(chosen.File("first.png"));
        };
        pictures.FileSavePicture->trigger();
        QCOMPARE(dialogName, QString("FileSavePictureDialog"));
        QCOMPARE(pictures.QuickSaveFolder, QString::fromStdString(chosen.Path()));

        // One second of margin on each side, because the name only has whole seconds.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        QCOMPARE(pictures.FileQuickSavePicture->shortcut(), QKeySequence(Qt::Key_F12));
        pictures.FileQuickSavePicture->trigger();
        const QDateTime after = QDateTime::currentDateTime().addSecs(1);
        QCoreApplication::processEvents();
        // Sorted by name, "first.png" comes before "ordelLab_".
        const QStringList files = QDir(pictures.QuickSaveFolder).entryList(QDir::Files, QDir::Name);
        QCOMPARE(files.size(), 2);
        QCOMPARE(files[0], QString("first.png"));
        const QRegularExpressionMatch name =
            QRegularExpression("^ordelLab_(\\d{8}_\\d{6})\\.png$").match(files[1]);
        QVERIFY2(name.hasMatch(), qPrintable(files[1]));
        // The captured digits read back as the time the picture was saved.
        const QDateTime stamp = QDateTime::fromString(name.captured(1), "yyyyMMdd_HHmmss");
        QVERIFY(stamp >= before && stamp <= after);
        QVERIFY(!QImage(QDir(chosen.Path().c_str()).filePath(files[1])).isNull());
        QVERIFY(started->Memo1->toPlainText().endsWith(
            QDir(pictures.QuickSaveFolder).filePath(files[1]) + " saved"));

        // Again at once: a second picture beside the first, whichever second it falls in.
        pictures.FileQuickSavePicture->trigger();
        QCoreApplication::processEvents();
        const QStringList again = QDir(pictures.QuickSaveFolder).entryList(QDir::Files, QDir::Name);
        QCOMPARE(again.size(), 3);
        QVERIFY(again.contains(files[1]));
    }

    void copyPicturePutsThePictureOnTheClipboard() {
        StartedWindow started;
        PictureActions& pictures = Pictures(started);
        pictures.FileCopyPicture->trigger();
        const QImage copied = QGuiApplication::clipboard()->image();
        QCOMPARE(copied.size(), pictures.CurrentPicture().size());
        // The clipboard image may come back in another format, so it is converted before one pixel
        // is compared.
        QCOMPARE(copied.convertToFormat(QImage::Format_RGB32).pixel(100, 100),
                 pictures.CurrentPicture().pixel(100, 100));
    }

    void exportCsvWritesTheShownRecordWithTheCaptionOnTop() {
        StartedWindow started;
        PictureActions& pictures = Pictures(started);
        const std::string path = started.folder.File("record.csv");
        QString dialogName;
        started->ChooseFile = [&](QFileDialog& dialog) {
            dialogName = dialog.objectName();
            return QString::fromStdString(path);
        };
        pictures.FileExportCSV->trigger();
        QCOMPARE(dialogName, QString("FileExportCSVDialog"));
        QCoreApplication::processEvents();
        const QStringList lines = QString::fromStdString(ReadWholeFile(path)).split('\n');
        // After the three comment lines and the column header come the rows of the record, RecLen
        // of them, plus one more element.
        QVERIFY(lines[0].startsWith(QString("# ") + ProgramNameAndVersion + " | Device N/A | "));
        QCOMPARE(lines[3], QString("time_s,CH1_V,CH2_V"));
        QCOMPARE(lines.size(), 4 + int(started->Shown().RecLen) + 1);
        QVERIFY(started->Memo1->toPlainText().endsWith(QString::fromStdString(path) + " saved"));
    }
    void captionListsTheShownMeasurementsWhileTheirWindowIsOpen() {
        StartedWindow started;
        PictureActions& pictures = Pictures(started);
        // With channel 2 off, only channel 1 gets measured values.
        started->Shown().ChnCfg = 1;  // channel 2 off
        started->Redraw();
        const std::string png = started.folder.File("plot.png");
        const std::string csv = started.folder.File("record.csv");
        started->ChooseFile = [&](QFileDialog&) { return QString::fromStdString(csv); };
        // The caption lines after the first (which holds the time) from the PNG's Description,
        // and the same from the export's comment lines.
        const auto captions = [&] {
            QCoreApplication::processEvents();
            if (!pictures.SavePictureTo(QString::fromStdString(png))) qFatal("picture not saved");
            pictures.FileExportCSV->trigger();
            QStringList comments;
            for (const QString& line : QString::fromStdString(ReadWholeFile(csv)).split('\n'))
                if (line.startsWith("# ")) comments << line.mid(2);
            const QString description =
                QImage(QString::fromStdString(png), "png").text("Description");
            return std::pair(description.split('\n').mid(1), comments.mid(1));
        };
        // The baseline is taken before the Measurements window opens.
        const auto [settingsInPicture, settingsInExport] = captions();
        QCOMPARE(settingsInExport, settingsInPicture);

        started->MeasurementClick();
        TMeasurementsWindow& measurements = *started->MeasurementsWindow;
        const std::vector<Measurement> ticked{Measurement::PeakToPeak, Measurement::Frequency};
        // Table rows are in the order of Kind, so each kind not in ticked is unchecked by its row.
        for (const MeasurementInfo& info : Measurements)
            if (std::find(ticked.begin(), ticked.end(), info.Kind) == ticked.end())
                measurements.Table->item(int(info.Kind), TMeasurementsWindow::NameColumn)
                    ->setCheckState(Qt::Unchecked);
        QCOMPARE(measurements.ShownKinds(), ticked);
        // Waits for the window to compute channel 1, which happens through the event loop.
        QTRY_VERIFY(measurements.Last().Values.Channels[0].has_value());
        QVERIFY(!measurements.Last().Values.Channels[1].has_value());

        const std::vector<std::string> lines =
            ::MeasurementCaptionLines(ticked, measurements.Last().Values);
        QCOMPARE(lines.size(), size_t(1));
        const QString line = QString::fromStdString(lines[0]);
        QVERIFY2(line.startsWith("CH1 Vpp ") && line.contains(" | Frequency "), qPrintable(line));
        const auto [pictureShown, exportShown] = captions();
        // While the window is open, its one line is added at the end of both captions.
        QCOMPARE(pictureShown, QStringList(settingsInPicture) << line);
        QCOMPARE(exportShown, QStringList(settingsInExport) << line);

        // Closing the window returns both captions to the baseline.
        measurements.close();
        const auto [pictureClosed, exportClosed] = captions();
        QCOMPARE(pictureClosed, settingsInPicture);
        QCOMPARE(exportClosed, settingsInExport);
        QCOMPARE(started.messages, QStringList());
    }
};

QTEST_MAIN(PlotPictureTest)
#include "plot_picture_test.moc"
