/*
 * Parses the simulator's arguments into SimulatorOptions. Every option except help takes the next
 * argument as its value, which is checked by a range or a parser. The first unknown option,
 * missing value or rejected value stops parsing with a message in Error. Tone numbers come from a
 * table of names, field pointers and checks. A repeated option overwrites the earlier value,
 * except --harmonic, which accumulates.
 */
#include "tools/simulator/CommandLine.h"

#include <charconv>
#include <string_view>

namespace ordelsim {

namespace {

constexpr int MaxPort = 255;

// from_chars must consume the whole text, so inputs such as 12x or +5 are rejected, as are values
// outside min..max.
std::optional<int> ParseInteger(const std::string& text, int min, int max) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < min || value > max) {
        return std::nullopt;
    }
    return value;
}

// The same whole-text rule applies to doubles, so a form such as 1e3 is read; the caller's
// predicate decides which values are valid.
std::optional<double> ParseNumber(std::string_view text, bool (*valid)(double)) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !valid(value)) {
        return std::nullopt;
    }
    return value;
}

// A harmonic may be at most as strong as the tone (0 dBc) and no weaker than LowestHarmonicDbc.
bool ValidHarmonicLevel(double dbc) {
    return dbc >= LowestHarmonicDbc && dbc <= 0.0;
}

// "ORDER:DBC", such as 2:-40.
std::optional<Harmonic> ParseHarmonic(const std::string& text) {
    // Without a colon there is no order to read. With a second colon the level part keeps it and
    // fails the whole-text check, so 2:-40:3 is rejected.
    const size_t colon = text.find(':');
    if (colon == std::string::npos) return std::nullopt;
    // Orders start at 2; order 1 would repeat the fundamental.
    const auto order = ParseInteger(text.substr(0, colon), 2, HighestHarmonic);
    const auto level = ParseNumber(std::string_view(text).substr(colon + 1), ValidHarmonicLevel);
    if (!order || !level) return std::nullopt;
    return Harmonic{*order, *level};
}

// The tone's numbers, each an option of its own.
struct ToneNumber {
    std::string_view Name;
    // A pointer to member lets one parse step write whichever ToneSignal field the option names.
    double ToneSignal::*Field;
    bool (*Valid)(double);
};
constexpr ToneNumber ToneNumbers[] = {
    {"--tone-hz", &ToneSignal::Frequency, ValidToneFrequency},
    {"--tone-peak", &ToneSignal::Peak, ValidTonePeak},
    {"--tone-noise", &ToneSignal::NoiseRms, ValidToneNoise},
};

const ToneNumber* ToneNumberNamed(std::string_view name) {
    for (const ToneNumber& number : ToneNumbers)
        if (number.Name == name) return &number;
    return nullptr;
}

}  // namespace

// Port 3, for example, links as /tmp/ttyV3.
std::string PortLinkPath(int port) {
    return "/tmp/ttyV" + std::to_string(port);
}

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    SimulatorOptions& options = line.Options;
    // This is set before the loop so the default link is port 0's; --port replaces it.
    options.LinkPath = PortLinkPath(0);
    bool speedGiven = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        // Help is recorded, but parsing goes on, so a later bad argument still yields an error.
        if (name == "--help" || name == "-h") {
            line.ShowHelp = true;
            continue;
        }
        // Every option other than help takes a value, so a name outside this test is unknown; any
        // new option must be added here as well as below.
        const bool takesValue = name == "--port" || name == "--model" || name == "--fault" ||
                                name == "--rate" || name == "--ch1" || name == "--ch2" ||
                                name == "--replay" || name == "--speed" ||
                                name == "--harmonic" || ToneNumberNamed(name) != nullptr;
        if (!takesValue) {
            line.Error = "unknown option " + name;
            return line;
        }
        // A value-taking option given as the last argument has nothing to read.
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
            // Any non-empty path is accepted here; the file is not opened.
            understood = !value.empty();
            options.ReplayFile = value;
        } else if (name == "--speed") {
            const auto speed = ParseNumber(value, ValidReplaySpeed);
            understood = speed.has_value();
            if (speed) options.ReplaySpeed = *speed;
            // This is recorded so the check after the loop can require --replay, whichever order
            // the two options come in.
            speedGiven = true;
        } else if (const ToneNumber* tone = ToneNumberNamed(name)) {
            const auto number = ParseNumber(value, tone->Valid);
            understood = number.has_value();
            // The parsed number goes into the field the table row points at: --tone-hz 440 sets
            // options.Tone.Frequency.
            if (number) options.Tone.*(tone->Field) = *number;
        } else if (name == "--harmonic") {
            const auto harmonic = ParseHarmonic(value);
            understood = harmonic.has_value();
            // Harmonics are kept in the order given; the same order given twice is kept twice.
            if (harmonic) options.Tone.Harmonics.push_back(*harmonic);
        } else {
            // Only --ch1 and --ch2 reach this branch, so the value must be a signal name.
            const auto signal = ParseSignalKind(value);
            understood = signal.has_value();
            if (signal) (name == "--ch1" ? options.Channel1 : options.Channel2) = *signal;
        }
        if (!understood) {
            line.Error = "bad value for " + name + ": " + value;
            return line;
        }
    }
    // This is checked after all arguments so --speed may come before --replay.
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
           "  --ch1 s       signal on channel 1: sine (default), square, triangle, noise or\n"
           "                tone\n"
           "  --ch2 s       signal on channel 2 (default square)\n"
           "  --tone-hz f   frequency of the tone in Hz (default 1234.5)\n"
           "  --tone-peak v peak volts of the tone (default 1)\n"
           "  --harmonic k:l a harmonic of the tone: order k (2 to 100) at l dB below the\n"
           "                tone (0 to -200), such as 2:-40; repeat it for more\n"
           "  --tone-noise v white noise on the tone, volts RMS (default 0)\n"
           "  --replay f    play the stream file f (recorded by ordelLab or ordelcap) instead:\n"
           "                the bytes the program received, at their recorded times from\n"
           "                its identification request on\n"
           "  --speed x     replay x times as fast (default 1); 0: as fast as the line goes\n"
           "  --help        this text\n";
}

}  // namespace ordelsim
