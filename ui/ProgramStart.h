#pragma once
// The program's windows made in start-up order (main window, About box, port setup dialog) with
// the command line applied: the port and bit rate it names replace those of the settings file,
// and once the window is up the waveform files open as recalls, then Connect and Run follow.

#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "core/Program.h"
#include "link/PortList.h"
#include "ui/CommandLine.h"

class TAboutBox;
class TOrdelscope;
class TfmPortSetup;

class ProgramWindows {
public:
    // Reads the settings from (and at close writes them to) `settingsFile`; ports are looked
    // for under `roots`.
    ProgramWindows(const LaunchOptions& options, const std::string& settingsFile,
                   const PortRoots& roots = {});
    ~ProgramWindows();
    ProgramWindows(const ProgramWindows&) = delete;
    ProgramWindows& operator=(const ProgramWindows&) = delete;

    // False when the live scope could not be made: the program cannot go on.
    bool Started() const { return program.LiveScope != nullptr; }

    // Opens the files, connects and starts acquisition as the command line asks (UI thread,
    // after the main window is shown).
    void RunStartActions();

    Program program;
    std::unique_ptr<TOrdelscope> Main;
    std::unique_ptr<TAboutBox> About;
    std::unique_ptr<TfmPortSetup> PortSetup;

private:
    const LaunchOptions options_;
};

// An exception that reached the program's entry: shown by `show` (the text of a standard
// exception, nothing for one of any other kind). Returns the exit code the program ends with.
int ReportEscapedError(std::exception_ptr error, const std::function<void(const QString&)>& show);
