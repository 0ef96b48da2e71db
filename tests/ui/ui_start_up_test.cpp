// The program's life as the main window shows it: the first start without a settings file,
// the picture it draws, the banner of the About box, the port setup dialog's scan, and what
// closing the window leaves behind.

#include <fcntl.h>
#include <unistd.h>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>
#include <cerrno>
#include <cstdio>
#include <stdexcept>

#include "files/IniFile.h"
#include "model/Oscilloscope.h"
#include "support/PseudoTerminal.h"
#include "support/StartedWindow.h"
#include "ui/AboutBox.h"
#include "ui/MouseImage.h"
#include "ui/PortSetup.h"
#include "ui/ProgramStart.h"

namespace {

QStringList MemoLines(const TOrdelscope& window) {
    // Splits the log memo into lines; tests read its last lines, since it may hold earlier ones.
    return window.Memo1->toPlainText().split('\n');
}

// How many pixels of the plot picture have the colour.
int PixelsOf(const QImage& plot, QRgb colour) {
    // Only the low 24 bits are compared, so the image's alpha byte is ignored and `colour` must be
    // given as plain RGB.
    int count = 0;
    for (int y = 0; y < plot.height(); ++y)
        for (int x = 0; x < plot.width(); ++x) count += (plot.pixel(x, y) & 0xFFFFFF) == colour;
    return count;
}

}  // namespace

class UiStartUpTest : public QObject {
    Q_OBJECT
private slots:
    void firstStartShowsTheDemonstrationWithDefaultSettings() {
        // With no settings text the defaults apply, and no message box may be raised on the way.
        StartedWindow started;
        const Oscilloscope& live = *started.program.LiveScope;
        QCOMPARE(started.program.ShownScope.load(), &live);
        QCOMPARE(live.Ch[0].DispBuf[25], Sample(436));
        QCOMPARE(live.Ch[1].DispBuf[75], Sample(324));
        QCOMPARE(live.Timebase, int16_t(21));
        QCOMPARE(live.RecLen, 750u);
        QCOMPARE(started.program.SelectedPortName(), std::string("COM4"));
        QVERIFY(started.messages.isEmpty());

        // Both traces are on the picture: the triangle in yellow and the sine in aqua.
        const QImage plot = started->PlotImage->pixmap().toImage();
        // The counts need only pass 600, so the test does not depend on the exact drawing of each
        // trace.
        QCOMPARE(plot.size(), QSize(662, 302));
        QVERIFY(PixelsOf(plot, 0xFFFF00) > 600);
        QVERIFY(PixelsOf(plot, 0x00FFFF) > 600);
    }

    void startUpAppliesTheSettingsFile() {
        // Hpos 5000 lies past a 750-sample record and comes back to 750 - 661 = 89; cursors 100
        // and 130 at timebase 27 give the 10 us readout, and TrigPos 50 with HPos 89 puts the
        // trigger point at 335, as the same values do in the readout tests.
        StartedWindow started(
            "[DSO]\nTimebase=27\nHpos=5000\nCh1Vsen=9\nRecLen=750\nTrigPos=50\nFlags=16\n"
            "CursorT1=100\nCursorT2=130\n[COMM]\nPort=/dev/ttyNONE\nBaudrate=57600\n");
        const Oscilloscope& live = *started.program.LiveScope;
        // HPos beyond the record comes back within it at the first refresh.
        QCOMPARE(int(live.HPos), 89);
        QCOMPARE(started->edHPosReadout->text(), QString("89"));
        QCOMPARE(started->lbTimebase->text(), QString("10us/DIV"));
        QVERIFY(started->rbCh1_02V->isChecked());
        QCOMPARE(started->lbdT->text(), QString("10.00 us [ 100.000 KHz ]"));
        QCOMPARE(started->TrigPoint->x(), 335);
        QCOMPARE(started.program.BaudRate.load(), 57600u);
    }

    void screenshotShowsTracesStripsAndMarkers() {
        StartedWindow started;
        TAboutBox about(*started);  // its banner in Memo1, as at program entry
        started->show();
        QVERIFY(QTest::qWaitForWindowExposed(started.window.get()));
        const QImage shot = started->grab().toImage();
        QCOMPARE(shot.size(), QSize(876, 639));
        // ORDEL_SCREENSHOT, when set, names the file; otherwise the shot goes beside the test
        // executable, and saving must succeed either way.
        const QByteArray target = qgetenv("ORDEL_SCREENSHOT");
        const QString path = target.isEmpty()
                                 ? QCoreApplication::applicationDirPath() + "/screenshot.png"
                                 : QString::fromLocal8Bit(target);
        QVERIFY(shot.save(path));
        // Strips, legend boxes and the markers around the plot.
        QCOMPARE(shot.pixel(10, 200) & 0xFFFFFF, 0x000000u);
        QCOMPARE(shot.pixel(52 + 6, 370 + 20) & 0xFFFFFF, 0xFFFF00u);
        QCOMPARE(shot.pixel(52 + 500, 370 + 12) & 0xFFFFFF, 0xFF99FFu);
        QCOMPARE(shot.pixel(16 + 5, 153 + 8) & 0xFFFFFF, 0x00FFFFu);  // Ch2Pos lies over Ch1Pos
    }

    void aboutBoxWritesItsBanner() {
        StartedWindow started;
        TAboutBox about(*started);
        // The banner is the last five memo lines; its second and third lines are compared with the
        // box's own labels rather than fixed text.
        const QStringList lines = MemoLines(*started);
        QVERIFY(lines.size() >= 5);
        const QStringList banner = lines.mid(lines.size() - 5);
        QCOMPARE(banner[0], QString("ordelLab  v0.70"));
        QCOMPARE(banner[1], about.Copyright->text());
        QCOMPARE(banner[2], about.Comments->text());
        QCOMPARE(banner[3], QString(41, '-'));
        QCOMPARE(banner[4], QString(" "));
        QCOMPARE(about.windowTitle(), QString("About ordelLab"));
        QCOMPARE(about.size(), QSize(298, 213));
        QCOMPARE(about.OKButton->geometry(), QRect(111, 180, 75, 25));
    }

    void portScanFindsAndSelectsAVirtualPort() {
        // A pseudo-terminal stands for a device; a link to its slave side in a temporary folder,
        // with all three scan roots pointed at that folder, makes the link the only port the scan
        // can find.
        PseudoTerminal device;
        TempFolder ports;
        const std::string link = ports.File("ttyV0");
        QVERIFY(::symlink(device.SlavePath().c_str(), link.c_str()) == 0);
        StartedWindow started("[COMM]\nPort=" + link + "\nBaudrate=57600\n");

        // Constructing the dialog scans at once and logs each port found and then the one
        // selected.
        TfmPortSetup setup(*started, PortRoots{ports.Path(), ports.Path(), ports.Path()});
        const QString name = QString::fromStdString(link);
        QStringList lines = MemoLines(*started);
        QCOMPARE(lines.mid(lines.size() - 2), QStringList({name + " found", name + " selected"}));
        QCOMPARE(setup.cbPortList->currentText(), name);
        QCOMPARE(setup.cbBaudrate->currentText(), QString("57600"));
        QCOMPARE(started.program.SelectedPortName(), link);

        // ReScan selects the first port; a stored port that is gone leaves none selected.
        started.program.SetPortName("");
        setup.btnPortScanClick();
        QCOMPARE(started.program.SelectedPortName(), link);
        ::unlink(link.c_str());
        TfmPortSetup empty(*started, PortRoots{ports.Path(), ports.Path(), ports.Path()});
        QCOMPARE(empty.cbPortList->count(), 0);
        QCOMPARE(started.program.SelectedPortName(), std::string());
        QCOMPARE(MemoLines(*started).last(), QString(" selected"));
    }

    void baudRateChoicesAreLoggedAndBadTextRefused() {
        StartedWindow started;
        // Roots that do not exist keep the scan away from real ports.
        TfmPortSetup setup(*started, PortRoots{"/nonexistent", "/nonexistent", "/nonexistent"});
        setup.cbBaudrate->setCurrentIndex(setup.cbBaudrate->findText("115200"));
        // The change handler is called directly; it logs and applies the rate at once.
        setup.cbBaudrateChange();
        QCOMPARE(MemoLines(*started).last(), QString("Baudrate set to 115200 bps"));
        QCOMPARE(started.program.BaudRate.load(), 115200u);

        // Shown first, so the visibility checks after OK mean something: a bad rate leaves the
        // dialog open and the rate unchanged.
        setup.show();
        setup.cbBaudrate->setCurrentIndex(setup.cbBaudrate->findText("Custom"));
        setup.btnOKClick();
        QCOMPARE(started.messages, QStringList("'Custom' is not a valid integer value"));
        QVERIFY(setup.isVisible());
        QCOMPARE(started.program.BaudRate.load(), 115200u);

        // Text typed into the combo is accepted when it parses as an integer, even if no item
        // lists it, and OK then closes the dialog.
        setup.cbBaudrate->setEditText("250000");  // a rate that no item names
        setup.btnOKClick();
        QCOMPARE(MemoLines(*started).last(), QString("Baudrate set to 250000 bps"));
        QVERIFY(!setup.isVisible());
    }

    void anErrorThatReachesTheEntryIsShownAndEndsWithAFailure() {
        QStringList shown;
        const auto show = [&](const QString& text) { shown << text; };
        // ReportEscapedError returns 1 for any escaped error; a std::exception shows its what()
        // text, and anything else shows an empty string.
        const auto exitCode = [&](std::exception_ptr error) {
            return ReportEscapedError(std::move(error), show);
        };
        QCOMPARE(exitCode(std::make_exception_ptr(std::runtime_error("no room for the scope"))), 1);
        QCOMPARE(exitCode(std::make_exception_ptr(42)), 1);
        QCOMPARE(shown, (QStringList{"no room for the scope", QString()}));
    }

    void closingSavesTheShownSettingsAndEndsTheProgram() {
        StartedWindow started;
        Oscilloscope& live = *started.program.LiveScope;
        // Settings changed on the live scope after start-up; closing is expected to write them to
        // the settings file.
        live.SetTrigLvl(-100);
        live.SetTimebase(27);
        started.program.SetPortName("/dev/ttyUSB3");
        // The spy counts formClosed, which closing must emit exactly once.
        QSignalSpy closed(started.window.get(), &TOrdelscope::formClosed);
        started.program.DetectEvent.Set();  // spares the wait for a device that is not there

        started->close();

        QCOMPARE(closed.count(), 1);
        QVERIFY(!started->isVisible());
        // The settings file is written into the test's own folder; 38400 is expected for the rate
        // since nothing here set one.
        const IniFile saved = IniFile::Load(started.folder.File("ordelLab.ini"));
        QCOMPARE(saved.ReadInteger("DSO", "TrigLvl", 0), -100);
        QCOMPARE(saved.ReadInteger("DSO", "Timebase", 0), 27);
        QCOMPARE(saved.ReadString("COMM", "Port", ""), std::string("/dev/ttyUSB3"));
        QCOMPARE(saved.ReadInteger("COMM", "Baudrate", 0), 38400);
    }
};

QTEST_MAIN(UiStartUpTest)
#include "ui_start_up_test.moc"
