#pragma once
// The command line of ordelLab:
//   ordelLab [FILE...] [--port DEV] [--baud N] [--connect] [--run] [--settings FILE]
//            [--help] [--version]
// Read before the application object exists, so that a bad line ends the program before any
// window opens.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

// At most this many waveform files open at start-up: one per recall slot.
constexpr int MaxStartFiles = 4;

struct LaunchOptions {
    QStringList Files;  // waveform files opened as recalls, in order
    QString Port;       // empty: the port of the settings file
    std::optional<uint32_t> Baud;
    bool Connect = false;  // connect at start-up
    bool Run = false;      // then start acquisition (implies Connect)
    QString Settings;      // empty: the usual settings file
    bool ShowHelp = false;
    bool ShowVersion = false;
};

struct ParsedCommandLine {
    LaunchOptions Options;
    QString Error;  // one line; empty when the line is good
};

// `arguments` with the program name first. Checks the values too: each FILE must be a readable
// file, DEV a present serial port, N a whole number from 1 to 4000000, the settings FILE not a
// folder and in a folder that exists.
ParsedCommandLine ParseLaunchArguments(const QStringList& arguments);

// The text --help prints.
QString LaunchHelpText();
