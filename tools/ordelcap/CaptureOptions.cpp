/*
 * Turns ordelcap's command-line arguments into CaptureOptions and holds its help text. Bare flags
 * are matched by name. Every other option looks up a ValueTaker in a static table, which parses
 * the value, stores it and returns an error text. A value comes either after "=" or as the next
 * argument. Parsing stops at the first error, which is returned in ParsedCapture. After the loop,
 * rules between options are checked, and defaults for --single and the record count are filled in,
 * except for help, port listing and history-file runs.
 */
#include "tools/ordelcap/CaptureOptions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <string_view>
#include <utility>

#include "analysis/SpectrumAverager.h"
#include "analysis/SpectrumNames.h"
#include "tools/ordelcap/PanelLabels.h"

namespace {

constexpr uint64_t HighestBaudRate = 4000000;

// Accepts only the whole text as a number within [lowest, highest]. Leading spaces, a "+" sign or
// trailing characters fail because from_chars must consume every character. For unsigned T a "-"
// also fails. A number too large for T fails through from_chars' range error; for example "70000"
// as uint16_t is rejected.
template <typename T>
std::optional<T> WholeNumber(const std::string& text, T lowest, T highest) {
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() ||
        value < lowest || value > highest)
        return std::nullopt;
    return value;
}

std::optional<double> NumberWithin(std::string_view text, double lowest, double highest) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars accepts "inf" and "nan" for doubles, so isfinite is what rejects them.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() ||
        !std::isfinite(value) || value < lowest || value > highest)
        return std::nullopt;
    return value;
}

std::optional<double> Seconds(const std::string& text) {
    const auto seconds = NumberWithin(text, 0, 1e7);
    // The range allows 0, so zero is excluded here. "0" is rejected, "0.5" and "1e7" are accepted,
    // and "1e8" fails the range.
    if (!seconds || *seconds <= 0) return std::nullopt;
    return seconds;
}

// A window's name; "kaiser:BETA" gives the Kaiser window its beta.
std::optional<WindowChoice> SpectrumWindowOf(std::string_view text) {
    // With no colon, substr(0, npos) passes the whole text as the name.
    const size_t colon = text.find(':');
    const auto kind = WindowKindByName(text.substr(0, colon));
    if (!kind) return std::nullopt;
    WindowChoice choice{*kind};
    // Returning here keeps colon + 1 from being computed on npos.
    if (colon == text.npos) return choice;
    const auto beta = NumberWithin(text.substr(colon + 1), 0, KaiserBetaMax);
    // A beta is only taken for Kaiser, so "hann:3" fails as well as "kaiser:x". For example
    // "kaiser:9" gives Kaiser with beta 9.
    if (*kind != WindowKind::Kaiser || !beta) return std::nullopt;
    choice.kaiserBeta = *beta;
    return choice;
}

// Stores an option's value; the text is the error, empty when the value is good.
using ValueTaker = std::function<std::string(CaptureOptions&, const std::string&)>;

std::string Bad(const std::string& option, const std::string& value, const std::string& why) {
    return "bad value '" + value + "' for " + option + ": " + why;
}

// Makes a taker that writes the text into the given string member of CaptureOptions. An empty name
// is still stored, but it yields an error, which ends parsing.
ValueTaker FileName(std::string CaptureOptions::*field, const char* option) {
    return [field, option](CaptureOptions& o, const std::string& v) {
        o.*field = v;
        return v.empty() ? Bad(option, v, "a file name") : std::string();
    };
}

// "all", or measurement keys separated by commas.
std::optional<std::vector<Measurement>> MeasurementList(const std::string& text) {
    // Only the exact lowercase word "all" selects every measurement.
    if (text == "all") return AllMeasurements();
    std::vector<Measurement> list;
    // Trace of "Vpp,Frequency": the comma is at 3, so the key is "Vpp" and start becomes 4. The
    // next find gives npos, clamped to 13, so the key is "Frequency" and start becomes 14, which
    // ends the loop. Any unknown key rejects the whole list.
    for (size_t start = 0; start <= text.size();) {
        const size_t comma = std::min(text.find(',', start), text.size());
        const auto kind = MeasurementByKey(std::string_view(text).substr(start, comma - start));
        if (!kind) return std::nullopt;
        list.push_back(*kind);
        start = comma + 1;
    }
    return list;
}

// [ADDRESS:]PORT
std::optional<ServeAddress> ServeAddressOf(const std::string& text) {
    ServeAddress serve;
    // The split is at the last colon, so everything before it is the address and only the tail
    // must be a port.
    const size_t colon = text.rfind(':');
    if (colon != std::string::npos) serve.Address = text.substr(0, colon);
    const auto port = WholeNumber<uint16_t>(text.substr(colon == std::string::npos ? 0 : colon + 1),
                                            0, UINT16_MAX);
    // Without a colon, Address keeps the default set by ServeAddress. An explicit empty address
    // such as ":5025" is rejected. Port 0 passes, while 65536 fails the uint16_t range.
    if (!port || serve.Address.empty()) return std::nullopt;
    serve.Port = *port;
    return serve;
}

const std::map<std::string, ValueTaker>& ValueOptions() {
    // Built once on first call and shared by every parse. When an option is repeated, the later
    // value overwrites the earlier one.
    static const std::map<std::string, ValueTaker> options = {
        {"--port",
         [](CaptureOptions& o, const std::string& v) {
             o.Port = v;
             return v.empty() ? Bad("--port", v, "a device path such as /dev/ttyUSB0")
                              : std::string();
         }},
        {"--baud",
         [](CaptureOptions& o, const std::string& v) {
             // Parsed as 64-bit so the range check sees large inputs before the narrowing cast;
             // every value up to 4000000 fits in uint32_t.
             const auto rate = WholeNumber<uint64_t>(v, 1, HighestBaudRate);
             if (!rate) return Bad("--baud", v, "a whole number from 1 to 4000000");
             o.Baud = static_cast<uint32_t>(*rate);
             return std::string();
         }},
        {"--records",
         [](CaptureOptions& o, const std::string& v) {
             // Searching from index 1 means a leading "-" never makes a range. "-5" falls through
             // to WholeNumber, which rejects it, while "3-7" is read as a range.
             if (v.find('-', 1) != std::string::npos) {
                 o.Range = RecordRangeOf(v);
                 return o.Range ? std::string()
                                : Bad("--records", v, "record numbers A-B with A up to B");
             }
             // Overwritten with nullopt on bad text, which is why the error test reads the member
             // itself.
             o.Records = WholeNumber<uint64_t>(v, 1, UINT64_MAX);
             return o.Records ? std::string() : Bad("--records", v, "a whole number above 0");
         }},
        {"--duration",
         [](CaptureOptions& o, const std::string& v) {
             // Duration has no default, so a bad value leaves it empty and the error is returned.
             o.Duration = Seconds(v);
             return o.Duration ? std::string() : Bad("--duration", v, "seconds above 0");
         }},
        {"--timeout",
         [](CaptureOptions& o, const std::string& v) {
             const auto seconds = Seconds(v);
             // Timeout is only overwritten on success, so it keeps its prior value when the text
             // is bad.
             if (seconds) o.Timeout = *seconds;
             return seconds ? std::string() : Bad("--timeout", v, "seconds above 0");
         }},
        {"--timebase",
         [](CaptureOptions& o, const std::string& v) {
             o.Timebase = TimebaseOfLabel(v);
             return o.Timebase ? std::string() : Bad("--timebase", v, "a label such as 1ms");
         }},
        {"--vdiv1",
         [](CaptureOptions& o, const std::string& v) {
             // Index 0 is channel 1 and index 1 is channel 2.
             o.Vsen[0] = VsenOfLabel(v);
             return o.Vsen[0] ? std::string() : Bad("--vdiv1", v, "a label such as 0.2V");
         }},
        {"--vdiv2",
         [](CaptureOptions& o, const std::string& v) {
             o.Vsen[1] = VsenOfLabel(v);
             return o.Vsen[1] ? std::string() : Bad("--vdiv2", v, "a label such as 0.2V");
         }},
        {"--trigger-mode",
         [](CaptureOptions& o, const std::string& v) {
             o.TrigMode = TrigModeOfLabel(v);
             return o.TrigMode ? std::string() : Bad("--trigger-mode", v, "AUTO, NORMAL or SINGLE");
         }},
        {"--trigger-level",
         [](CaptureOptions& o, const std::string& v) {
             o.TrigLevelVolts = VoltsOfText(v);
             return o.TrigLevelVolts ? std::string()
                                     : Bad("--trigger-level", v, "volts such as 0.5 or -200mV");
         }},
        {"--out", FileName(&CaptureOptions::Out, "--out")},
        {"--export", FileName(&CaptureOptions::Export, "--export")},
        {"--png", FileName(&CaptureOptions::Png, "--png")},
        {"--measure",
         [](CaptureOptions& o, const std::string& v) {
             const auto list = MeasurementList(v);
             if (list) o.Measure = *list;
             return list ? std::string() : Bad("--measure", v, "keys such as Vpp,Frequency or all");
         }},
        {"--log", FileName(&CaptureOptions::Log, "--log")},
        {"--spectrum", FileName(&CaptureOptions::Spectrum, "--spectrum")},
        {"--spectrum-window",
         [](CaptureOptions& o, const std::string& v) {
             const auto window = SpectrumWindowOf(v);
             if (window) o.SpectrumWindow = *window;
             return window ? std::string()
                           : Bad("--spectrum-window", v,
                                 "rectangular, hann, hamming, blackman, blackman-harris, "
                                 "flat-top, kaiser or kaiser:BETA (0 to 40)");
         }},
        {"--spectrum-average",
         [](CaptureOptions& o, const std::string& v) {
             // Upper bound is MostAveragedRecords from the spectrum averager.
             const auto records = WholeNumber<int>(v, 1, MostAveragedRecords);
             if (records) o.SpectrumAverage = *records;
             return records ? std::string()
                            : Bad("--spectrum-average", v, "a whole number from 1 to 1000");
         }},
        {"--spectrum-unit",
         [](CaptureOptions& o, const std::string& v) {
             const auto unit = UnitByName(v);
             if (unit) o.SpectrumLevelUnit = *unit;
             return unit ? std::string()
                         : Bad("--spectrum-unit", v,
                               "Vrms, Vpeak, dBV, dBu, dBm, dBFS or V/sqrt(Hz)");
         }},
        {"--record-stream", FileName(&CaptureOptions::RecordStream, "--record-stream")},
        {"--history", FileName(&CaptureOptions::History, "--history")},
        {"--history-in", FileName(&CaptureOptions::HistoryIn, "--history-in")},
        {"--math",
         [](CaptureOptions& o, const std::string& v) {
             // Parsed by MathOperationOf; nullopt there gives the error.
             o.Math = MathOperationOf(v);
             return o.Math ? std::string()
                           : Bad("--math", v, "CH1+CH2, CH1-CH2, CH2-CH1, CH1xCH2, -CH1 or -CH2");
         }},
        {"--serve",
         [](CaptureOptions& o, const std::string& v) {
             o.Serve = ServeAddressOf(v);
             return o.Serve ? std::string() : Bad("--serve", v, "[ADDRESS:]PORT such as 5025");
         }},
    };
    return options;
}

// What a line that measures a history file asks for that only a capture does; empty when
// nothing.
std::string HistoryInProblem(const CaptureOptions& o, bool single) {
    // The first entry that is given, in table order, is the one reported. Options absent from this
    // table, such as --timeout, --quiet, --math, --records A-B and the spectrum settings, are
    // allowed with --history-in.
    const std::pair<bool, const char*> captureOnly[] = {
        {!o.Port.empty(), "--port"},
        {o.Baud.has_value(), "--baud"},
        {o.Records.has_value(), "--records N"},
        {o.Duration.has_value(), "--duration"},
        {single, "--single"},
        {o.Timebase.has_value(), "--timebase"},
        {o.Vsen[0] || o.Vsen[1], "--vdiv1 and --vdiv2"},
        {o.TrigMode.has_value(), "--trigger-mode"},
        {o.TrigLevelVolts.has_value(), "--trigger-level"},
        {!o.Out.empty(), "--out"},
        {!o.Export.empty(), "--export"},
        {!o.Png.empty(), "--png"},
        {!o.RecordStream.empty(), "--record-stream"},
        {!o.History.empty(), "--history"},
        {o.Serve.has_value(), "--serve"},
    };
    for (const auto& [given, option] : captureOnly)
        if (given) return std::string(option) + " is for a capture, not with --history-in";
    // At least one of --measure, --log or --spectrum is needed as output.
    if (o.Measure.empty() && o.Log.empty() && o.Spectrum.empty())
        return "--history-in needs --measure, --log or --spectrum";
    return {};
}

}  // namespace

ParsedCapture ParseCaptureArguments(const std::vector<std::string>& arguments) {
    ParsedCapture parsed;
    CaptureOptions& options = parsed.Options;
    bool single = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        std::string name = arguments[i];
        std::optional<std::string> value;
        // Only arguments starting with "--" are split, at the first "=". "--out=a=b.csv" gives the
        // value "a=b.csv", while "-h=1" stays whole and later fails as an unknown option.
        if (const size_t equals = name.find('='); name.starts_with("--") && equals != name.npos) {
            value = name.substr(equals + 1);
            name.resize(equals);
        }
        // These take no value. A separate following argument is not consumed, so it is parsed as
        // its own argument.
        const bool flag = name == "--single" || name == "--list-ports" || name == "--quiet" ||
                          name == "--help" || name == "-h";
        if (flag) {
            if (value) {
                parsed.Error = name + " takes no value";
                return parsed;
            }
            // The |= means repeating a flag is harmless.
            single |= name == "--single";
            options.ListPorts |= name == "--list-ports";
            options.Quiet |= name == "--quiet";
            options.Help |= name == "--help" || name == "-h";
            continue;
        }
        const auto taker = ValueOptions().find(name);
        if (taker == ValueOptions().end()) {
            parsed.Error =
                name.starts_with("-") ? "unknown option " + name : "unexpected argument " + name;
            return parsed;
        }
        if (!value) {
            if (i + 1 >= arguments.size()) {
                parsed.Error = name + " needs a value";
                return parsed;
            }
            // The next argument is taken even when it starts with "-", so "--trigger-level -0.5"
            // works. The ++i keeps it from being parsed again.
            value = arguments[++i];
        }
        parsed.Error = taker->second(options, *value);
        if (!parsed.Error.empty()) return parsed;
    }
    // Help and port listing skip every rule below and every default, whatever else was given.
    if (options.Help || options.ListPorts) return parsed;
    // A history-file run returns here, so neither the SINGLE trigger mode nor the one-record
    // default is applied to it.
    if (!options.HistoryIn.empty()) {
        parsed.Error = HistoryInProblem(options, single);
        return parsed;
    }
    // Only the first rule that fails in this chain is reported. A records range is only valid with
    // --history-in, which has already returned.
    if (options.Range) {
        parsed.Error = "--records A-B needs --history-in";
    } else if (options.Port.empty()) {
        parsed.Error = "--port is needed (ordelcap --list-ports shows the ports)";
    } else if (options.Records && options.Duration) {
        parsed.Error = "--records and --duration do not go together";
    } else if (options.Serve && (options.Records || options.Duration || single)) {
        parsed.Error = "--serve runs until stopped: no --records, --duration or --single";
    } else if (single && options.TrigMode && options.TrigMode != TrigModeOfLabel("SINGLE")) {
        parsed.Error = "--single and --trigger-mode ask for different trigger modes";
    }
    // Runs after the conflict check so the check can compare against the user's own
    // --trigger-mode.
    if (single) options.TrigMode = TrigModeOfLabel("SINGLE");
    // The capture stops after one record unless a duration is given or --serve, which runs until
    // stopped.
    if (!options.Records && !options.Duration && !options.Serve) options.Records = 1;
    return parsed;
}

// Raw string printed as is. Its defaults and ranges are text only and are not read by the parser.
std::string CaptureHelpText() {
    return R"(Usage: ordelcap --port DEV [options]
       ordelcap --history-in FILE [--records A-B] [--measure LIST] [--log FILE] [--spectrum FILE]
       ordelcap --list-ports
Captures records from a serial-port oscilloscope without a window and writes the last one, or
measures the records of a history file.

  --port DEV             serial port, such as /dev/ttyUSB0 or /tmp/ttyV0
  --baud N               bit rate (default 38400)
  --records N            stop after N records (default 1)
  --records A-B          with --history-in: the records numbered A to B (default all)
  --duration S           or capture for S seconds
  --timeout S            give up, with exit code 1, when no record has come for S seconds
                         (default 10)
  --single               SINGLE trigger mode: stop after the first triggered record
  --timebase LABEL       timebase as the panel shows it, such as 1ms or 0.2us
  --vdiv1 LABEL          volts per division of channel 1, such as 0.2V or 10mV
  --vdiv2 LABEL          volts per division of channel 2
  --trigger-mode M       AUTO, NORMAL or SINGLE
  --trigger-level V      trigger level in volts, such as 0.5 or -200mV
  --out FILE.csv         the last record as a waveform file that ordelLab opens
  --export FILE.csv      the last record as a spreadsheet: time_s and the volts of each
                         channel that is on, one row per sample
  --png FILE.png         the picture of the last record as the window saves it: the plot at
                         twice its size with its caption
  --measure LIST         print measurements of the last record as name,channel,value,unit
                         lines: keys such as Vpp,Frequency,PosDuty, or all; the figures of
                         the whole record's spectrum too: Fundamental, FundamentalRms, THD,
                         THDN, SNR, SINAD, SFDR, NoiseFloor, ENOB, and of the sine fitted to
                         it: FitAmplitude, FitFrequency, FitResidual, FitSINAD, FitENOB
  --log FILE.csv         measurement log: one line per record with the --measure list
                         (every measurement without it)
  --spectrum FILE.csv    the spectrum of the last record's whole length: frequency_Hz and
                         the level of each channel that is on, one row per bin
  --spectrum-window W    the window of the spectrum and of the figures: rectangular, hann,
                         hamming, blackman, blackman-harris (default), flat-top, kaiser, or
                         kaiser:BETA with its beta (0 to 40, default 9)
  --spectrum-average N   the spectrum as the power mean of N records (default 1): of the
                         last whole block of N records taken, or of all when fewer came
  --spectrum-unit U      the spectrum's unit: Vrms, Vpeak, dBV (default), dBu, dBm (50 ohm),
                         dBFS or V/sqrt(Hz)
  --record-stream FILE   every byte to and from the device, with its time, as a stream
                         file that ordelsim-device --replay plays back
  --history FILE         every record taken, with its settings and time, as a history
                         file (the oldest go first beyond 256 MiB)
  --history-in FILE      measure the records of a history file instead of capturing, each
                         through its own settings: --measure prints the statistics of the
                         records as name,channel,mean,unit,min,max,deviation,count lines,
                         --log writes a line per record at its time of arrival, --spectrum
                         the spectrum averaged over them (--spectrum-average is not used)
  --math EXPR            the math channel, CH1+CH2, CH1-CH2, CH2-CH1, CH1xCH2, -CH1 or
                         -CH2 in volts: a MATH column in --export, MATH lines in --measure
  --serve [ADDRESS:]PORT  a SCPI instrument on the TCP port (5025 by custom; 0: any free
                         port) until Ctrl+C or SIGTERM, at 127.0.0.1 unless an address
                         is named; one client at a time (see docs/remote-control.md)
  --list-ports           the serial ports present, with what stands behind each
  --quiet                no progress on standard error
  --help                 this text

Ctrl+C or SIGTERM ends the capture cleanly. Exit codes: 0 done, 1 no device or the
connection was lost or no record came in time (or none of the history file is in the range),
2 bad usage, 3 a file could not be written or the history file could not be read.
)";
}
