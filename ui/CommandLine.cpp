/*
 * Parses the start-up arguments with QCommandLineParser and checks their values. It stops at the
 * first bad one and puts its one-line message in Error. DescribeOptions is shared with
 * LaunchHelpText, so the help text lists the same options the parser accepts. Checks run in this
 * order: baud, port, settings file, then the waveform files. --help and --version return before
 * any of them.
 */
#include "ui/CommandLine.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

#include "link/PortList.h"

namespace {

// This is the upper limit for --baud.
constexpr uint32_t HighestBaudRate = 4000000;

void DescribeOptions(QCommandLineParser& parser) {
    parser.setApplicationDescription(
        "Front end for two-channel serial-port oscilloscopes and a waveform generator.");
    parser.addPositionalArgument("FILE", "Waveform files to open as recalls (up to four).",
                                 "[FILE...]");
    // Asked for by their long names.
    parser.addOptions({
        {{"p", "port"}, "Serial port to use, such as /dev/ttyUSB0.", "DEV"},
        {{"b", "baud"}, "Bit rate of the serial port.", "N"},
        {"connect", "Connect to the device at start-up."},
        {"run", "Connect and start acquisition at start-up."},
        {"settings", "Use FILE as the settings file.", "FILE"},
    });
    parser.addHelpOption();
    parser.addVersionOption();
}

// The value of --baud, or an error text.
std::optional<uint32_t> BaudValue(const QString& text) {
    bool ok = false;
    const qulonglong value = text.toULongLong(&ok);
    // Non-digits make ok false; 0 and anything above the limit are refused. For example "115200"
    // gives 115200, while "5000000" and "-1" give nullopt.
    if (!ok || value == 0 || value > HighestBaudRate) return std::nullopt;
    return static_cast<uint32_t>(value);
}

QString CheckedFiles(const QStringList& files) {
    // For example, five files give "at most 4 waveform files can be opened, 5 were given".
    if (files.size() > MaxStartFiles)
        return QString("at most %1 waveform files can be opened, %2 were given")
            .arg(MaxStartFiles)
            .arg(files.size());
    for (const QString& file : files) {
        const QFileInfo info(file);
        // A path that is missing, is a folder or cannot be read fails here. Only the first such
        // file is reported.
        if (!info.isFile() || !info.isReadable()) return "cannot read the waveform file " + file;
    }
    return {};
}

QString CheckedSettingsFile(const QString& file) {
    const QFileInfo info(file);
    // An empty path gets the same message as a folder.
    if (file.isEmpty() || info.isDir())
        return "the settings file must be a file, not a folder: " + file;
    // The settings file need not exist yet; only its folder must.
    if (!info.absoluteDir().exists()) return "no folder for the settings file " + file;
    return {};
}

}  // namespace

ParsedCommandLine ParseLaunchArguments(const QStringList& arguments) {
    ParsedCommandLine result;
    QCommandLineParser parser;
    DescribeOptions(parser);
    // Parsing fails on unknown options or an option missing its value, and the parser's own text
    // becomes the error.
    if (!parser.parse(arguments)) {
        result.Error = parser.errorText();
        return result;
    }
    LaunchOptions& options = result.Options;
    options.ShowHelp = parser.isSet("help");
    options.ShowVersion = parser.isSet("version");
    // Help and version return before the value checks, so they work even when other values on the
    // line are bad.
    if (options.ShowHelp || options.ShowVersion) return result;

    options.Files = parser.positionalArguments();
    // --run implies --connect.
    options.Connect = parser.isSet("connect") || parser.isSet("run");
    options.Run = parser.isSet("run");
    if (parser.isSet("baud")) {
        options.Baud = BaudValue(parser.value("baud"));
        if (!options.Baud) {
            result.Error = "bad bit rate '" + parser.value("baud") +
                           "': a whole number from 1 to " + QString::number(HighestBaudRate);
            return result;
        }
    }
    if (parser.isSet("port")) {
        options.Port = parser.value("port");
        if (!ProbePort(options.Port.toStdString())) {
            result.Error = "no serial port at " + options.Port;
            return result;
        }
    }
    if (parser.isSet("settings")) {
        options.Settings = parser.value("settings");
        result.Error = CheckedSettingsFile(options.Settings);
        if (!result.Error.isEmpty()) return result;
    }
    // Error stays empty when every file passes.
    result.Error = CheckedFiles(options.Files);
    return result;
}

QString LaunchHelpText() {
    QCommandLineParser parser;
    DescribeOptions(parser);
    return parser.helpText();
}
