// ordelcap, the capture tool without a window: its command line and panel labels, and the
// program itself run against simulated scopes of models 2, 3 and 4, a silent device, SIGTERM in
// the middle of a capture and a file that cannot be written.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <optional>
#include <sstream>
#include <thread>

#include "core/Program.h"
#include "core/ProgramVersion.h"
#include "files/WaveformFile.h"
#include "history/HistoryFile.h"
#include "link/FrameIds.h"
#include "link/StreamFile.h"
#include "link/WireFormat.h"
#include "measure/MeasurementKinds.h"
#include "model/Oscilloscope.h"
#include "model/SampleUnits.h"
#include "model/ScaleTables.h"
#include "support/ChildProcess.h"
#include "support/FileFixtures.h"
#include "support/PseudoTerminal.h"
#include "support/RecordingWindow.h"
#include "support/StreamFixtures.h"
#include "tools/ordelcap/CaptureOptions.h"
#include "tools/ordelcap/CaptureSession.h"
#include "tools/ordelcap/PanelLabels.h"
#include "tools/simulator/DeviceSimulator.h"

namespace {

using namespace std::chrono_literals;
using ordelsim::DeviceKind;

// Labels map to rows of the scale tables: "1ms" with or without "/DIV" is timebase row 21, units
// match in any case ("0.2US", "10mV/div"), and a label that names no row, such as "3ms", "Custom"
// or an empty text, gives nothing. Trigger modes must be whole words, so "NORM" is refused while
// "normal" gives row 1.
TEST(CaptureLabels, PanelLabelsNameTheirRows) {
    struct Case {
        std::optional<int16_t> found;
        std::optional<int16_t> expected;
    };
    const Case cases[] = {
        {TimebaseOfLabel("1ms"), 21},    {TimebaseOfLabel("1ms/DIV"), 21},
        {TimebaseOfLabel("0.2US"), 32},  {TimebaseOfLabel("50min"), 1},
        {TimebaseOfLabel("Custom"), {}}, {TimebaseOfLabel("3ms"), {}},
        {TimebaseOfLabel(""), {}},       {TimebaseOfLabel("/DIV"), {}},
        {VsenOfLabel("0.2V"), 9},        {VsenOfLabel("10mV/div"), 13},
        {VsenOfLabel("100V"), 1},        {VsenOfLabel("1mV"), 16},
        {VsenOfLabel("0.3V"), {}},       {VsenOfLabel("custom"), {}},
        {TrigModeOfLabel("AUTO"), 0},    {TrigModeOfLabel("normal"), 1},
        {TrigModeOfLabel("Single"), 2},  {TrigModeOfLabel("NORM"), {}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        // The index names the failing row, since every value is computed when the table is built.
        SCOPED_TRACE(i);
        EXPECT_EQ(cases[i].found, cases[i].expected);
    }
    // Rows are written back in one form, with the unit's case fixed and "/DIV" added.
    EXPECT_EQ(TimebaseLabel(*TimebaseOfLabel("1ms")), "1ms/DIV");
    EXPECT_EQ(VsenLabel(*VsenOfLabel("0.2v")), "0.2V/DIV");

    struct Volts {
        const char* text;
        std::optional<double> volts;
    };
    // A number with an optional sign and an optional V or mV in any case; a unit alone, trailing
    // text, an empty text, inf and nan give nothing.
    for (const Volts& v :
         {Volts{"0.5", 0.5}, Volts{"0.5V", 0.5}, Volts{"-200mV", -0.2}, Volts{"+1v", 1.0},
          Volts{"mV", {}}, Volts{"1.5x", {}}, Volts{"", {}}, Volts{"inf", {}}, Volts{"nan", {}}}) {
        SCOPED_TRACE(v.text);
        const auto parsed = VoltsOfText(v.text);
        // Presence must agree before the values are compared.
        ASSERT_EQ(parsed.has_value(), v.volts.has_value());
        if (parsed) {
            EXPECT_DOUBLE_EQ(*parsed, *v.volts);
        }
    }
    // 30 units to a division: 0.5 V at 1 V/div is 15, -20 mV at 10 mV/div is -60.
    EXPECT_EQ(TrigLvlOfVolts(0.5, *VsenOfLabel("1V")), 15);
    EXPECT_EQ(TrigLvlOfVolts(-0.02, *VsenOfLabel("10mV")), -60);
    EXPECT_EQ(TrigLvlOfVolts(1.0, 0), 0);  // the Custom row has no scale
    // Row 1 is 100 V per division (VsenOfLabel("100V") above), so 1e300 V would be far past the
    // range of int; the result is held at 1000000.
    EXPECT_EQ(TrigLvlOfVolts(1e300, 1), 1000000);
}

TEST(CaptureCommandLine, GoodAndBadLines) {
    // --port alone is enough for a capture: one record, with duration, trigger mode and baud left
    // unset.
    ParsedCapture line = ParseCaptureArguments({"--port", "/dev/ttyUSB0"});
    EXPECT_EQ(line.Error, "");
    EXPECT_EQ(line.Options.Port, "/dev/ttyUSB0");
    EXPECT_EQ(line.Options.Records, 1u);
    EXPECT_FALSE(line.Options.Duration || line.Options.TrigMode || line.Options.Baud);

    // Both "--name value" and "--name=value" are accepted, and --single sets trigger mode 2
    // (SINGLE).
    line = ParseCaptureArguments({"--port=/tmp/ttyV0",
                                  "--baud",
                                  "115200",
                                  "--duration",
                                  "2.5",
                                  "--single",
                                  "--timebase",
                                  "1ms",
                                  "--vdiv1=0.2V",
                                  "--vdiv2",
                                  "10mV",
                                  "--trigger-level",
                                  "-0.1",
                                  "--out",
                                  "x.csv",
                                  "--quiet",
                                  "--measure",
                                  "vpp,Frequency",
                                  "--log",
                                  "m.csv",
                                  "--record-stream",
                                  "s.ors"});
    EXPECT_EQ(line.Error, "");
    EXPECT_EQ(line.Options.Baud, 115200u);
    // A duration replaces the default record count.
    EXPECT_FALSE(line.Options.Records);
    EXPECT_EQ(line.Options.Duration, 2.5);
    EXPECT_EQ(line.Options.TrigMode, 2);
    // "1ms" is timebase row 21, "0.2V" is row 9 and "10mV" row 13, as in the label test above.
    EXPECT_EQ(line.Options.Timebase, 21);
    EXPECT_EQ(line.Options.Vsen[0], 9);
    EXPECT_EQ(line.Options.Vsen[1], 13);
    EXPECT_EQ(line.Options.TrigLevelVolts, -0.1);
    EXPECT_EQ(line.Options.Out, "x.csv");
    // Keys match in any case, "vpp" stands for PeakToPeak, and the order given is kept.
    EXPECT_EQ(line.Options.Measure,
              (std::vector<Measurement>{Measurement::PeakToPeak, Measurement::Frequency}));
    EXPECT_EQ(line.Options.Log, "m.csv");
    EXPECT_EQ(ParseCaptureArguments({"--port", "p", "--measure", "all"}).Options.Measure.size(),
              MeasurementCount);
    EXPECT_EQ(line.Options.RecordStream, "s.ors");
    EXPECT_TRUE(line.Options.Quiet);
    // --list-ports and --help need no --port and give no error.
    EXPECT_TRUE(ParseCaptureArguments({"--list-ports"}).Options.ListPorts);
    EXPECT_EQ(ParseCaptureArguments({"--list-ports"}).Error, "");
    EXPECT_TRUE(ParseCaptureArguments({"--help"}).Options.Help);
    line = ParseCaptureArguments({"--port", "p", "--history", "h.orh", "--math", "ch1*ch2"});
    EXPECT_EQ(line.Error, "");
    EXPECT_EQ(line.Options.History, "h.orh");
    // "ch1*ch2" is accepted for the product, although the error text below lists CH1xCH2.
    EXPECT_EQ(line.Options.Math, MathOperation::Product);
    // Reading a history file takes a range of record numbers in place of a count.
    line = ParseCaptureArguments({"--history-in", "h.orh", "--records", "2-5", "--log", "l.csv"});
    EXPECT_EQ(line.Error, "");
    EXPECT_EQ(line.Options.HistoryIn, "h.orh");
    EXPECT_EQ(line.Options.Range, (RecordRange{2, 5}));
    EXPECT_FALSE(line.Options.Records) << "no record count: nothing is captured";
    // Without --records the range stays empty.
    EXPECT_FALSE(
        ParseCaptureArguments({"--history-in", "h.orh", "--measure", "Vpp"}).Options.Range);

    line = ParseCaptureArguments({"--port", "p", "--spectrum", "s.csv", "--spectrum-window",
                                  "kaiser:6.5", "--spectrum-average=20", "--spectrum-unit",
                                  "v/sqrt(hz)", "--measure", "thd,SFDR,FitENOB"});
    EXPECT_EQ(line.Error, "");
    EXPECT_EQ(line.Options.Spectrum, "s.csv");
    // "kaiser:6.5" carries the Kaiser beta; the unit key matches in any case.
    EXPECT_EQ(line.Options.SpectrumWindow, (WindowChoice{WindowKind::Kaiser, 6.5}));
    EXPECT_EQ(line.Options.SpectrumAverage, 20);
    EXPECT_EQ(line.Options.SpectrumLevelUnit, SpectrumUnit::VoltsPerRootHz);
    EXPECT_EQ(line.Options.Measure,
              (std::vector<Measurement>{Measurement::Thd, Measurement::Sfdr, Measurement::FitEnob}));
    // Without the spectrum options: one record, Blackman-Harris, dBV.
    const CaptureOptions plain = ParseCaptureArguments({"--port", "p"}).Options;
    EXPECT_EQ(plain.SpectrumWindow.kind, WindowKind::BlackmanHarris);
    EXPECT_EQ(plain.SpectrumAverage, 1);
    EXPECT_EQ(plain.SpectrumLevelUnit, SpectrumUnit::dBV);
    // Window names match in any case; without a beta the choice equals WindowChoice{kind}.
    for (const auto& [name, kind] :
         {std::pair{"rectangular", WindowKind::Rectangular}, {"Hann", WindowKind::Hann},
          {"hamming", WindowKind::Hamming}, {"blackman", WindowKind::Blackman},
          {"blackman-harris", WindowKind::BlackmanHarris}, {"FLAT-TOP", WindowKind::FlatTop},
          {"kaiser", WindowKind::Kaiser}}) {
        SCOPED_TRACE(name);
        line = ParseCaptureArguments({"--port", "p", "--spectrum-window", name});
        EXPECT_EQ(line.Options.SpectrumWindow, (WindowChoice{kind}));
    }

    // --serve listens on the loopback unless an address is named, and runs until stopped.
    struct Served {
        const char* value;
        const char* address;
        uint16_t port;
    };
    for (const Served& s : {Served{"5025", "127.0.0.1", 5025}, Served{"0", "127.0.0.1", 0},
                            Served{"0.0.0.0:5025", "0.0.0.0", 5025},
                            Served{"192.168.1.7:65535", "192.168.1.7", 65535}}) {
        // Each value is a port alone or ADDRESS:PORT, with port 0 accepted.
        const ParsedCapture served = ParseCaptureArguments({"--port", "p", "--serve", s.value});
        EXPECT_EQ(served.Error, "") << s.value;
        ASSERT_TRUE(served.Options.Serve) << s.value;
        EXPECT_EQ(served.Options.Serve->Address, s.address);
        EXPECT_EQ(served.Options.Serve->Port, s.port);
        EXPECT_FALSE(served.Options.Records) << "no record count ends a served capture";
    }

    struct Bad {
        std::vector<std::string> arguments;
        std::string error;
    };
    // Each line must produce exactly this message. The limits shown: baud 1 to 4000000, records
    // above 0, duration above 0 and not nan, Kaiser beta 0 to 40, averages 1 to 1000, and a served
    // port up to 65535 with neither address nor port empty. Pairs that conflict, such as --records
    // with --duration or --single with --trigger-mode, and options that belong only to a capture
    // or only to --history-in, are refused by name.
    const Bad bad[] = {
        {{}, "--port is needed (ordelcap --list-ports shows the ports)"},
        {{"--port", "p", "--colour"}, "unknown option --colour"},
        {{"--port", "p", "stray"}, "unexpected argument stray"},
        {{"--port"}, "--port needs a value"},
        {{"--port", "p", "--baud", "0"},
         "bad value '0' for --baud: a whole number from 1 to 4000000"},
        {{"--port", "p", "--baud", "9600x"},
         "bad value '9600x' for --baud: a whole number from 1 to 4000000"},
        {{"--port", "p", "--records", "0"}, "bad value '0' for --records: a whole number above 0"},
        {{"--port", "p", "--records", "-3"},
         "bad value '-3' for --records: a whole number above 0"},
        {{"--port", "p", "--duration", "0"}, "bad value '0' for --duration: seconds above 0"},
        {{"--port", "p", "--duration", "nan"}, "bad value 'nan' for --duration: seconds above 0"},
        {{"--port", "p", "--records", "2", "--duration", "1"},
         "--records and --duration do not go together"},
        {{"--port", "p", "--timebase", "3ms"},
         "bad value '3ms' for --timebase: a label such as 1ms"},
        {{"--port", "p", "--vdiv2", "Custom"},
         "bad value 'Custom' for --vdiv2: a label such as 0.2V"},
        {{"--port", "p", "--trigger-mode", "EDGE"},
         "bad value 'EDGE' for --trigger-mode: AUTO, NORMAL or SINGLE"},
        {{"--port", "p", "--single", "--trigger-mode", "AUTO"},
         "--single and --trigger-mode ask for different trigger modes"},
        {{"--port", "p", "--trigger-level", "high"},
         "bad value 'high' for --trigger-level: volts such as 0.5 or -200mV"},
        {{"--port", "p", "--quiet=yes"}, "--quiet takes no value"},
        {{"--port", "p", "--out="}, "bad value '' for --out: a file name"},
        {{"--port", "p", "--measure", "Vpp,Speed"},
         "bad value 'Vpp,Speed' for --measure: keys such as Vpp,Frequency or all"},
        {{"--port", "p", "--measure", "Vpp,"},
         "bad value 'Vpp,' for --measure: keys such as Vpp,Frequency or all"},
        {{"--port", "p", "--log="}, "bad value '' for --log: a file name"},
        {{"--port", "p", "--record-stream"}, "--record-stream needs a value"},
        {{"--port", "p", "--spectrum="}, "bad value '' for --spectrum: a file name"},
        {{"--port", "p", "--spectrum-window", "welch"},
         "bad value 'welch' for --spectrum-window: rectangular, hann, hamming, blackman, "
         "blackman-harris, flat-top, kaiser or kaiser:BETA (0 to 40)"},
        {{"--port", "p", "--spectrum-window", "kaiser:41"},
         "bad value 'kaiser:41' for --spectrum-window: rectangular, hann, hamming, blackman, "
         "blackman-harris, flat-top, kaiser or kaiser:BETA (0 to 40)"},
        {{"--port", "p", "--spectrum-window", "hann:3"},
         "bad value 'hann:3' for --spectrum-window: rectangular, hann, hamming, blackman, "
         "blackman-harris, flat-top, kaiser or kaiser:BETA (0 to 40)"},
        {{"--port", "p", "--spectrum-average", "1001"},
         "bad value '1001' for --spectrum-average: a whole number from 1 to 1000"},
        {{"--port", "p", "--spectrum-average", "0"},
         "bad value '0' for --spectrum-average: a whole number from 1 to 1000"},
        {{"--port", "p", "--spectrum-unit", "dBW"},
         "bad value 'dBW' for --spectrum-unit: Vrms, Vpeak, dBV, dBu, dBm, dBFS or V/sqrt(Hz)"},
        {{"--port", "p", "--measure", "THD,Distortion"},
         "bad value 'THD,Distortion' for --measure: keys such as Vpp,Frequency or all"},
        {{"--port", "p", "--history="}, "bad value '' for --history: a file name"},
        {{"--port", "p", "--math", "CH1/CH2"},
         "bad value 'CH1/CH2' for --math: CH1+CH2, CH1-CH2, CH2-CH1, CH1xCH2, -CH1 or -CH2"},
        {{"--port", "p", "--serve", "65536"},
         "bad value '65536' for --serve: [ADDRESS:]PORT such as 5025"},
        {{"--port", "p", "--serve", ":5025"},
         "bad value ':5025' for --serve: [ADDRESS:]PORT such as 5025"},
        {{"--port", "p", "--serve", "localhost:"},
         "bad value 'localhost:' for --serve: [ADDRESS:]PORT such as 5025"},
        {{"--port", "p", "--serve", "5025", "--records", "3"},
         "--serve runs until stopped: no --records, --duration or --single"},
        {{"--port", "p", "--single", "--serve", "5025"},
         "--serve runs until stopped: no --records, --duration or --single"},
        {{"--port", "p", "--records", "1-2"}, "--records A-B needs --history-in"},
        {{"--history-in", "h.orh", "--measure", "Vpp", "--records", "3-1"},
         "bad value '3-1' for --records: record numbers A-B with A up to B"},
        {{"--history-in", "h.orh", "--measure", "Vpp", "--records", "2"},
         "--records N is for a capture, not with --history-in"},
        {{"--history-in", "h.orh", "--log", "l.csv", "--port", "p"},
         "--port is for a capture, not with --history-in"},
        {{"--history-in", "h.orh", "--spectrum", "s.csv", "--png", "x.png"},
         "--png is for a capture, not with --history-in"},
        {{"--history-in", "h.orh"}, "--history-in needs --measure, --log or --spectrum"},
        {{"--history-in="}, "bad value '' for --history-in: a file name"},
    };
    for (const Bad& b : bad) {
        // The message itself identifies the failing row.
        SCOPED_TRACE(b.error);
        EXPECT_EQ(ParseCaptureArguments(b.arguments).Error, b.error);
    }
}

// Whether ordelcap was built with the Qt picture code (--png); a build without Qt leaves it out.
#ifdef ORDELCAP_PICTURES
constexpr bool ToolMakesPictures = true;
#else
// Tests that need --png leave out those arguments and checks when this is false.
constexpr bool ToolMakesPictures = false;
#endif

// ordelcap itself, built beside the tests.
std::string ToolPath() {
    // /proc/self/exe is the running test program; the tool is looked for at tools/ordelcap under
    // the parent of the test program's directory.
    return (std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "tools" /
            "ordelcap")
        .string();
}

using ToolRun = ChildRun;

// Ends the process with SIGTERM unless it has ended by itself within `bound`; it is left for
// its parent to collect.
void StopUnlessEnded(pid_t process, std::chrono::milliseconds bound) {
    // giveUp is fixed once, so bound is the total wait from this call.
    const auto giveUp = std::chrono::steady_clock::now() + bound;
    siginfo_t info{};
    // WNOHANG makes waitid return at once with si_pid 0 while the process runs, and WNOWAIT leaves
    // an ended process waitable so its parent can still read its exit status; the loop also ends
    // if waitid fails.
    while (waitid(P_PID, static_cast<id_t>(process), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == 0) {
        if (std::chrono::steady_clock::now() >= giveUp) {
            // Once signalled, the exit code is whatever the tool returns on SIGTERM, which the
            // SIGTERM test below expects to be 0.
            kill(process, SIGTERM);
            return;
        }
        // Polls every 20 ms.
        std::this_thread::sleep_for(20ms);
    }
}

// Starts ordelcap; `whileRunning` is called with its process id and the path of its standard
// error once it runs.
ToolRun RunTool(const std::vector<std::string>& arguments,
                const std::function<void(pid_t, const std::string&)>& whileRunning = {}) {
    std::vector<std::string> commandLine{ToolPath()};
    // The tool's path is the first word, then the arguments as given.
    commandLine.insert(commandLine.end(), arguments.begin(), arguments.end());
    return RunChild(commandLine, {}, whileRunning);
}

// A simulated device on its own pseudo-terminal.
struct Device {
    explicit Device(DeviceKind kind, ordelsim::FaultMode fault = ordelsim::FaultMode::None,
                    double recordsPerSecond = 20) {
        ordelsim::SimulatorOptions options;
        options.Device = kind;
        options.Fault = fault;
        options.RecordsPerSecond = recordsPerSecond;
        options.Channel1 = ordelsim::SignalKind::RingingSquare;
        Start(options);
    }
    explicit Device(const ordelsim::SimulatorOptions& options) { Start(options); }
    void Start(const ordelsim::SimulatorOptions& options) {
        sim = std::make_unique<ordelsim::DeviceSimulator>(options);
        // EXPECT rather than ASSERT: a simulator that fails to start is reported, and the test
        // goes on to fail its later checks.
        EXPECT_TRUE(sim->Start()) << sim->LastError();
    }
    std::string Port() const { return sim->PortPath(); }
    std::unique_ptr<ordelsim::DeviceSimulator> sim;
};

// Whether the device was let go (the disconnect command) exactly once; the device may count the
// command a moment after the tool has ended.
void ExpectLetGoOnce(const ordelsim::DeviceSimulator& device) {
    // Waits up to 5 s for the first count, then requires exactly one, so a second disconnect also
    // fails.
    EXPECT_TRUE(device.WaitFor(
        [](const ordelsim::SimulatorStats& s) { return s.FramesReceived[0xE9] >= 1; }, 5s));
    EXPECT_EQ(device.Stats().FramesReceived[0xE9], 1u);
}

// The waveform file read back by the program's reader; its sample lines written again by the
// program's writer are the file's own.
std::unique_ptr<Oscilloscope> ReopenedIdentically(const std::string& path) {
    const std::string text = ReadWholeFile(path);
    RecordingWindow window;
    std::istringstream in(text);
    auto scope = ReadWaveformFile(window, in, path);
    // A file the reader refuses gives nullptr, which the callers check.
    if (!scope) return nullptr;
    scope->BufToggle = 1;
    const std::string again = FormatWaveformFile(*scope, std::tm{});
    // Compares only what follows the first 16 lines, leaving out the header, which is written here
    // with an empty std::tm.
    const auto samples = [](const std::string& file) {
        size_t at = 0;
        for (int line = 0; line < 16; ++line) at = file.find('\n', at) + 1;
        return file.substr(at);
    };
    // The sample lines must be equal text, so the writer reproduces the file's own formatting.
    EXPECT_EQ(samples(again), samples(text));
    return scope;
}

// The spreadsheet export holds the settings as comments, then one row per sample of `scope` (the
// same record as the waveform file) in seconds and volts.
void ExpectSpreadsheetOf(const std::string& path, const Oscilloscope& scope) {
    const std::vector<std::string> lines = Lines(ReadWholeFile(path));
    ASSERT_GE(lines.size(), 4u);
    // rfind at 0 is a starts-with test on the first comment line.
    EXPECT_EQ(lines[0].rfind(std::string("# ") + ProgramNameAndVersion + " | Device VS", 0), 0u)
        << lines[0];
    // Only the channels that are on have a column.
    std::string columns = "time_s";
    std::vector<int> channels;
    // A channel has a column when its bit in ChnCfg is set: bit 0 for CH1, bit 1 for CH2.
    for (int ch = 1; ch <= 2; ++ch)
        if (scope.ChnCfg & (1u << (ch - 1))) {
            columns += ",CH" + std::to_string(ch) + "_V";
            channels.push_back(ch);
        }
    const auto header = std::find(lines.begin(), lines.end(), columns);
    ASSERT_NE(header, lines.end()) << columns;
    // The header is followed by exactly RecLen rows, with nothing after them.
    ASSERT_EQ(size_t(lines.end() - header), scope.RecLen + 1u);
    // 30 samples to a division.
    const double secondsPerSample = SecondsPerDivision(scope.Timebase) / 30;
    // Checks the first, middle and last rows.
    for (uint32_t i : {0u, scope.RecLen / 2, scope.RecLen - 1}) {
        SCOPED_TRACE(i);
        std::vector<double> values;
        for (const std::string& field : Fields(header[1 + i], ','))
            values.push_back(std::stod(field));
        ASSERT_EQ(values.size(), channels.size() + 1);
        EXPECT_NEAR(values[0], i * secondsPerSample, 1e-9);
        for (size_t c = 0; c < channels.size(); ++c) {
            const ChannelState& channel = scope.Ch[channels[c] - 1];
            // 30 units to a division: at 1 V/div, a sample 15 units above Ref is 0.5 V.
            const double volts =
                (channel.BufA[i] - channel.Ref) * VoltsPerDivision(channel.Vsen) / 30;
            // An absolute and a relative bound of 1e-5 allow for the digits written.
            EXPECT_NEAR(values[c + 1], volts, 1e-5 + 1e-5 * std::fabs(volts));
        }
    }
}

// A PNG file of the plot at twice its size with the caption strip below: every chunk whole, the
// caption's lines in its text, given in `description` when asked.
void ExpectPictureFile(const std::string& path, const std::string& timebaseLabel,
                       std::string* description = nullptr) {
    const std::string png = ReadWholeFile(path);
    // The eight-byte PNG file signature.
    ASSERT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1A\n");
    // Reads four bytes as a big-endian unsigned number, the byte order of PNG's length and size
    // fields.
    const auto bigEndian = [&png](size_t at) {
        return uint32_t(uint8_t(png[at])) << 24 | uint32_t(uint8_t(png[at + 1])) << 16 |
               uint32_t(uint8_t(png[at + 2])) << 8 | uint32_t(uint8_t(png[at + 3]));
    };
    std::map<std::string, std::string> text;
    std::vector<std::string> chunks;
    // Each chunk is a 4-byte length, a 4-byte type, its data and a 4-byte CRC, so it takes 12
    // bytes plus its length; the loop stops once fewer than 12 bytes remain.
    for (size_t at = 8; at + 12 <= png.size();) {
        const uint32_t length = bigEndian(at);
        // A length that runs past the end of the file ends the check here.
        ASSERT_LE(at + 12 + length, png.size());
        const std::string type = png.substr(at + 4, 4);
        const auto* typeAndData = reinterpret_cast<const Bytef*>(png.data() + at + 4);
        // The CRC covers the type and the data, length + 4 bytes.
        EXPECT_EQ(bigEndian(at + 8 + length), crc32(0, typeAndData, length + 4)) << type;
        const std::string data = png.substr(at + 8, length);
        // Text chunks start with a NUL-terminated keyword; for other chunk types this value goes
        // unused.
        const std::string keyword = data.substr(0, data.find('\0'));
        if (type == "tEXt") text[keyword] = data.substr(keyword.size() + 1);
        if (type == "zTXt") {  // keyword, 0, method 0, zlib stream
            // A 4096-byte buffer: a caption that inflates to more than that fails with a zlib
            // error instead of the Z_OK expected.
            std::string inflated(4096, '\0');
            uLongf size = inflated.size();
            // Skips the keyword, its NUL and the one-byte compression method.
            const std::string stream = data.substr(keyword.size() + 2);
            EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(inflated.data()), &size,
                                 reinterpret_cast<const Bytef*>(stream.data()), stream.size()),
                      Z_OK);
            text[keyword] = inflated.substr(0, size);
        }
        if (type == "IHDR") {
            // The width is read at the start of IHDR's data and the height four bytes later; the
            // height must leave room for the caption strip.
            EXPECT_EQ(bigEndian(at + 8), 2u * 662u);
            EXPECT_GT(bigEndian(at + 12), 2u * 302u);
        }
        chunks.push_back(type);
        at += 12 + length;
    }
    ASSERT_FALSE(chunks.empty());
    // The first chunk must be IHDR and the last IEND.
    EXPECT_EQ(chunks.front(), "IHDR");
    EXPECT_EQ(chunks.back(), "IEND");
    EXPECT_EQ(text["Software"], ProgramNameAndVersion);
    EXPECT_NE(text["Description"].find("Timebase " + timebaseLabel), std::string::npos)
        << text["Description"];
    // Only the creation time's presence is checked, not its value.
    EXPECT_FALSE(text["Creation Time"].empty());
    // The caption is handed back only when a string is passed.
    if (description) *description = text["Description"];
}

// Runs the capture test against models 2, 3 and 4.
class CaptureModels : public ::testing::TestWithParam<DeviceKind> {};

TEST_P(CaptureModels, CapturesRecordsAndWritesTheLastOne) {
    Device device(GetParam());
    TempFolder folder;
    const std::string out = folder.File("last.csv"), exported = folder.File("export.csv"),
                      picture = folder.File("last.png");
    // Three records at 1 ms/div, with channel 1 at 1 V/div and channel 2 at 0.5 V/div; these are
    // rows 21, 7 and 8, checked in the file below.
    std::vector<std::string> arguments = {
        "--port", device.Port(), "--records", "3",     "--timebase", "1ms",      "--vdiv1",
        "1V",     "--vdiv2",     "0.5V",      "--out", out,          "--export", exported};
    if (ToolMakesPictures) arguments.insert(arguments.end(), {"--png", picture});
    const ToolRun run = RunTool(arguments);
    // Exit code 0 for a capture that wrote all its files; the tests below expect 1 when no device
    // or record comes, 2 for a bad command line, and 3 when a file cannot be written or read as
    // history.
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("Device detected"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("ordelcap: 3 records in "), std::string::npos) << run.err;
    // At least 3: the device may send more than the tool takes before it lets go.
    EXPECT_GE(device.sim->Stats().RecordsSent, 3u);

    auto scope = ReopenedIdentically(out);
    ASSERT_NE(scope, nullptr);
    EXPECT_EQ(scope->Timebase, 21);
    EXPECT_EQ(scope->Ch[0].Vsen, 7);
    EXPECT_EQ(scope->Ch[1].Vsen, 8);
    // A square wave on channel 1: its samples spread over many screen units.
    const Sample* ch1 = scope->Ch[0].BufA;
    // A spread of more than 20 units shows the square was captured, not a flat line.
    const auto [low, high] = std::minmax_element(ch1, ch1 + scope->RecLen);
    EXPECT_GT(*high - *low, 20) << "channel 1 is flat";
    ExpectSpreadsheetOf(exported, *scope);
    if (ToolMakesPictures) {
        ExpectPictureFile(picture, "1ms/DIV");
    }

    // The device was told the settings (models 3 and 4 take them) and let go at the end.
    ExpectLetGoOnce(*device.sim);
    if (GetParam() != DeviceKind::Model2) {
        const auto settings = device.sim->Stats().Settings;
        EXPECT_EQ(settings.Timebase, 21);
        EXPECT_EQ(settings.Vsen[0], 7);
    }
}

INSTANTIATE_TEST_SUITE_P(Models, CaptureModels,
                         ::testing::Values(DeviceKind::Model2, DeviceKind::Model3,
                                           DeviceKind::Model4));

TEST(CaptureTool, SilentDeviceEndsWithCodeOneAfterTheRetry) {
    // With the Silent fault, the device answers nothing.
    Device device(DeviceKind::Model3, ordelsim::FaultMode::Silent);
    TempFolder folder;
    const ToolRun run = RunTool({"--port", device.Port(), "--out", folder.File("x.csv")});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    // The "No device detected" message must come after the retry.
    const size_t retry = run.err.find("Re-trying ...");
    ASSERT_NE(retry, std::string::npos) << run.err;
    EXPECT_NE(run.err.find("*** No device detected ! ***", retry), std::string::npos) << run.err;
    // No output file is created when no device answers.
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{});
}

TEST(CaptureTool, SilentDeviceStillLeavesTheRecordedStream) {
    Device device(DeviceKind::Model3, ordelsim::FaultMode::Silent);
    TempFolder folder;
    const std::string stream = folder.File("silent.ors");
    // Only a stream is asked for, so the message names that file as written.
    const ToolRun run = RunTool({"--port", device.Port(), "--record-stream", stream});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find("ordelcap: no device answered on " + device.Port() + ": " + stream +
                           " written\n"),
              std::string::npos)
        << run.err;
    StreamFile file;
    ASSERT_TRUE(LoadStreamFile(stream, file));
    EXPECT_NE(file.Text.find("Program=ordelcap "), std::string::npos) << file.Text;
    // The first request and the one of the retry.
    EXPECT_EQ(CountFrames(StreamBytes(stream, StreamDirection::Sent), FrameIds::IdentifyRequest),
              2);
    // Nothing came back from the device.
    EXPECT_EQ(StreamBytes(stream, StreamDirection::Received), std::vector<uint8_t>{});
}

TEST(CaptureTool, SigtermMidCaptureLeavesCompleteFilesAndLetsTheDeviceGo) {
    Device device(DeviceKind::Model3);
    TempFolder folder;
    const std::string out = folder.File("cut.csv");
    // Waits up to 400 × 50 ms = 20 s for the progress text in the tool's standard error before
    // sending SIGTERM; the signal is sent even if the text never appears.
    const ToolRun run =
        RunTool({"--port", device.Port(), "--duration", "60", "--out", out},
                [&](pid_t tool, const std::string& err) {
                    // Records are coming in: the tool's progress says so.
                    for (int i = 0;
                         i < 400 && ReadWholeFile(err).find(" records, ") == std::string::npos; ++i)
                        std::this_thread::sleep_for(50ms);
                    kill(tool, SIGTERM);
                });
    // SIGTERM ends the capture normally: exit 0, with ", stopped" in its summary.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find(", stopped"), std::string::npos) << run.err;
    ExpectLetGoOnce(*device.sim);
    // The waveform file written after the signal is whole and reads back.
    EXPECT_NE(ReopenedIdentically(out), nullptr);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"cut.csv"});  // no temporary left
}

// The variable unset for the life of the object; made before any thread starts, as the
// environment may only change then.
class UnsetVariable {
public:
    explicit UnsetVariable(const char* name) : name_(name) {
        // The value is saved only if the variable is set.
        if (const char* value = std::getenv(name)) saved_ = value;
        unsetenv(name);
    }
    ~UnsetVariable() {
        // A variable that was unset at the start stays unset.
        if (saved_) setenv(name_, saved_->c_str(), 1);
    }

private:
    const char* name_;
    std::optional<std::string> saved_;
};

TEST(CaptureTool, QuietPictureWithoutRuntimeFolderPrintsNothing) {
    if (!ToolMakesPictures) GTEST_SKIP() << "ordelcap was built without pictures";
    // Unset before the simulator and the tool start, as the class requires.
    const UnsetVariable noRuntimeFolder("XDG_RUNTIME_DIR");
    Device device(DeviceKind::Model3);
    TempFolder folder;
    const ToolRun run =
        RunTool({"--port", device.Port(), "--png", folder.File("p.png"), "--quiet"});
    EXPECT_EQ(run.exitCode, 0);
    // With --quiet and no runtime folder, nothing at all may reach standard error.
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"p.png"});
}

double Number(const std::string& text) {
    size_t used = 0;
    // std::stod throws on a text with no number at its start, and gtest reports that as a failure
    // of the test.
    const double value = std::stod(text, &used);
    // Trailing text, such as a unit, fails this check, though the leading number is still
    // returned.
    EXPECT_EQ(used, text.size()) << text;
    return value;
}

// The simulator's channel 1: a 2 kHz square from 0 to 4 V with ringing after each edge.
TEST(CaptureTool, MeasuresTheLastRecordAndLogsEachRecord) {
    Device device(DeviceKind::Model3);
    TempFolder folder;
    const std::string log = folder.File("log.csv"), exported = folder.File("export.csv");
    // Four records; four measurement keys on both channels give eight printed lines.
    const ToolRun run = RunTool({"--port", device.Port(), "--records", "4", "--timebase", "1ms",
                                 "--vdiv1", "1V", "--measure", "Frequency,Vpp,PosDuty,Edges",
                                 "--log", log, "--export", exported, "--quiet"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The export's caption shows the measurements after the settings, a line per channel.
    const std::vector<std::string> comments = Lines(ReadWholeFile(exported));
    ASSERT_GE(comments.size(), 5u);
    EXPECT_EQ(comments[3].rfind("# CH1 Frequency ", 0), 0u) << comments[3];
    EXPECT_NE(comments[3].find(" | Vpp "), std::string::npos) << comments[3];
    EXPECT_NE(comments[3].find(" | PosDuty "), std::string::npos) << comments[3];
    EXPECT_EQ(comments[4].rfind("# CH2 Frequency ", 0), 0u) << comments[4];

    std::map<std::string, std::vector<std::string>> printed;  // "Vpp,CH1": value, unit
    for (const std::string& line : Lines(run.out)) {
        const std::vector<std::string> fields = Fields(line, ',');
        // Each line of standard output is name, channel, value and unit.
        ASSERT_EQ(fields.size(), 4u) << line;
        printed[fields[0] + "," + fields[1]] = {fields[2], fields[3]};
    }
    // 4 measurements × 2 channels.
    ASSERT_EQ(printed.size(), 8u) << run.out;  // both channels
    EXPECT_EQ(printed["Frequency,CH1"][1], "Hz");
    // The simulator's 2 kHz, within 100 Hz.
    EXPECT_NEAR(Number(printed["Frequency,CH1"][0]), 2000, 100);
    EXPECT_EQ(printed["Vpp,CH1"][1], "V");
    // Above 3.8 V for the 4 V square, and below 6.5 V to allow for the ringing.
    EXPECT_GT(Number(printed["Vpp,CH1"][0]), 3.8);
    EXPECT_LT(Number(printed["Vpp,CH1"][0]), 6.5);
    // The device's samples are spread over several of the record's: a half period may lose one.
    EXPECT_NEAR(Number(printed["PosDuty,CH1"][0]), 50, 12);
    // An edge count has no unit.
    EXPECT_EQ(printed["Edges,CH1"][1], "");
    EXPECT_GE(Number(printed["Edges,CH1"][0]), 80);  // 22 ms shown: 44 periods

    const std::vector<std::string> lines = Lines(ReadWholeFile(log));
    // The header and one line per record.
    ASSERT_EQ(lines.size(), 5u) << ReadWholeFile(log);
    EXPECT_EQ(lines[0],
              "Time,Seconds,Record,CH1_Frequency_Hz,CH1_Vpp_V,CH1_PosDuty_pct,CH1_Edges,"
              "CH2_Frequency_Hz,CH2_Vpp_V,CH2_PosDuty_pct,CH2_Edges");
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> fields = Fields(lines[i], ',');
        // Time, seconds and record number, then 4 measurements × 2 channels: 11 fields.
        ASSERT_EQ(fields.size(), 11u) << lines[i];
        EXPECT_EQ(fields[0].size(), 24u) << fields[0];  // 2026-12-15T21:42:46.123Z
        // The trailing Z marks the time as UTC.
        EXPECT_EQ(fields[0].back(), 'Z');
        EXPECT_GE(Number(fields[1]), 0);
        // Records are numbered from 1 in the order taken.
        EXPECT_EQ(fields[2], std::to_string(i));
        // Every record after the identification is taken: the first left the device before
        // the settings asked for reached it.
        if (i > 1) {
            EXPECT_NEAR(Number(fields[3]), 2000, 100) << lines[i];
        }
    }
}

// The figures a capture prints, by "name,channel": the value as a number and its unit.
std::map<std::string, std::pair<double, std::string>> PrintedFigures(const std::string& out) {
    std::map<std::string, std::pair<double, std::string>> printed;
    for (const std::string& line : Lines(out)) {
        const std::vector<std::string> fields = Fields(line, ',');
        EXPECT_EQ(fields.size(), 4u) << line;
        // Lines with an empty value are left out of the map, so a measurement without a value is
        // missing rather than zero.
        if (fields.size() == 4 && !fields[2].empty())
            printed[fields[0] + "," + fields[1]] = {Number(fields[2]), fields[3]};
    }
    return printed;
}

// The simulator's tone on channel 1 with its second harmonic at -40 dBc and its third at -50 dBc:
// 310 Hz, 2 V peak at 0.2 V/div (100 of the converter's counts of 20 mV), 1 ms/div.
TEST(CaptureTool, MeasuresTheDistortionOfTheSimulatorsTone) {
    ordelsim::SimulatorOptions options;
    // 310 Hz at 2 V peak, with the second harmonic at -40 dBc and the third at -50 dBc.
    options.Tone = {310, 2, {{2, -40}, {3, -50}}, 0};
    options.Channel1 = ordelsim::SignalKind::Tone;
    Device device(options);
    TempFolder folder;
    const std::string spectrum = folder.File("spectrum.csv");
    // The first record may leave the device before the settings reach it.
    const ToolRun run = RunTool({"--port", device.Port(), "--records", "3", "--timebase", "1ms",
                                 "--vdiv1", "0.2V", "--measure", "THD,SFDR,FitFrequency",
                                 "--spectrum", spectrum, "--quiet"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> lines = Lines(ReadWholeFile(spectrum));
    // Seven comment lines and the column names come before the rows.
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(lines[1], "# source: whole record");
    EXPECT_EQ(lines[2], "# window: blackman-harris");
    EXPECT_EQ(lines[7], "frequency_Hz,CH1_dBV,CH2_dBV");
    double sampleRate = 0, length = 0;
    ASSERT_EQ(std::sscanf(lines[5].c_str(), "# sample rate: %lf Hz", &sampleRate), 1);
    ASSERT_EQ(std::sscanf(lines[6].c_str(), "# record length: %lf", &length), 1);
    // 1 ms/div over 30 samples per division is 30000 samples a second.
    EXPECT_NEAR(sampleRate, 30000, 1e-3);  // 30 samples a division
    // One row per bin from 0 to half the sample rate: length / 2 + 1 rows, e.g. 501 for 1000
    // samples.
    ASSERT_EQ(lines.size(), 8 + std::size_t(length) / 2 + 1);

    // The program makes three samples of each of the device's readings, the two after it on the
    // straight line to the next: a filter that lowers a tone of frequency f by this factor.
    const auto kept = [&](double f) {
        // At 310 Hz, x = π · 310 / 30000 ≈ 0.0325 and the factor is about 0.9972; at 620 Hz it is
        // about 0.9888, and at 930 Hz about 0.9749.
        const double x = std::numbers::pi * f / sampleRate;
        return std::pow(std::sin(3 * x) / (3 * std::sin(x)), 2);
    };
    // h2 and h3 are the harmonics' amplitudes relative to the tone as they reach the record: 0.01
    // · 0.9888 / 0.9972 ≈ 0.00992 and 0.00316 · 0.9749 / 0.9972 ≈ 0.00309.
    const double f = 310, h2 = 1e-2 * kept(2 * f) / kept(f),
                 h3 = std::pow(10, -50.0 / 20) * kept(3 * f) / kept(f);
    // With those values THD ≈ 10 log10(9.83e-5 + 9.6e-6) ≈ -39.7 dB and SFDR ≈ 40.1 dB, the second
    // harmonic being the highest spur.
    const double thd = 10 * std::log10(h2 * h2 + h3 * h3), sfdr = -20 * std::log10(h2);
    // The converter's rounding, taken as white noise of q^2/12 spread over the record's bins,
    // within the bins of a harmonic's main lobe (4 bins on either side of it with the
    // Blackman-Harris window, 10 bins in all) and over the nine harmonics THD adds up, at worst
    // in phase with them.
    const double q = 0.2 / 10, peak = 2;
    // The share of the rounding noise's power q²/12 that falls in the 10 bins around one harmonic,
    // out of length / 2 bins; for 1000 samples, 0.0004 / 12 · 10 / 500 ≈ 6.7e-7 V².
    const double lobeNoise = q * q / 12 * 10 / (length / 2);
    // The tolerance is the dB step from adding the noise amplitude, in phase, to the harmonics'
    // total: for 1000 samples about sqrt(9 · 6.7e-7 / 2.16e-4) ≈ 0.17, and 20 log10(1.17) ≈ 1.3
    // dB.
    const double thdTolerance =
        20 * std::log10(1 + std::sqrt(9 * lobeNoise / (peak * peak / 2 * (h2 * h2 + h3 * h3))));
    // The same for SFDR, with the second harmonic alone and one lobe's noise.
    const double sfdrTolerance =
        20 * std::log10(1 + std::sqrt(lobeNoise / (peak * peak / 2 * h2 * h2)));

    auto printed = PrintedFigures(run.out);
    // Both must be printed before their values are read.
    ASSERT_TRUE(printed.count("THD,CH1") && printed.count("SFDR,CH1")) << run.out;
    EXPECT_EQ(printed["THD,CH1"].second, "dB");
    EXPECT_NEAR(printed["THD,CH1"].first, thd, thdTolerance);
    EXPECT_NEAR(printed["SFDR,CH1"].first, sfdr, sfdrTolerance);
    // The fitted frequency must be within 1e-4 of 310 Hz, about 0.031 Hz.
    EXPECT_NEAR(printed["FitFrequency,CH1"].first, f, 1e-4 * f);

    // The spectrum file's highest level of channel 1 is the tone's, in dBV.
    double highest = -1e9, at = 0;
    for (std::size_t row = 8; row < lines.size(); ++row) {
        const std::vector<std::string> fields = Fields(lines[row], ',');
        ASSERT_EQ(fields.size(), 3u) << lines[row];
        // Empty level fields are skipped.
        if (!fields[1].empty() && Number(fields[1]) > highest) {
            highest = Number(fields[1]);
            at = Number(fields[0]);
        }
    }
    // Within one bin, sampleRate / length.
    EXPECT_NEAR(at, f, sampleRate / length);
    // Between bins the window reads a tone up to 0.83 dB low.
    EXPECT_NEAR(highest, 20 * std::log10(peak / std::sqrt(2) * kept(f)), 0.9);
}

// Every record taken goes into the history file, the last one as the waveform file holds it;
// the math channel is a column of the export and has measurements of its own.
TEST(CaptureTool, SavesTheHistoryAndTheMathChannel) {
    Device device(DeviceKind::Model3);
    TempFolder folder;
    const std::string history = folder.File("h.orh"), exported = folder.File("e.csv"),
                      waveform = folder.File("w.csv"), log = folder.File("log.csv"),
                      picture = folder.File("p.png");
    // Five records, both channels scaled, the sum as the math channel, two measurements, and every
    // file the tool can write.
    std::vector<std::string> arguments = {
        "--port", device.Port(), "--records", "5",     "--timebase", "1ms",     "--vdiv1",
        "1V",     "--vdiv2",     "0.5V",      "--history", history,  "--math",  "CH1+CH2",
        "--measure", "Vpp,Frequency", "--export", exported, "--out", waveform, "--log",
        log,      "--quiet"};
    if (ToolMakesPictures) arguments.insert(arguments.end(), {"--png", picture});
    const ToolRun run = RunTool(arguments);
    ASSERT_EQ(run.exitCode, 0) << run.err;

    RecordHistory opened;
    std::string problem;
    ASSERT_TRUE(OpenHistoryFile(opened, history, problem)) << problem;
    const std::vector<HistoryEntry> entries = opened.Entries();
    // One entry per record taken.
    ASSERT_EQ(entries.size(), 5u);
    for (size_t i = 0; i < entries.size(); ++i) {
        // Numbered from 1.
        EXPECT_EQ(entries[i].Record->Number, i + 1);
        EXPECT_EQ(entries[i].Record->Settings.Channels[0].Vsen, 7) << i;  // "1V/DIV"
        EXPECT_EQ(entries[i].Record->Settings.Channels[1].Vsen, 8) << i;  // "0.5V/DIV"
        EXPECT_EQ(entries[i].Record->Settings.DeviceModel, 3);
        if (i > 0) {
            // Arrival times must not go backwards.
            EXPECT_GE(entries[i].Record->ArrivedNs, entries[i - 1].Record->ArrivedNs);
        }
    }
    const auto last = ReopenedIdentically(waveform);
    ASSERT_TRUE(last);
    const HistoryRecord& kept = *entries.back().Record;
    // The last entry holds as many samples as the waveform file's record.
    ASSERT_EQ(kept.Samples[0].size(), last->RecLen.load());
    // Each channel of the last entry must equal the waveform file's samples.
    for (size_t k = 0; k < 2; ++k)
        EXPECT_TRUE(std::equal(kept.Samples[k].begin(), kept.Samples[k].end(), last->Ch[k].BufA))
            << "channel " << k + 1;

    // MATH_V is CH1_V + CH2_V on every row.
    const std::vector<std::string> lines = Lines(ReadWholeFile(exported));
    EXPECT_NE(std::find(lines.begin(), lines.end(), "# Math: CH1+CH2"), lines.end());
    const auto header = std::find(lines.begin(), lines.end(), "time_s,CH1_V,CH2_V,MATH_V");
    ASSERT_NE(header, lines.end()) << ReadWholeFile(exported).substr(0, 600);
    // The header plus RecLen rows.
    ASSERT_EQ(size_t(lines.end() - header), kept.Settings.RecLen + 1u);
    for (auto row = header + 1; row != lines.end(); ++row) {
        const std::vector<std::string> fields = Fields(*row, ',');
        ASSERT_EQ(fields.size(), 4u) << *row;
        // The sum of the two written values, within 2e-5 to allow for rounding in three written
        // numbers.
        ASSERT_NEAR(Number(fields[3]), Number(fields[1]) + Number(fields[2]), 2e-5) << *row;
    }

    std::map<std::string, std::string> printed;  // "Vpp,MATH": "value,unit"
    for (const std::string& line : Lines(run.out)) {
        const std::vector<std::string> fields = Fields(line, ',');
        ASSERT_EQ(fields.size(), 4u) << line;
        printed[fields[0] + "," + fields[1]] = fields[2] + "," + fields[3];
    }
    // 2 measurements each for CH1, CH2 and MATH.
    ASSERT_EQ(printed.size(), 6u) << run.out;
    const std::vector<std::string> mathVpp = Fields(printed["Vpp,MATH"], ',');
    EXPECT_EQ(mathVpp[1], "V");
    // The square of channel 1 (0 to 4 V) and channel 2's square of +-2 V in step with it.
    EXPECT_GT(Number(mathVpp[0]), 6.0);
    // The sum of two squares in step keeps the 2 kHz, here within 200 Hz.
    EXPECT_NEAR(Number(Fields(printed["Frequency,MATH"], ',')[0]), 2000, 200) << run.out;

    // The log's math columns, after the channels', on every record; the last record's as printed.
    const std::vector<std::string> logged = Lines(ReadWholeFile(log));
    // The header and five records.
    ASSERT_EQ(logged.size(), 6u) << ReadWholeFile(log);
    EXPECT_EQ(logged[0],
              "Time,Seconds,Record,CH1_Vpp_V,CH1_Frequency_Hz,CH2_Vpp_V,CH2_Frequency_Hz,"
              "MATH_Vpp_V,MATH_Frequency_Hz");
    for (size_t i = 1; i < logged.size(); ++i) {
        const std::vector<std::string> fields = Fields(logged[i], ',');
        // 3 + 2 measurements × 3 sources = 9 fields; field 7 is MATH_Vpp_V.
        ASSERT_EQ(fields.size(), 9u) << logged[i];
        EXPECT_FALSE(fields[7].empty()) << logged[i];
    }
    // The last logged MATH Vpp must be the very text printed for the last record.
    EXPECT_EQ(Fields(logged.back(), ',')[7], mathVpp[0]);

    // The caption of the export and of the picture: the math channel's measurements and what
    // it is, after the channels'.
    const auto mathLine = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.rfind("# MATH Vpp ", 0) == 0;
    });
    ASSERT_NE(mathLine, lines.end()) << ReadWholeFile(exported).substr(0, 600);
    EXPECT_NE(mathLine->find(" | Frequency "), std::string::npos) << *mathLine;
    // The math channel's caption is followed directly by the line naming the operation.
    EXPECT_EQ(*(mathLine + 1), "# Math: CH1+CH2");
    // The rest checks the picture, which only a build with pictures writes.
    if (!ToolMakesPictures) return;
    std::string description;
    ExpectPictureFile(picture, "1ms/DIV", &description);
    // The picture's caption holds the same line without its "# ", followed by "Math: CH1+CH2".
    EXPECT_NE(description.find("\n" + mathLine->substr(2) + "\nMath: CH1+CH2"), std::string::npos)
        << description;
}

// A history file of three records: channel 1 a sine of 30 sample units at 0.2 V/div (0.4 V peak
// to peak), the same at 2 V/div (4 V), and one of 60 units at 0.2 V/div; channel 2 flat at 0 V.
// They arrived a second apart.
std::string ThreeRecordHistory(TempFolder& folder) {
    // 1000 samples with a sine period of 100: ten whole periods.
    constexpr uint32_t length = 1000;
    RecordHistory history;
    // Pairs of scale row and sine amplitude in units. At 30 units to a division, an amplitude of
    // 30 units is 60 units, or two divisions, peak to peak: 0.4 V at 0.2 V/div and 4 V at 2 V/div.
    const std::pair<int16_t, int> records[] = {{9, 30}, {6, 30}, {9, 60}};  // "0.2V", "2V"
    for (size_t r = 0; r < 3; ++r) {
        HistoryRecord record;
        // Arrival times 1e9 ns, one second, apart.
        record.ArrivedNs = 1'700'000'000'000'000'000 + int64_t(r) * 1'000'000'000;
        record.Settings.RecLen = length;
        record.Settings.Timebase = 27;  // "10us/DIV"
        record.Settings.Channels[0] = {true, records[r].first, 0, 384, 0, 0};
        record.Settings.Channels[1] = {true, 9, 0, 384, 0, 0};
        for (uint32_t n = 0; n < length; ++n)
            record.Samples[0].push_back(Sample(
                384 + std::lround(records[r].second * std::sin(2 * std::numbers::pi * n / 100))));
        // Channel 2 is flat at 384 on all 1000 samples.
        record.Samples[1].assign(length, 384);
        // Add must accept each record.
        EXPECT_TRUE(history.Add(record));
    }
    const std::string path = folder.File("three.orh");
    std::string problem;
    EXPECT_TRUE(SaveHistoryFile(history, path, problem)) << problem;
    return path;
}

// The highest level of channel 1 in a spectrum file, in dBV.
double HighestLevel(const std::string& spectrumFile) {
    double highest = -1e300;
    bool rows = false;
    for (const std::string& line : Lines(ReadWholeFile(spectrumFile))) {
        // Rows are read only after the column header line.
        if (line.rfind("frequency_Hz,CH1_dBV", 0) == 0)
            rows = true;
        else if (rows)
            highest = std::max(highest, Number(Fields(line, ',')[1]));
    }
    EXPECT_TRUE(rows) << ReadWholeFile(spectrumFile).substr(0, 600);
    return highest;
}

TEST(CaptureTool, MeasuresARangeOfAHistoryFileEachRecordThroughItsOwnScale) {
    TempFolder folder;
    const std::string history = ThreeRecordHistory(folder), log = folder.File("log.csv"),
                      spectrum = folder.File("s.csv"), one = folder.File("one.csv");
    // Only records 1 and 2 are read: 0.4 V and 4 V peak to peak.
    const ToolRun run =
        RunTool({"--history-in", history, "--records", "1-2", "--measure", "Vpp,Frequency",
                 "--math", "-CH1", "--log", log, "--spectrum", spectrum});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Reading a history file prints nothing to standard error.
    EXPECT_EQ(run.err, "");

    // name,channel,mean,unit,min,max,deviation,count
    std::map<std::string, std::vector<std::string>> printed;
    for (const std::string& line : Lines(run.out)) {
        const std::vector<std::string> fields = Fields(line, ',');
        ASSERT_EQ(fields.size(), 8u) << line;
        printed[fields[0] + "," + fields[1]] = {fields.begin() + 2, fields.end()};
    }
    // Vpp and Frequency for CH1, CH2 and MATH.
    ASSERT_EQ(printed.size(), 6u) << run.out;
    // -CH1 has the same peak to peak as CH1.
    for (const char* vpp : {"Vpp,CH1", "Vpp,MATH"}) {
        SCOPED_TRACE(vpp);
        const std::vector<std::string>& s = printed[vpp];
        // Over the two records: mean (0.4 + 4.0) / 2 = 2.2, min 0.4, max 4.0, a deviation of 1.8
        // (the spread of two values about their mean, taken over n rather than n - 1), and count
        // 2.
        EXPECT_NEAR(Number(s[0]), 2.2, 0.01);
        EXPECT_EQ(s[1], "V");
        EXPECT_NEAR(Number(s[2]), 0.4, 0.001);
        EXPECT_NEAR(Number(s[3]), 4.0, 0.01);
        EXPECT_NEAR(Number(s[4]), 1.8, 0.01);
        EXPECT_EQ(s[5], "2");
    }
    // The sine's period is 100 samples; at 10 us/div and 30 samples per division that is 1 / (100
    // · 10e-6 / 30) = 30000 Hz.
    const double hertz = 1 / (100 * SecondsPerDivision(27) / 30);
    EXPECT_NEAR(Number(printed["Frequency,CH1"][0]), hertz, hertz * 1e-3);
    // A measurement with no value in any record prints an empty mean and a count of 0.
    EXPECT_EQ(printed["Frequency,CH2"][0], "") << "a flat channel has no frequency";
    EXPECT_EQ(printed["Frequency,CH2"][5], "0");

    // A line per record at its time of arrival, the math channel's columns last.
    const std::vector<std::string> lines = Lines(ReadWholeFile(log));
    // The header and one line per record in the range.
    ASSERT_EQ(lines.size(), 3u) << ReadWholeFile(log);
    EXPECT_EQ(lines[0],
              "Time,Seconds,Record,CH1_Vpp_V,CH1_Frequency_Hz,CH2_Vpp_V,CH2_Frequency_Hz,"
              "MATH_Vpp_V,MATH_Frequency_Hz");
    // Each line starts with the arrival time, the seconds since the first record in the range, and
    // the record number.
    const char* const starts[] = {"2023-11-14T22:13:20.000Z,0.000,1,",
                                  "2023-11-14T22:13:21.000Z,1.000,2,"};
    for (size_t r = 0; r < 2; ++r) {
        EXPECT_EQ(lines[r + 1].rfind(starts[r], 0), 0u) << lines[r + 1];
        const std::vector<std::string> fields = Fields(lines[r + 1], ',');
        ASSERT_EQ(fields.size(), 9u) << lines[r + 1];
        // Fields 3 and 7 are CH1's and MATH's Vpp, each scaled by its record's own row.
        EXPECT_NEAR(Number(fields[3]), r == 0 ? 0.4 : 4.0, 0.01) << lines[r + 1];
        EXPECT_NEAR(Number(fields[7]), r == 0 ? 0.4 : 4.0, 0.01) << lines[r + 1];
    }

    // The spectrum of the two records averaged in power: 0.2 V and 2 V peak, so the peak lies
    // 10 log10((1 + 100) / 2) dB above that of the first record alone.
    EXPECT_NE(ReadWholeFile(spectrum).find("records 1 to 2"), std::string::npos);
    // Record 1 alone, as the reference level.
    ASSERT_EQ(RunTool({"--history-in", history, "--records", "1-1", "--spectrum", one}).exitCode,
              0);
    // 10 log10(50.5) ≈ 17.03 dB.
    EXPECT_NEAR(HighestLevel(spectrum) - HighestLevel(one), 10 * std::log10(50.5), 0.05);

    // Nothing numbered so: exit code 1; a file that is no history: 3.
    const ToolRun none = RunTool({"--history-in", history, "--records", "4-9", "--measure", "Vpp"});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_NE(none.err.find("no record of " + history + " is numbered 4 to 9"), std::string::npos)
        << none.err;
    // The log, not a history file: exit 3, and the message names the file.
    const ToolRun notHistory = RunTool({"--history-in", log, "--measure", "Vpp"});
    EXPECT_EQ(notHistory.exitCode, 3);
    EXPECT_NE(notHistory.err.find(log), std::string::npos) << notHistory.err;
}

TEST(CaptureTool, TheRecordedStreamReplays) {
    TempFolder folder;
    const std::string stream = folder.File("session.ors");
    {
        // The device lives only in this block, so it is gone before the replay starts.
        Device device(DeviceKind::Model3);
        // Records for a while, so that the replayed ones outlast any lateness of the tool
        // taking them.
        const ToolRun run = RunTool({"--port", device.Port(), "--duration", "2", "--out",
                                     folder.File("then.csv"), "--record-stream", stream});
        ASSERT_EQ(run.exitCode, 0) << run.err;
    }
    StreamFile file;
    ASSERT_TRUE(LoadStreamFile(stream, file));
    // The stream's header records the program and its version.
    EXPECT_NE(file.Text.find(std::string("Program=ordelcap ") + ProgramVersion + "\n"),
              std::string::npos)
        << file.Text;
    EXPECT_NE(file.Text.find("Device=none\n"), std::string::npos) << file.Text;
    // The tool's last word to the device is the disconnect command; the rest of a record on
    // its way may still come in after it.
    const auto lastSent =
        std::find_if(file.Records.rbegin(), file.Records.rend(),
                     [](const StreamRecord& r) { return r.Direction == StreamDirection::Sent; });
    ASSERT_NE(lastSent, file.Records.rend());
    // The last bytes sent must match exactly.
    EXPECT_EQ(lastSent->Bytes, (std::vector<uint8_t>{0x00, 0xFE, 0xE9, 0x04, 0x00, 0xFF}));

    ordelsim::SimulatorOptions options;
    options.ReplayFile = stream;
    // A simulator that plays the stream file back in place of a device.
    ordelsim::DeviceSimulator replay(options);
    ASSERT_TRUE(replay.Start()) << replay.LastError();
    const std::string again = folder.File("again.ors");
    // A replay ends: a tool still waiting for records long after it would have ended is
    // stopped.
    const ToolRun run = RunTool({"--port", replay.PortPath(), "--records", "3", "--out",
                                 folder.File("now.csv"), "--record-stream", again},
                                [](pid_t tool, const std::string&) { StopUnlessEnded(tool, 30s); });
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("Device model: VS 320"), std::string::npos) << run.err;
    EXPECT_NE(ReopenedIdentically(folder.File("now.csv")), nullptr);
    // What the tool received from the replay is what it received from the device, as far as
    // it listened.
    const auto then = StreamBytes(stream, StreamDirection::Received);
    auto now = StreamBytes(again, StreamDirection::Received);
    // Cut to the shorter length, the part both sessions received, so the comparison reads no
    // further than the end of then.
    now.resize(std::min(then.size(), now.size()));
    // At least three record frames must be among them.
    EXPECT_GE(CountFrames(now, FrameIds::CapturedRecord), 3);
    EXPECT_TRUE(std::equal(now.begin(), now.end(), then.begin()));

    const ToolRun refused =
        RunTool({"--port", replay.PortPath(), "--record-stream", "/nonexistent/s.ors"});
    // Exit 3, with the system's reason added to the message.
    EXPECT_EQ(refused.exitCode, 3);
    EXPECT_EQ(refused.err,
              "ordelcap: could not write /nonexistent/s.ors: No such file or directory\n");
}

// A replayed model 3, recorded while connected, whose captured records come two to a read:
// record k (from 1) carries channel 1 at 10 k and channel 2 at 100 + k in each of its pairs.
std::string PairedRecordsStream(const TempFolder& folder, int records) {
    std::vector<uint8_t> file = StreamHeaderBytes("[Stream]\nDevice=O3\n");
    // 20 pairs of bytes per record.
    constexpr int Pairs = 20;
    std::vector<uint8_t> read;
    for (int k = 1; k <= records; ++k) {
        // The frame's second byte equals the frame's whole size, 5 + 2 · 20 = 45: the 5 leading
        // bytes and 40 sample bytes.
        std::vector<uint8_t> frame{FrameIds::CapturedRecord, 5 + 2 * Pairs, 0, 0, 0};
        for (int pair = 0; pair < Pairs; ++pair) {
            frame.push_back(static_cast<uint8_t>(100 + k));
            frame.push_back(static_cast<uint8_t>(10 * k));
        }
        // Each frame in its wire form, as the device would send it.
        const std::vector<uint8_t> wire = WireForm(frame.data(), frame.size());
        read.insert(read.end(), wire.begin(), wire.end());
        // Records are gathered two at a time and written as one received read, timed 20000 · k;
        // with an odd count the last goes alone. 16 records make 8 reads.
        if (k % 2 == 0 || k == records) {
            AppendStreamRecords(file, 20000 * uint64_t(k), StreamDirection::Received, read.data(),
                                read.size());
            read.clear();
        }
    }
    const std::string path = folder.File("paired.ors");
    WriteWholeFile(path, std::string(file.begin(), file.end()));
    return path;
}

// What a file says, less its first line (which carries the time it was written).
std::string AfterFirstLine(const std::string& path) {
    const std::string text = ReadWholeFile(path);
    // find gives npos when there is no newline, and npos + 1 wraps to 0, so such a file is
    // compared whole.
    return text.substr(std::min(text.size(), text.find('\n') + 1));
}

TEST(CaptureTool, TakesEveryRecordOfAReplayTwoToARead) {
    TempFolder folder;
    const std::string stream = PairedRecordsStream(folder, 16);
    // 1.0 replays at the recorded pace, 0.0 as fast as the line goes.
    for (const double speed : {1.0, 0.0}) {
        SCOPED_TRACE(speed);
        ordelsim::SimulatorOptions options;
        options.ReplayFile = stream;
        options.ReplaySpeed = speed;
        ordelsim::DeviceSimulator replay(options);
        ASSERT_TRUE(replay.Start()) << replay.LastError();
        const std::string out = folder.File("tenth.csv");
        // Ten records: the tenth arrives in the same read as the ninth and before the eleventh, so
        // the tool must take records one at a time from a read and stop at the tenth.
        const ToolRun run =
            RunTool({"--port", replay.PortPath(), "--records", "10", "--out", out},
                    [](pid_t tool, const std::string&) { StopUnlessEnded(tool, 30s); });
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.err.find("ordelcap: 10 records in "), std::string::npos) << run.err;
        // The file holds the tenth record, not one that came after it.
        const auto scope = ReopenedIdentically(out);
        ASSERT_NE(scope, nullptr);
        // Record 10 carried 10 · 10 = 100 and 100 + 10 = 110, which the file holds as 300 and 330.
        EXPECT_EQ(scope->Ch[0].BufA[0], 3 * 100);
        EXPECT_EQ(scope->Ch[1].BufA[0], 3 * 110);
    }
}

// A replayed model 3 that answers the identification and then sends nothing; its stream file
// lies in `folder`.
ordelsim::SimulatorOptions SilentModel3Replay(const TempFolder& folder) {
    const std::string silent = folder.File("silent.ors");
    const std::vector<uint8_t> header = StreamHeaderBytes("[Stream]\nDevice=O3\n");
    // The stream holds only its header.
    WriteWholeFile(silent, std::string(header.begin(), header.end()));
    ordelsim::SimulatorOptions options;
    options.ReplayFile = silent;
    return options;
}

TEST(CaptureTool, ASilentDeviceEndsTheCaptureAfterTheTimeout) {
    TempFolder folder;
    ordelsim::DeviceSimulator replay(SilentModel3Replay(folder));
    ASSERT_TRUE(replay.Start()) << replay.LastError();

    // Ten records asked for, with a timeout of 0.5 s; none come.
    const ToolRun run = RunTool({"--port", replay.PortPath(), "--records", "10", "--timeout",
                                 "0.5", "--out", folder.File("x.csv"), "--quiet"},
                                [](pid_t tool, const std::string&) { StopUnlessEnded(tool, 30s); });
    // Exit 1, with no record and no file.
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find("ordelcap: 0 records in "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(", no record came for 0.5 s\n"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("ordelcap: no record received: no file written\n"), std::string::npos)
        << run.err;
    // The timeout defaults to 10 s.
    EXPECT_EQ(ParseCaptureArguments({"--port", "p"}).Options.Timeout, 10);
    EXPECT_EQ(ParseCaptureArguments({"--port", "p", "--timeout", "0"}).Error,
              "bad value '0' for --timeout: seconds above 0");
}

// A session recorded with --record-stream gives the same files when it is replayed, at the
// recorded pace and as fast as the line goes: the same record is the tenth.
TEST(CaptureTool, ARecordedSessionReplaysToTheSameFiles) {
    TempFolder folder;
    const std::string stream = folder.File("session.ors");
    // Each capture takes ten records and writes the waveform file and the export, named after
    // `name`; StopUnlessEnded guards against a replay that runs out.
    const auto capture = [&](const std::string& port, const std::string& name,
                             const std::vector<std::string>& more) {
        std::vector<std::string> arguments{"--port",  port, "--records", "10", "--out",
                                           folder.File(name + ".csv"), "--export",
                                           folder.File(name + "_export.csv"), "--quiet"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        const ToolRun run = RunTool(
            arguments, [](pid_t tool, const std::string&) { StopUnlessEnded(tool, 30s); });
        EXPECT_EQ(run.exitCode, 0) << run.err;
    };
    {
        Device device(DeviceKind::Model3);
        // The recording run also writes the stream.
        capture(device.Port(), "recorded", {"--timebase", "1ms", "--record-stream", stream});
    }
    for (const double speed : {1.0, 0.0}) {
        SCOPED_TRACE(speed);
        ordelsim::SimulatorOptions options;
        options.ReplayFile = stream;
        options.ReplaySpeed = speed;
        ordelsim::DeviceSimulator replay(options);
        ASSERT_TRUE(replay.Start()) << replay.LastError();
        // The replay is captured with the same timebase but without a stream.
        capture(replay.PortPath(), "replayed", {"--timebase", "1ms"});
        for (const std::string suffix : {".csv", "_export.csv"}) {
            // The first line differs between runs, so only the rest is compared.
            EXPECT_EQ(AfterFirstLine(folder.File("replayed" + suffix)),
                      AfterFirstLine(folder.File("recorded" + suffix)))
                << suffix;
        }
    }
}

TEST(CaptureTool, WithoutARecordItSaysWhatItDidNotWrite) {
    TempFolder folder;
    ordelsim::DeviceSimulator replay(SilentModel3Replay(folder));
    ASSERT_TRUE(replay.Start()) << replay.LastError();

    TempFolder outputs;
    // Outputs get their own folder, so the replay's stream file in `folder` is not counted among
    // them.
    const std::string out = outputs.File("w.csv"), stream = outputs.File("s.ors"),
                      history = outputs.File("h.orh");
    struct Case {
        std::vector<std::string> Files;
        std::string Message;
        std::vector<std::string> Written;
    };
    // Each case gives the files asked for, the message expected, and the files that must exist
    // afterwards: the stream is written, while the others are named as not written.
    for (const Case& c : {
             Case{{"--out", out}, "no record received: no file written", {}},
             Case{{"--out", out, "--record-stream", stream},
                  "no record received: " + out + " not written",
                  {"s.ors"}},
             Case{{"--record-stream", stream}, "no record received", {"s.ors"}},
             Case{{"--history", history, "--record-stream", stream},
                  "no record received: " + history + " not written",
                  {"s.ors"}},
         }) {
        SCOPED_TRACE(c.Message);
        // Removed before each run, so the listing reflects that run alone.
        std::filesystem::remove(stream);
        // A silent replay for 0.5 s: no record comes.
        std::vector<std::string> arguments{"--port", replay.PortPath(), "--duration", "0.5"};
        arguments.insert(arguments.end(), c.Files.begin(), c.Files.end());
        const ToolRun run = RunTool(arguments);
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_NE(run.err.find("ordelcap: " + c.Message + "\n"), std::string::npos) << run.err;
        EXPECT_EQ(outputs.Entries(), c.Written);
    }
}

TEST(CaptureTool, ListedPortsCarryTheirDescriptions) {
    TempFolder top;
    // Roots for the device links, the sysfs tree and the virtual ports, all under a temporary
    // folder.
    const PortRoots roots{top.File("dev"), top.File("sys"), top.File("tmp")};
    PseudoTerminal usb, virtualPort;
    const std::filesystem::path usbDevice = std::filesystem::path(top.Path()) / "usb" / "1-1";
    // The tty directory sits inside an interface directory inside the USB device's directory, and
    // the "device" link made below points at it.
    std::filesystem::create_directories(usbDevice / "1-1:1.0" / "ttyUSB0");
    std::filesystem::create_directories(std::filesystem::path(roots.SysTtyDir) / "ttyUSB0");
    std::filesystem::create_directory_symlink(
        usbDevice / "1-1:1.0" / "ttyUSB0",
        std::filesystem::path(roots.SysTtyDir) / "ttyUSB0" / "device");
    // The USB identity files lie in the device's directory, two levels above the tty.
    for (const auto& [name, value] : {std::pair{"idVendor", "10c4"}, std::pair{"idProduct", "ea60"},
                                      std::pair{"product", "CP2102"}})
        WriteWholeFile((usbDevice / name).string(), std::string(value) + "\n");
    for (const std::string& dir : {roots.DeviceDir, roots.VirtualDir})
        std::filesystem::create_directory(dir);
    // Each port is a link to a pseudo-terminal, so it opens as a terminal.
    std::filesystem::create_symlink(usb.SlavePath(), roots.DeviceDir + "/ttyUSB0");
    std::filesystem::create_symlink(virtualPort.SlavePath(), roots.VirtualDir + "/ttyV2");

    std::ostringstream listed;
    PrintPorts(listed, roots);
    // A USB port is listed with a tab, its product name and its vendor:product pair; a virtual
    // port is listed as its path alone.
    EXPECT_EQ(listed.str(),
              roots.DeviceDir + "/ttyUSB0\tCP2102 (10c4:ea60)\n" + roots.VirtualDir + "/ttyV2\n");
}

TEST(CaptureTool, UsageFilesAndPorts) {
    Device device(DeviceKind::Model2);
    // A file that cannot be written: exit 3, and the device was still let go.
    ToolRun run = RunTool({"--port", device.Port(), "--out", "/nonexistent/x.csv", "--quiet"});
    EXPECT_EQ(run.exitCode, 3) << run.err;
    EXPECT_EQ(run.err, "ordelcap: could not write /nonexistent/x.csv\n");
    ExpectLetGoOnce(*device.sim);
    // Each file that cannot be written is named; those that can are written.
    TempFolder folder;
    std::vector<std::string> arguments = {
        "--port", device.Port(),       "--quiet", "--export", "/nonexistent/x.csv",
        "--out",  folder.File("w.csv")};
    // The picture's path is also unwritable when pictures are built.
    if (ToolMakesPictures) arguments.insert(arguments.end(), {"--png", "/nonexistent/x.png"});
    run = RunTool(arguments);
    EXPECT_EQ(run.exitCode, 3) << run.err;
    EXPECT_NE(run.err.find("ordelcap: could not write /nonexistent/x.csv\n"), std::string::npos);
    if (ToolMakesPictures) {
        EXPECT_NE(run.err.find("ordelcap: could not write /nonexistent/x.png\n"),
                  std::string::npos);
    }
    EXPECT_EQ(run.err.find("Can not"), std::string::npos) << run.err;  // named once, above
    // Only the writable waveform file exists.
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"w.csv"});

    run = RunTool({"--port", device.Port(), "--records", "many"});
    EXPECT_EQ(run.exitCode, 2);
    // A bad value exits with 2 and points to --help.
    EXPECT_EQ(run.err,
              "ordelcap: bad value 'many' for --records: a whole number above 0 (see ordelcap "
              "--help)\n");
    run = RunTool({"--port", "/dev/ttyUSB-none"});
    // A port that cannot be opened: exit 1.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("/dev/ttyUSB-none open FAILED !"), std::string::npos);
    run = RunTool({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    // --help writes its text to standard output.
    EXPECT_NE(run.out.find("--trigger-level V"), std::string::npos);
    run = RunTool({"--list-ports"});
    EXPECT_EQ(run.exitCode, 0);
}

}  // namespace
