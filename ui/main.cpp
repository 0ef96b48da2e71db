// Program entry: the command line, then the application, the main window, the About box and
// the port setup dialog, in that order, then the message loop until the main window has closed.
// A bad command line ends the program with exit code 2 before any window opens; an error that
// reaches this entry is shown and ends it with exit code 1.

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "app/SettingsFile.h"
#include "core/ProgramVersion.h"
#include "ui/CommandLine.h"
#include "ui/OrdelscopeMain.h"
#include "ui/ProgramStart.h"
#include "ui/SignalClose.h"

namespace {

QStringList ArgumentsOf(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// The settings file of this run: the one named on the command line, else the usual one.
std::string SettingsFileOf(const LaunchOptions& options) {
    if (!options.Settings.isEmpty()) return options.Settings.toStdString();
    return ChooseSettingsFile(QCoreApplication::applicationDirPath().toStdString(),
                              std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

}  // namespace

int main(int argc, char* argv[]) {
    const ParsedCommandLine line = ParseLaunchArguments(ArgumentsOf(argc, argv));
    if (!line.Error.isEmpty()) {
        std::fprintf(stderr, "ordelLab: %s (see ordelLab --help)\n", qPrintable(line.Error));
        return 2;
    }
    if (line.Options.ShowHelp || line.Options.ShowVersion) {
        QCoreApplication noWindows(argc, argv);  // names the program in the help text
        const QString text =
            line.Options.ShowHelp ? LaunchHelpText() : QString(ProgramNameAndVersion) + "\n";
        std::fputs(qPrintable(text), stdout);
        return 0;
    }

    QApplication application(argc, argv);
    QApplication::setApplicationName(ProgramNameAndVersion);
    QApplication::setQuitOnLastWindowClosed(false);
    try {
        ProgramWindows windows(line.Options, SettingsFileOf(line.Options));
        if (!windows.Started()) {
            QApplication::processEvents();  // the message that says why; then the program ends
            return 1;
        }
        QObject::connect(windows.Main.get(), &TOrdelscope::formClosed, &application,
                         &QApplication::quit);
        CloseOnTerminationSignals(*windows.Main);
        windows.Main->show();
        QTimer::singleShot(0, windows.Main.get(), [&windows] { windows.RunStartActions(); });
        QApplication::exec();
    } catch (...) {
        return ReportEscapedError(std::current_exception(), [](const QString& text) {
            QMessageBox::critical(nullptr, ProgramNameAndVersion, text);
        });
    }
    return 0;
}
