#include "tools/simulator/CommandLine.h"

#include <charconv>

namespace ordelsim {

namespace {

constexpr int MaxPort = 255;

std::optional<int> ParseInteger(const std::string& text, int min, int max) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < min || value > max) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> ParseNumber(const std::string& text, bool (*valid)(double)) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !valid(value)) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::string PortLinkPath(int port) {
    return "/tmp/ttyV" + std::to_string(port);
}

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    SimulatorOptions& options = line.Options;
    options.LinkPath = PortLinkPath(0);
    bool speedGiven = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        if (name == "--help" || name == "-h") {
            line.ShowHelp = true;
            continue;
        }
        const bool takesValue = name == "--port" || name == "--model" || name == "--fault" ||
                                name == "--rate" || name == "--ch1" || name == "--ch2" ||
                                name == "--replay" || name == "--speed";
        if (!takesValue) {
            line.Error = "unknown option " + name;
            return line;
        }
        if (i + 1 >= arguments.size()) {
            line.Error = name + " needs a value";
            return line;
        }
        const std::string& value = arguments[++i];
        bool understood = true;
        if (name == "--port") {
            const auto port = ParseInteger(value, 0, MaxPort);
            understood = port.has_value();
            if (port) options.LinkPath = PortLinkPath(*port);
        } else if (name == "--model") {
            const auto kind = ParseDeviceKind(value);
            understood = kind.has_value();
            if (kind) options.Device = *kind;
        } else if (name == "--fault") {
            const auto fault = ParseFaultMode(value);
            understood = fault.has_value();
            if (fault) options.Fault = *fault;
        } else if (name == "--rate") {
            const auto rate = ParseNumber(value, ValidRecordRate);
            understood = rate.has_value();
            if (rate) options.RecordsPerSecond = *rate;
        } else if (name == "--replay") {
            understood = !value.empty();
            options.ReplayFile = value;
        } else if (name == "--speed") {
            const auto speed = ParseNumber(value, ValidReplaySpeed);
            understood = speed.has_value();
            if (speed) options.ReplaySpeed = *speed;
            speedGiven = true;
        } else {
            const auto signal = ParseSignalKind(value);
            understood = signal.has_value();
            if (signal) (name == "--ch1" ? options.Channel1 : options.Channel2) = *signal;
        }
        if (!understood) {
            line.Error = "bad value for " + name + ": " + value;
            return line;
        }
    }
    if (speedGiven && options.ReplayFile.empty()) line.Error = "--speed needs --replay";
    return line;
}

std::string HelpText() {
    return "Usage: ordelsim-device [options]\n"
           "A simulated oscilloscope or generator on a pseudo-terminal, linked as /tmp/ttyVn.\n"
           "Runs until interrupted (Ctrl+C) or terminated, then removes the link.\n"
           "\n"
           "  --port n      link the device as /tmp/ttyVn, n from 0 to 255 (default 0)\n"
           "  --model m     2, 3 or 4 for a scope of that model code, G for the generator\n"
           "                (default 3)\n"
           "  --fault f     none (default), silent, second-ident, garbage, cut, oversize,\n"
           "                drip, hangup or flood\n"
           "  --rate r      records per second while streaming, above 0 and at most 10000\n"
           "                (default 20)\n"
           "  --ch1 s       signal on channel 1: sine (default), square, triangle or noise\n"
           "  --ch2 s       signal on channel 2 (default square)\n"
           "  --replay f    play the stream file f (recorded by ordelLab or ordelcap) instead:\n"
           "                the bytes the program received, at their recorded times from\n"
           "                its identification request on\n"
           "  --speed x     replay x times as fast (default 1); 0: as fast as the line goes\n"
           "  --help        this text\n";
}

}  // namespace ordelsim
