/*
 * Builds the windows in a fixed order. The main window comes first, and its construction decides
 * Started. Only then are the command-line port and rate applied, so that the port setup dialog
 * reads them. The dialogs are handed to the main window as plain pointers, and the destructor
 * clears those pointers before it frees the dialogs.
 */
#include "ui/ProgramStart.h"

#include <QComboBox>

#include "model/Oscilloscope.h"
#include "ui/AboutBox.h"
#include "ui/OrdelscopeMain.h"
#include "ui/PortSetup.h"

ProgramWindows::ProgramWindows(const LaunchOptions& options, const std::string& settingsFile,
                               const PortRoots& roots)
    : options_(options) {
    Main = std::make_unique<TOrdelscope>(program, SettingsFileAt{settingsFile});
    if (!Started()) return;
    if (!options.Port.isEmpty()) program.SetPortName(options.Port.toStdString());
    if (options.Baud) program.BaudRate.store(*options.Baud);
    About = std::make_unique<TAboutBox>(*Main);
    PortSetup = std::make_unique<TfmPortSetup>(*Main, roots);
    // The dialog's scan may not list the port that was asked for; ChoosePort then probes it and
    // adds it if it is present.
    if (!options.Port.isEmpty() && PortSetup->cbPortList->currentText() != options.Port)
        PortSetup->ChoosePort(options.Port);
    Main->AboutBox = About.get();
    Main->fmPortSetup = PortSetup.get();
    Main->AddLine("Settings file: " + QString::fromStdString(settingsFile));
}

ProgramWindows::~ProgramWindows() {
    if (Main) {
        Main->AboutBox = nullptr;
        Main->fmPortSetup = nullptr;
    }
    PortSetup.reset();  // the dialogs are the main window's children: they go first
    About.reset();
}

void ProgramWindows::RunStartActions() {
    if (!Started()) return;
    for (const QString& file : options_.Files) Main->FileOpen1Accept(file);
    if (options_.Connect) Main->btnConnectClick();
    // Run follows only when the program is connected afterwards, whether by Connect or otherwise.
    if (options_.Run && program.Connected.load()) Main->btnRunStopClick();
}

int ReportEscapedError(std::exception_ptr error, const std::function<void(const QString&)>& show) {
    try {
        std::rethrow_exception(std::move(error));
    } catch (const std::exception& escaped) {
        show(QString::fromLocal8Bit(escaped.what()));
    } catch (...) {
        show(QString());
    }
    return 1;
}
