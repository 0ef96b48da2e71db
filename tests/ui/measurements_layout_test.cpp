// Where the Measurements window opens and how wide it is: beside the main window (right of it
// when the screen has room, else below it), never over the plot, a stored place kept only when
// it is on screen and clear of the plot; both channels without a horizontal scroll bar on a
// screen 1280 pixels wide, with and without the statistics. The screen is an offscreen one of
// 1280 x 1024 pixels.

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QtTest>
#include <string>

#include "support/StartedWindow.h"
#include "ui/MeasurementsWindow.h"
#include "ui/MouseImage.h"
#include "ui/WindowPlacement.h"

namespace {

constexpr int ScreenWidth = 1280, ScreenHeight = 1024;
const QRect Screen(0, 0, ScreenWidth, ScreenHeight);

// A main window's frame at the screen's top left, and a plot inside it as the window lays it out.
const QRect MainAtTopLeft(0, 0, 880, 670);
const QRect PlotAtTopLeft(54, 100, 662, 302);

QRect Plot(const TOrdelscope& window) {
    return {window.PlotImage->mapToGlobal(QPoint(0, 0)), window.PlotImage->size()};
}

QString Described(const QRect& rect) {
    return QString("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

// Measured values with the widest texts each column is made for (negative kilohertz, hundreds of
// millivolts, percent or decibels, tens of bits, a count of seven digits) from a clipped record.
MeasuredPicture WidePicture() {
    MeasuredPicture picture;
    picture.NewRecord = true;
    for (auto& channel : picture.Values.Channels) {
        channel.emplace();
        channel->Clipped = true;
        for (const MeasurementInfo& info : Measurements) {
            double value = 0;
            switch (info.Unit) {
                case MeasureUnit::Volt:
                    value = -0.88888;
                    break;
                case MeasureUnit::Hertz:
                    value = -888888;
                    break;
                case MeasureUnit::Second:
                    value = 0.88888;
                    break;
                case MeasureUnit::Percent:
                case MeasureUnit::Decibel:
                    value = -888.88;
                    break;
                case MeasureUnit::Bits:
                    value = -88.88;
                    break;
                case MeasureUnit::Count:
                    value = 8888888;
                    break;
            }
            channel->Values[std::size_t(info.Kind)] = value;
        }
    }
    return picture;
}

// The main window shown at the screen's top left with its Measurements window open.
struct OpenMeasurements {
    explicit OpenMeasurements(const std::string& settings = {}) : started(settings) {
        started->move(0, 0);
        started->show();
        if (!QTest::qWaitForWindowExposed(&*started)) qFatal("the main window did not show");
        QTest::mouseClick(started->Measurement, Qt::LeftButton);
        window = started->MeasurementsWindow;
        if (window == nullptr || !QTest::qWaitForWindowExposed(window))
            qFatal("the Measurements window did not show");
    }
    StartedWindow started;
    TMeasurementsWindow* window = nullptr;
};

}  // namespace

class MeasurementsLayoutTest : public QObject {
    Q_OBJECT
private slots:
    void placesBesideTheMainWindow_data() {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QRect>("main");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("room on the right")
            << Screen << MainAtTopLeft << QSize(400, 600) << QRect(880, 0, 400, 600);
        QTest::newRow("right, as tall as the screen")
            << Screen << MainAtTopLeft << QSize(400, 1500) << QRect(880, 0, 400, 1024);
        QTest::newRow("right, moved up onto the screen")
            << Screen << MainAtTopLeft.translated(0, 700) << QSize(400, 600)
            << QRect(880, 424, 400, 600);
        QTest::newRow("no room on the right: below")
            << Screen << MainAtTopLeft << QSize(401, 300) << QRect(0, 670, 401, 300);
        QTest::newRow("below, moved up over the panel as far as it must")
            << Screen << MainAtTopLeft << QSize(1200, 600) << QRect(0, 424, 1200, 600);
        QTest::newRow("below, up to the plot and shorter")
            << Screen << MainAtTopLeft << QSize(1200, 800) << QRect(0, 402, 1200, 622);
        QTest::newRow("below, no shorter than the least height")
            << Screen << MainAtTopLeft.translated(0, 650) << QSize(1200, 800)
            << QRect(0, 1052, 1200, 200);
        QTest::newRow("below, moved left onto the screen")
            << Screen << MainAtTopLeft.translated(300, 0) << QSize(1200, 300)
            << QRect(80, 670, 1200, 300);
        QTest::newRow("no wider than the screen")
            << Screen << MainAtTopLeft << QSize(1500, 300) << QRect(0, 670, 1280, 300);
        QTest::newRow("a second screen on the right")
            << Screen.translated(1280, 0) << MainAtTopLeft.translated(1280, 0) << QSize(400, 600)
            << QRect(2160, 0, 400, 600);
        QTest::newRow("a wide screen below another")
            << QRect(0, 1024, 2560, 1440) << MainAtTopLeft.translated(100, 1100) << QSize(1200, 600)
            << QRect(980, 1100, 1200, 600);
    }
    void placesBesideTheMainWindow() {
        QFETCH(QRect, screen);
        QFETCH(QRect, main);
        QFETCH(QSize, size);
        QFETCH(QRect, expected);
        const QRect plot = PlotAtTopLeft.translated(main.topLeft());
        const QRect place = PlaceBeside(screen, main, plot, size, 200);
        QCOMPARE(Described(place), Described(expected));
        QVERIFY(!place.intersects(plot));
    }

    // Wherever the main window stands on the screen, the window goes beside it, on the screen
    // and clear of the plot, while the screen leaves it its least height below the plot.
    void neverCoversThePlot() {
        for (int left = -200; left <= 800; left += 50)
            for (int top = -150; top <= 400; top += 25)
                for (const QSize size : {QSize(400, 700), QSize(1200, 700), QSize(1400, 300)}) {
                    const QRect main = MainAtTopLeft.translated(left, top);
                    const QRect plot = PlotAtTopLeft.translated(left, top);
                    const QRect place = PlaceBeside(Screen, main, plot, size, 200);
                    const QString where = Described(main) + " " + Described(place);
                    QVERIFY2(!place.intersects(plot), qPrintable(where));
                    QVERIFY2(Screen.contains(place), qPrintable(where));
                    QVERIFY2(place.left() > main.right() || place.top() > plot.bottom(),
                             qPrintable(where));
                }
    }

    void keepsAPlaceOnlyOnScreenAndClearOfThePlot() {
        QVERIFY(OnScreenClearOf(Screen, PlotAtTopLeft, QRect(880, 0, 400, 600)));
        QVERIFY(OnScreenClearOf(Screen, PlotAtTopLeft, QRect(0, 402, 800, 600)));
        QVERIFY(!OnScreenClearOf(Screen, PlotAtTopLeft, QRect(0, 401, 800, 600)));   // the plot
        QVERIFY(!OnScreenClearOf(Screen, PlotAtTopLeft, QRect(715, 0, 400, 400)));   // its edge
        QVERIFY(!OnScreenClearOf(Screen, PlotAtTopLeft, QRect(881, 0, 400, 600)));   // off right
        QVERIFY(!OnScreenClearOf(Screen, PlotAtTopLeft, QRect(0, 500, 400, 600)));   // off below
        QVERIFY(!OnScreenClearOf(Screen, PlotAtTopLeft, QRect(-1, 500, 400, 300)));  // off left
    }

    // Compact, the window has room right of the main window on a screen 1280 pixels wide; with
    // the statistics it has not and goes below it, over the panel but not over the plot.
    void opensBesideTheMainWindow() {
        QCOMPARE(QGuiApplication::primaryScreen()->geometry(), Screen);
        OpenMeasurements open;
        const QRect main = open.started->frameGeometry();
        QRect place = open.window->frameGeometry();
        QVERIFY2(place.left() == main.right() + 1 && place.top() == main.top(),
                 qPrintable(Described(main) + " " + Described(place)));
        QVERIFY(Screen.contains(place));

        QTest::mouseClick(open.window->cbStatistics, Qt::LeftButton);
        QVERIFY(!open.window->Table->isColumnHidden(
            TMeasurementsWindow::ColumnOf(2, TMeasurementsWindow::CountColumn)));
        QTRY_VERIFY(open.window->frameGeometry() != place);
        place = open.window->frameGeometry();
        QVERIFY2(place.top() > Plot(*open.started).bottom(), qPrintable(Described(place)));
        QVERIFY2(Screen.contains(place), qPrintable(Described(place)));
    }

    // A place stored in the settings file is kept when it is on screen and leaves the plot
    // uncovered; one over the plot or off the screen gives way to the place beside.
    void keepsAStoredPlaceOnlyWhereItFits_data() {
        QTest::addColumn<QPoint>("stored");
        QTest::addColumn<bool>("kept");
        QTest::newRow("on screen, clear of the plot") << QPoint(850, 40) << true;
        QTest::newRow("over the plot") << QPoint(300, 200) << false;
        QTest::newRow("off the screen") << QPoint(1200, 40) << false;
    }
    void keepsAStoredPlaceOnlyWhereItFits() {
        QFETCH(QPoint, stored);
        QFETCH(bool, kept);
        OpenMeasurements open(QString("[Measurements]\nLeft=%1\nTop=%2\n")
                                  .arg(stored.x())
                                  .arg(stored.y())
                                  .toStdString());
        const QRect place = open.window->frameGeometry();
        QCOMPARE(place.topLeft() == stored, kept);
        QVERIFY2(!place.intersects(Plot(*open.started)), qPrintable(Described(place)));
    }

    // Every column of both channels within the table at the window's width, none narrower than
    // its text or heading, and no horizontal scroll bar: compact and with the statistics.
    void showsBothChannelsWithoutAHorizontalScrollBar() {
        for (const bool statistics : {false, true}) {
            OpenMeasurements open(statistics ? "[Measurements]\nStatistics=1\n" : "");
            TMeasurementsWindow& window = *open.window;
            QTableWidget& table = *window.Table;
            QCOMPARE(window.cbStatistics->isChecked(), statistics);
            // The demonstration traces' picture first: nothing measured comes after it.
            QTRY_VERIFY(window.Last().Values.Channels[0] || window.Last().Values.Channels[1]);
            for (int record = 0; record < 3; ++record) window.TakePicture(WidePicture());
            const int ch2 = TMeasurementsWindow::ColumnOf(2, TMeasurementsWindow::ValueColumn);
            QTRY_COMPARE(table.horizontalHeaderItem(ch2)->text(), QString("CH2 (clipped)"));
            QCOMPARE(table.item(int(Measurement::Frequency), ch2)->text(), QString("-888.888 KHz"));

            QVERIFY(window.frameGeometry().width() <= ScreenWidth);
            QTRY_COMPARE(table.horizontalScrollBar()->maximum(), 0);
            QVERIFY(!table.horizontalScrollBar()->isVisible());
            const QAbstractItemView& view = table;  // whose size hint is public
            int shown = 0;
            for (int column = 0; column < table.columnCount(); ++column) {
                if (table.isColumnHidden(column)) continue;
                ++shown;
                const QString name = table.horizontalHeaderItem(column)->text();
                QVERIFY2(table.columnViewportPosition(column) + table.columnWidth(column) <=
                             table.viewport()->width(),
                         qPrintable(name));
                QVERIFY2(view.sizeHintForColumn(column) <= table.columnWidth(column),
                         qPrintable(name + " " + table.item(0, column)->text()));
                QVERIFY2(
                    table.horizontalHeader()->sectionSizeHint(column) <= table.columnWidth(column),
                    qPrintable(name));
            }
            QCOMPARE(shown, statistics ? 13 : 3);
        }
    }
};

int main(int argc, char** argv) {
    TempFolder folder;
    const std::string config = folder.File("screen.json");
    WriteWholeFile(config, "{\"screens\": [{\"name\": \"wide\", \"x\": 0, \"y\": 0, \"width\": " +
                               std::to_string(ScreenWidth) +
                               ", \"height\": " + std::to_string(ScreenHeight) + "}]}");
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + config.c_str());
    QApplication application(argc, argv);
    MeasurementsLayoutTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "measurements_layout_test.moc"
