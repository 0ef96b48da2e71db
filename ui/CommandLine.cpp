#include "ui/CommandLine.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

#include "link/PortList.h"

namespace {

constexpr uint32_t HighestBaudRate = 4000000;

const QCommandLineOption PortOption({"p", "port"}, "Serial port to use, such as /dev/ttyUSB0.",
                                    "DEV");
const QCommandLineOption BaudOption({"b", "baud"}, "Bit rate of the serial port.", "N");
const QCommandLineOption ConnectOption("connect", "Connect to the device at start-up.");
const QCommandLineOption RunOption("run", "Connect and start acquisition at start-up.");
const QCommandLineOption SettingsOption("settings", "Use FILE as the settings file.", "FILE");

void DescribeOptions(QCommandLineParser& parser) {
    parser.setApplicationDescription(
        "Front end for two-channel serial-port oscilloscopes and a waveform generator.");
    parser.addPositionalArgument("FILE", "Waveform files to open as recalls (up to four).",
                                 "[FILE...]");
    parser.addOptions({PortOption, BaudOption, ConnectOption, RunOption, SettingsOption});
    parser.addHelpOption();
    parser.addVersionOption();
}

// The value of --baud, or an error text.
std::optional<uint32_t> BaudValue(const QString& text) {
    bool ok = false;
    const qulonglong value = text.toULongLong(&ok);
    if (!ok || value == 0 || value > HighestBaudRate) return std::nullopt;
    return static_cast<uint32_t>(value);
}

QString CheckedFiles(const QStringList& files) {
    if (files.size() > MaxStartFiles)
        return QString("at most %1 waveform files can be opened, %2 were given")
            .arg(MaxStartFiles)
            .arg(files.size());
    for (const QString& file : files) {
        const QFileInfo info(file);
        if (!info.isFile() || !info.isReadable()) return "cannot read the waveform file " + file;
    }
    return {};
}

QString CheckedSettingsFile(const QString& file) {
    const QFileInfo info(file);
    if (file.isEmpty() || info.isDir())
        return "the settings file must be a file, not a folder: " + file;
    if (!info.absoluteDir().exists()) return "no folder for the settings file " + file;
    return {};
}

}  // namespace

ParsedCommandLine ParseLaunchArguments(const QStringList& arguments) {
    ParsedCommandLine result;
    QCommandLineParser parser;
    DescribeOptions(parser);
    if (!parser.parse(arguments)) {
        result.Error = parser.errorText();
        return result;
    }
    LaunchOptions& options = result.Options;
    options.ShowHelp = parser.isSet("help");
    options.ShowVersion = parser.isSet("version");
    if (options.ShowHelp || options.ShowVersion) return result;

    options.Files = parser.positionalArguments();
    options.Connect = parser.isSet(ConnectOption) || parser.isSet(RunOption);
    options.Run = parser.isSet(RunOption);
    if (parser.isSet(BaudOption)) {
        options.Baud = BaudValue(parser.value(BaudOption));
        if (!options.Baud) {
            result.Error = "bad bit rate '" + parser.value(BaudOption) +
                           "': a whole number from 1 to " + QString::number(HighestBaudRate);
            return result;
        }
    }
    if (parser.isSet(PortOption)) {
        options.Port = parser.value(PortOption);
        if (!ProbePort(options.Port.toStdString())) {
            result.Error = "no serial port at " + options.Port;
            return result;
        }
    }
    if (parser.isSet(SettingsOption)) {
        options.Settings = parser.value(SettingsOption);
        result.Error = CheckedSettingsFile(options.Settings);
        if (!result.Error.isEmpty()) return result;
    }
    result.Error = CheckedFiles(options.Files);
    return result;
}

QString LaunchHelpText() {
    QCommandLineParser parser;
    DescribeOptions(parser);
    return parser.helpText();
}
