// The command line of ordelLab: what each option does to the program started beside a
// simulated scope, and bad lines refused with one line and exit code 2 before any window.

#include <unistd.h>

#include <QComboBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QtTest>

#include "files/IniFile.h"
#include "model/Oscilloscope.h"
#include "support/ChildProcess.h"
#include "support/FileFixtures.h"
#include "support/PseudoTerminal.h"
#include "support/RecallFixtures.h"
#include "support/StartedWindow.h"
#include "tools/simulator/DeviceSimulator.h"
#include "ui/CommandLine.h"
#include "ui/OrdelscopeMain.h"
#include "ui/PortSetup.h"
#include "ui/ProgramStart.h"

namespace {

constexpr int Patience = 10000;  // ms; a safety net for what must arrive

// The built program, found under the build folder that the test environment names.
std::string ProgramPath() {
    return qgetenv("ORDEL_BINARY_DIR").toStdString() + "/ui/ordelLab";
}

// No display to open a window on, and the X11 platform, which would need one.
ChildEnvironment WithoutDisplay() {
    return {{"DISPLAY", "WAYLAND_DISPLAY"}, {{"QT_QPA_PLATFORM", "xcb"}}};
}

}  // namespace

// A Qt Test class: each private slot runs as one test, and a slot ending in _data gives the rows
// that its namesake runs once each.
class CommandLineTest : public QObject {
    Q_OBJECT
private slots:
    // Checks the parser alone with no program started. The files and the terminal exist first
    // because the parser refuses files it cannot read and ports that are not terminals.
    void goodLinesGiveTheirOptions() {
        TempFolder files;
        WriteWaveform(files.File("a.csv"), Ramp(750, 100), Ramp(750, 600, -1));
        WriteWaveform(files.File("b.csv"), Ramp(750, 200), Ramp(750, 500, -1));
        PseudoTerminal port;
        const QString a = QString::fromStdString(files.File("a.csv"));
        const QString b = QString::fromStdString(files.File("b.csv"));
        const QString dev = QString::fromStdString(port.SlavePath());
        const QString ini = QString::fromStdString(files.File("new.ini"));

        ParsedCommandLine line = ParseLaunchArguments({"ordelLab"});
        QCOMPARE(line.Error, QString());
        QVERIFY(line.Options.Files.isEmpty() && line.Options.Port.isEmpty());
        QVERIFY(!line.Options.Baud && !line.Options.Connect && !line.Options.Run);

        // Files may stand before, between and after options and are kept in the order given. A
        // separate value follows --port, --baud and --settings.
        line = ParseLaunchArguments(
            {"ordelLab", a, "--port", dev, "--baud", "57600", b, "--connect", "--settings", ini});
        QCOMPARE(line.Error, QString());
        QCOMPARE(line.Options.Files, QStringList({a, b}));
        QCOMPARE(line.Options.Port, dev);
        QCOMPARE(line.Options.Baud.value_or(0), 57600u);
        QVERIFY(line.Options.Connect && !line.Options.Run);
        QCOMPARE(line.Options.Settings, ini);

        // --baud also takes its value joined by '='.
        line = ParseLaunchArguments({"ordelLab", "--run", "--baud=115200"});
        QCOMPARE(line.Error, QString());
        QVERIFY(line.Options.Run && line.Options.Connect);  // running needs a connection
        QCOMPARE(line.Options.Baud.value_or(0), 115200u);
        QVERIFY(ParseLaunchArguments({"ordelLab", "--help"}).Options.ShowHelp);
        QVERIFY(ParseLaunchArguments({"ordelLab", "--version"}).Options.ShowVersion);
        QVERIFY(LaunchHelpText().contains("--settings <FILE>"));
    }

    // Each row pairs the arguments after the program name with the exact error text, and the same
    // rows drive both the parser and the real program.
    void badLinesAreRefusedWithOneLine_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error");
        // README.md from the source folder is a file that can be read but is not a terminal, so it
        // serves as a bad port and as a good waveform file.
        const QString readable = QString::fromLocal8Bit(qgetenv("ORDEL_SOURCE_DIR")) + "/README.md";
        QTest::newRow("unknown option") << QStringList{"--colour"} << "Unknown option 'colour'.";
        QTest::newRow("port without value")
            << QStringList{"--port"} << "Missing value after '--port'.";
        QTest::newRow("port not there")
            << QStringList{"--port", "/dev/ttyUSB-none"} << "no serial port at /dev/ttyUSB-none";
        QTest::newRow("port not a terminal")
            << QStringList{"--port", readable} << "no serial port at " + readable;
        // Zero, a negative rate, a non-numeric rate, trailing letters, one above the limit and a
        // number past 32 bits all give the same message, and each row is named by its rate.
        for (const char* rate : {"0", "-9600", "fast", "9600x", "4000001", "99999999999"})
            QTest::newRow(rate)
                << QStringList{"--baud", rate}
                << QString("bad bit rate '%1': a whole number from 1 to 4000000").arg(rate);
        // A folder is refused as a settings file, and so is a path whose folder does not exist.
        QTest::newRow("settings is a folder") << QStringList{"--settings", "/tmp"}
                                              << "the settings file must be a file, not a "
                                                 "folder: /tmp";
        QTest::newRow("settings folder missing")
            << QStringList{"--settings", "/nonexistent/x.ini"}
            << "no folder for the settings file /nonexistent/x.ini";
        // A missing waveform file and a folder given as one both give the same "cannot read"
        // message.
        QTest::newRow("file missing") << QStringList{"/nonexistent/wave.csv"}
                                      << "cannot read the waveform file /nonexistent/wave.csv";
        QTest::newRow("file is a folder")
            << QStringList{"/tmp"} << "cannot read the waveform file /tmp";
        // Five copies of one readable file give the count error, which names the limit and the
        // number given.
        QTest::newRow("five files") << QStringList{readable, readable, readable, readable, readable}
                                    << "at most 4 waveform files can be opened, 5 were given";
    }
    // Each row is checked twice. The parser's Error must match exactly, and the built program, run
    // as a child, must end with code 2, print the error on standard error between its name and a
    // pointer to --help, and print nothing on standard output.
    void badLinesAreRefusedWithOneLine() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        QCOMPARE(ParseLaunchArguments(QStringList{"ordelLab"} + arguments).Error, error);

        // The program itself, with no display to open a window on: were it to try, Qt would
        // abort instead of ending with code 2.
        std::vector<std::string> commandLine{ProgramPath()};
        for (const QString& argument : arguments) commandLine.push_back(argument.toStdString());
        const ChildRun run = RunChild(commandLine, WithoutDisplay());
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(QString::fromStdString(run.err),
                 "ordelLab: " + error + " (see ordelLab --help)\n");
        QCOMPARE(run.out, std::string());
    }

    // --help and --version must exit with 0 even with no display. The help is recognised by its
    // --connect option and the version by the program's name.
    void helpAndVersionNeedNoDisplay() {
        for (const char* option : {"--help", "--version"}) {
            const ChildRun run = RunChild({ProgramPath(), option}, WithoutDisplay());
            QCOMPARE(run.exitCode, 0);
            const QString out = QString::fromStdString(run.out);
            QVERIFY2(out.contains(option == QString("--help") ? "--connect" : "ordelLab v0.70"),
                     qPrintable(out));
        }
    }

    // End to end: a simulated model 3 on its own port, two waveform files, and a settings file
    // whose port and rate the command line replaces with the simulator's port, 57600 and --run.
    void optionsActOnTheStartedProgram() {
        ordelsim::SimulatorOptions simulated;
        simulated.Device = ordelsim::DeviceKind::Model3;
        ordelsim::DeviceSimulator device(simulated);
        QVERIFY2(device.Start(), device.LastError().c_str());
        const QString port = QString::fromStdString(device.PortPath());

        TempFolder folder;
        WriteWaveform(folder.File("a.csv"), Ramp(750, 100), Ramp(750, 600, -1));
        WriteWaveform(folder.File("b.csv"), Ramp(750, 200), Ramp(750, 500, -1));
        const std::string settings = folder.File("lab.ini");
        // The file's timebase 18 must survive, while its port and its 9600 rate, both unlike the
        // command line's, must not.
        WriteWholeFile(settings, "[DSO]\nTimebase=18\n[COMM]\nPort=/dev/ttyUSB7\nBaudrate=9600\n");
        QDir::setCurrent(SourcePicturesFolder());

        const ParsedCommandLine line = ParseLaunchArguments(
            {"ordelLab", QString::fromStdString(folder.File("a.csv")),
             QString::fromStdString(folder.File("b.csv")), "--port", port, "--baud", "57600",
             "--run", "--settings", QString::fromStdString(settings)});
        QCOMPARE(line.Error, QString());
        {
            ProgramWindows windows(line.Options, settings,
                                   PortRoots{folder.Path(), folder.Path(), folder.Path()});
            QVERIFY(windows.Started());
            TOrdelscope& window = *windows.Main;
            // Any message box on this path fails the test with its text.
            window.MessageBox = [](const QString& text) { QFAIL(qPrintable(text)); };
            // The settings file was read; the command line's port and rate replace its own.
            QCOMPARE(windows.program.LiveScope->Timebase, int16_t{18});
            QCOMPARE(windows.PortSetup->cbPortList->currentText(), port);
            const QStringList lines = window.Memo1->toPlainText().split('\n');
            // The log ends with the port found, the port selected and the settings file named, in
            // that order.
            QCOMPARE(lines.mid(lines.size() - 3),
                     QStringList({port + " found", port + " selected",
                                  "Settings file: " + QString::fromStdString(settings)}));

            // The start actions open the files and connect. The two files fill recall slots 0 and
            // 1 while slot 2 stays disabled, and --run leaves the live scope running and shown.
            windows.RunStartActions();
            QVERIFY(window.rbRecall0->isEnabled() && window.rbRecall1->isEnabled());
            QVERIFY(!window.rbRecall2->isEnabled());
            QVERIFY(window.Memo1->toPlainText().contains("--- Opening " + port +
                                                         " with baudrate 57600 bps"));
            QVERIFY(windows.program.Connected.load());
            QCOMPARE(windows.program.LiveScope->RunState, Running);
            QCOMPARE(windows.program.ShownScope.load(), windows.program.LiveScope);
            // Two records sent by the simulator show that running really streams data; Patience
            // only bounds the wait.
            QVERIFY(device.WaitFor(
                [](const ordelsim::SimulatorStats& stats) { return stats.RecordsSent >= 2; },
                std::chrono::milliseconds(Patience)));

            // Closing keeps the command line's choice for the next start.
            window.FormClose();
        }
        // The port and rate saved are the command line's, not the file's.
        const IniFile saved = IniFile::Load(settings);
        QCOMPARE(saved.ReadString("COMM", "Port", ""), port.toStdString());
        QCOMPARE(saved.ReadInteger("COMM", "Baudrate", 0), 57600);
        device.Stop();
    }

    // --port without --connect only selects the port, so no connection is made and no opening line
    // is logged.
    void withoutConnectNothingIsOpened() {
        PseudoTerminal port;
        TempFolder folder;
        QDir::setCurrent(SourcePicturesFolder());
        const ParsedCommandLine line =
            ParseLaunchArguments({"ordelLab", "--port", QString::fromStdString(port.SlavePath())});
        ProgramWindows windows(line.Options, folder.File("ordelLab.ini"),
                               PortRoots{folder.Path(), folder.Path(), folder.Path()});
        windows.RunStartActions();
        QVERIFY(!windows.program.Connected.load());
        QVERIFY(!windows.Main->Memo1->toPlainText().contains("--- Opening"));
        QCOMPARE(windows.program.SelectedPortName(), port.SlavePath());
    }
};

// QTEST_MAIN supplies main, which runs every private slot. The .moc include brings in the
// meta-object code that Q_OBJECT needs for a class declared in a .cpp file.
QTEST_MAIN(CommandLineTest)
#include "command_line_test.moc"
