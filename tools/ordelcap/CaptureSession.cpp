#include "tools/ordelcap/CaptureSession.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <utility>
#include <vector>

#include "app/SettingsFile.h"
#include "core/Program.h"
#include "core/WindowPort.h"
#include "display/Renderer.h"
#include "files/IniFile.h"
#include "files/ShownScopeFile.h"
#include "files/SpreadsheetExport.h"
#include "files/WaveformFile.h"
#include "history/HistoryFile.h"
#include "history/RecordHistory.h"
#include "link/PortDescription.h"
#include "measure/MeasureCaption.h"
#include "measure/MeasureFormat.h"
#include "measure/MeasureInput.h"
#include "measure/MeasureLog.h"
#include "measure/SpectrumCsv.h"
#include "model/Oscilloscope.h"
#include "remote/RemoteInstrument.h"
#include "remote/ScpiServer.h"
#include "session/Session.h"
#include "tools/ordelcap/CaptureMath.h"
#include "tools/ordelcap/PanelLabels.h"
#include "tools/ordelcap/RecordSpectra.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto ProgressEvery = 1s;
constexpr auto Wake = 50ms;  // how often the capture loop looks at the stop conditions

// The log of the core, on standard error: every line unless quiet, messages always.
class ConsoleWindow : public WindowPort {
public:
    ConsoleWindow(std::ostream& err, bool quiet) : err_(err), quiet_(quiet) {}

    void AddLine(const std::string& text) override {
        if (!quiet_) Print(text);
    }
    void ShowMessage(const std::string& text) override {
        if (!fileMessagesLeftOut_.load()) Print(text);
    }
    // From now on the tool names each file it could not write itself, so the writers' own
    // messages ("Can not write file.") are left out.
    void LeaveOutFileMessages() { fileMessagesLeftOut_.store(true); }
    void PresentPlot(std::shared_ptr<const Raster> plot) override {
        std::lock_guard lock(mutex_);
        plot_ = std::move(plot);
    }
    std::shared_ptr<const Raster> LastPlot() {
        std::lock_guard lock(mutex_);
        return plot_;
    }

    void Print(const std::string& text) {
        std::lock_guard lock(mutex_);
        // The log's blank separator lines are left out.
        const size_t start = text.find_first_not_of('\n');
        if (start != std::string::npos) err_ << "ordelcap: " << text.substr(start) << std::endl;
    }

private:
    std::ostream& err_;
    const bool quiet_;
    std::atomic<bool> fileMessagesLeftOut_{false};
    std::mutex mutex_;
    std::shared_ptr<const Raster> plot_;
};

// The settings asked for, through the panel's clamped setters.
void ApplyPanelSettings(const CaptureOptions& options, Oscilloscope& scope) {
    if (options.Timebase) scope.SetTimebase(*options.Timebase);
    for (int ch = 1; ch <= 2; ++ch)
        if (options.Vsen[ch - 1]) scope.SetVsen(ch, *options.Vsen[ch - 1]);
    if (options.TrigMode) scope.SetTrigMode(*options.TrigMode);
    if (options.TrigLevelVolts) {
        const int source = scope.TrigSrc == 1 ? 2 : 1;
        const int32_t level = TrigLvlOfVolts(*options.TrigLevelVolts, scope.GetVsen(source));
        scope.SetTrigLvl(static_cast<int16_t>(std::clamp<int32_t>(level, INT16_MIN, INT16_MAX)));
    }
}

// name,channel,value,unit for each measurement asked for of each channel measured, then of the
// math channel; an empty value is no value.
void PrintMeasurements(std::ostream& out, const std::vector<Measurement>& kinds,
                       const ScopeMeasurements& measured, const CaptureOptions& options,
                       const std::optional<ChannelMeasurements>& math) {
    const auto print = [&](const ChannelMeasurements& channel, const std::string& name,
                           const auto& unitOf) {
        for (const Measurement kind : kinds) {
            const MeasurementInfo& info = InfoOf(kind);
            out << info.Key << "," << name << "," << PlainNumber(channel[kind]) << ","
                << unitOf(info.Unit) << "\n";
        }
    };
    const auto unit = [](MeasureUnit u) { return std::string(UnitSymbol(u)); };
    for (int ch = 1; ch <= 2; ++ch)
        if (const auto& channel = measured.Channels[size_t(ch - 1)])
            print(*channel, "CH" + std::to_string(ch), unit);
    if (math && options.Math)
        print(*math, "MATH", [&](MeasureUnit u) { return MathUnitSymbol(*options.Math, u); });
    out.flush();
}

// The measurement input of every record, numbered as taken, for the log written by the capture
// loop: the record is copied on the I/O thread and measured on the loop's.
class RecordLogQueue : public RenderObserver {
public:
    struct Taken {
        uint64_t Number;
        MeasureInput Input;
    };

    void PlotDrawn(const Oscilloscope&) override {}
    void RecordTaken(const Oscilloscope& scope) override {
        Taken taken{++count_, TakeMeasureInput(scope)};
        std::lock_guard lock(mutex_);
        waiting_.push_back(std::move(taken));
    }
    std::vector<Taken> TakeWaiting() {
        std::lock_guard lock(mutex_);
        return std::exchange(waiting_, {});
    }

private:
    uint64_t count_ = 0;  // the I/O thread's alone
    std::mutex mutex_;
    std::vector<Taken> waiting_;
};

// The plot of the scope on screen, drawn now; the caller holds the display lock.
std::shared_ptr<const Raster> DrawPlot(Program& program, ConsoleWindow& console) {
    RenderPlot(program);
    return console.LastPlot();
}

std::string Seconds(std::chrono::duration<double> elapsed) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", elapsed.count());
    return text;
}

// What a capture without a record did not write: the files made of the record.
std::string NoRecordMessage(const CaptureOptions& options, bool anyWritten) {
    std::string unwritten;
    for (const std::string* path :
         {&options.Out, &options.Export, &options.Png, &options.Spectrum, &options.History})
        if (!path->empty()) unwritten += (unwritten.empty() ? "" : ", ") + *path;
    if (!anyWritten) return "no record received: no file written";
    if (unwritten.empty()) return "no record received";
    return "no record received: " + unwritten + " not written";
}

// The caption's lines after the settings: the measurements of each channel and of the math
// channel, then what the math channel is.
std::vector<std::string> MeasurementLines(const CaptureOptions& options,
                                          const std::optional<ScopeMeasurements>& measured,
                                          const std::optional<CaptureMath>& math) {
    std::vector<std::string> lines;
    if (measured) lines = MeasurementCaptionLines(options.Measure, *measured);
    if (!options.Math) return lines;
    const MathOperationInfo& info = InfoOf(*options.Math);
    if (math && math->Measured && !options.Measure.empty())
        lines.push_back(MathCaptionLine(options.Measure, *math->Measured, info.Squared));
    lines.push_back("Math: " + std::string(info.Name));
    return lines;
}

}  // namespace

void PrintPorts(std::ostream& out, const PortRoots& roots) {
    for (const std::string& port : ListPorts(roots)) {
        const std::string description = PortDescriptionText(port, roots);
        out << port << (description.empty() ? "" : "\t" + description) << "\n";
    }
    out.flush();
}

int RunCapture(const CaptureOptions& options, std::ostream& out, std::ostream& err,
               const std::atomic<bool>& stop, const PictureWriter& writePicture,
               const PictureEncoder& encodePicture) {
    ConsoleWindow console(err, options.Quiet);
    MeasureLog measureLog;
    const auto logMath = options.Math ? std::optional(MeasureLog::MathColumns{
                                            InfoOf(*options.Math).Squared})
                                      : std::nullopt;
    if (!options.Log.empty() &&
        !measureLog.Start(options.Log,
                          options.Measure.empty() ? AllMeasurements() : options.Measure,
                          MeasureLog::Clock::now(), logMath)) {
        console.Print("could not write " + options.Log);
        return ExitFileFailed;
    }
    // Before the session, so that it outlives every record the session tells it of.
    RecordHistory history;
    Program program;
    program.Window = &console;
    Session session(program);
    if (!session.MakeLiveScope()) return ExitNoDevice;
    session.ShowLive();
    Oscilloscope& live = *session.Live();
    session.ChangeLive([&](Oscilloscope& scope) {
        ApplySettings(IniFile(), program, scope);  // the defaults of a first start
        ApplyPanelSettings(options, scope);
    });
    program.SetPortName(options.Port);
    if (options.Baud) program.BaudRate.store(*options.Baud);

    RecordLogQueue logQueue;
    if (measureLog.Active()) session.AddObserver(logQueue);
    if (!options.History.empty()) session.AddObserver(history);
    RecordSpectra spectra(options.SpectrumWindow, options.SpectrumAverage);
    if (!options.Spectrum.empty()) session.AddObserver(spectra);
    // Writes the log line of every record taken so far and averages its spectrum.
    const auto takeRecords = [&] {
        for (const RecordLogQueue::Taken& taken : logQueue.TakeWaiting()) {
            const auto math = options.Math ? MeasureMathChannel(*options.Math, taken.Input)
                                           : std::nullopt;
            if (!measureLog.Write(MeasureScope(taken.Input, options.SpectrumWindow), taken.Number,
                                  MeasureLog::Clock::now(), math))
                console.Print("could not write " + options.Log);
        }
        spectra.AddWaiting();
    };

    // The port closing while the capture runs means the connection is lost.
    std::atomic<bool> lost{false};
    session.OnPortClosed([&lost] { lost.store(true); });
    std::string problem;
    if (!options.RecordStream.empty() &&
        !session.StartStreamRecording("ordelcap", options.RecordStream, problem)) {
        console.Print("could not write " + problem);
        return ExitFileFailed;
    }
    // Closes the stream file, if one is recorded, and names it when not every byte reached it.
    // False only for such a file.
    const auto finishStreamRecording = [&] {
        const bool recorded = session.StopStreamRecording();
        if (!recorded) console.Print("could not write " + options.RecordStream);
        return recorded;
    };
    // A capture that ends before it began still leaves the stream recorded so far.
    const auto endWithoutDevice = [&](const std::string& why) {
        const bool recorded = finishStreamRecording() && !options.RecordStream.empty();
        console.Print(why + (recorded ? ": " + options.RecordStream + " written" : ""));
        return ExitNoDevice;
    };

    // Running from before the identification request: every record the device sends after its
    // answer is taken, however soon it follows. The last one asked for stops the scope, so the
    // files hold that record and no later one.
    session.StopAfter(options.Records.value_or(0));
    session.Run();
    // A device may send its own settings (model 3) or its configuration (model 4) after it
    // identified itself, replacing the scope's: the settings asked for are applied again and go
    // back to the device before the next record is taken.
    session.AfterDeviceSettings(
        [&options](Oscilloscope& scope) { ApplyPanelSettings(options, scope); });
    const auto log = [&console](const std::string& line) { console.AddLine(line); };
    if (session.Connect(log) != ConnectResult::Detected)
        return endWithoutDevice("no device answered on " + options.Port);
    if (program.DeviceType.load() == 'G') {
        session.Disconnect();
        return endWithoutDevice(options.Port + " is a waveform generator, which records nothing");
    }

    // The remote control: commands reach the live scope from the server's thread.
    std::unique_ptr<RemoteInstrument> instrument;
    std::unique_ptr<ScpiServer> server;
    if (options.Serve) {
        instrument = std::make_unique<RemoteInstrument>(session);
        if (encodePicture) {
            instrument->SetPlotPicture([&] {
                std::shared_ptr<const Raster> plot;
                PictureCaption caption;
                {
                    std::lock_guard lock(program.DisplayMutex);
                    plot = DrawPlot(program, console);
                    caption = CaptionOf(live, LocalTimeNow());
                }
                return plot ? encodePicture(*plot, caption) : std::string();
            });
        }
        server = std::make_unique<ScpiServer>(*instrument);
        server->OnLog(log);
        std::string error;
        if (!server->Start(options.Serve->Address, options.Serve->Port, error)) {
            session.Disconnect();
            console.Print("cannot serve on " + error);
            finishStreamRecording();
            return ExitUsage;
        }
        console.Print("serving SCPI on " + options.Serve->Address + ":" +
                      std::to_string(server->Port()));
    }

    const auto start = Clock::now();
    const std::chrono::duration<double> timeout(options.Timeout);
    auto nextProgress = start + ProgressEvery;
    auto lastData = start;
    uint64_t records = 0;
    std::string ended;
    for (;;) {
        if (program.DisplayEvent.Wait(std::chrono::duration_cast<std::chrono::milliseconds>(Wake)))
            lastData = Clock::now();
        takeRecords();
        records = session.RecordsTaken();
        const auto now = Clock::now();
        if (stop.load()) {
            ended = "stopped";
            break;
        }
        if (lost.load() || !session.PortOpen()) {
            ended = "connection lost";
            break;
        }
        if (server) continue;  // until stopped
        if (options.Records && records >= *options.Records) break;
        if (options.Duration && now - start >= std::chrono::duration<double>(*options.Duration))
            break;
        if (records > 0 && live.GetRunState() == Stopped) break;  // a SINGLE capture
        if (now - lastData >= timeout) {
            ended = "no record came for " + Seconds(timeout);
            break;
        }
        if (now >= nextProgress && !options.Quiet) {
            console.Print(std::to_string(records) + " records, " + Seconds(now - start));
            nextProgress += ProgressEvery;
        }
    }

    if (server) server->Stop();
    // The record readable now is the last one; the device is let go before the files are made.
    session.Stop();
    session.Disconnect();
    takeRecords();
    records = session.RecordsTaken();
    const bool timedOut = ended.rfind("no record", 0) == 0;
    const std::string summary = std::to_string(records) + " records in " +
                                Seconds(Clock::now() - start) +
                                (ended.empty() ? std::string() : ", " + ended);
    if (!options.Quiet || timedOut) console.Print(summary);

    const bool connectionLost = ended == "connection lost" || timedOut;
    console.LeaveOutFileMessages();
    const bool streamRecorded = finishStreamRecording();
    bool written = streamRecorded;
    const auto wrote = [&](bool success, const std::string& path) {
        if (!success) console.Print("could not write " + path);
        written = written && success;
    };
    if (records == 0) {
        const bool anyWritten = (!options.RecordStream.empty() && streamRecorded) ||
                                (!options.Log.empty() && measureLog.Active());
        console.Print(NoRecordMessage(options, anyWritten));
        return ExitNoDevice;
    }
    // The measurements asked for are the ones the picture and the export show.
    std::optional<ScopeMeasurements> measured;
    std::optional<CaptureMath> math;
    {
        std::unique_lock lock(program.DisplayMutex);
        const std::optional<MeasureInput> last =
            options.Measure.empty() ? std::nullopt : std::optional(TakeMeasureInput(live));
        const std::optional<HistoryRecord> shown =
            options.Math ? std::optional(TakeHistoryRecord(live)) : std::nullopt;
        lock.unlock();
        if (last) measured = MeasureScope(*last, options.SpectrumWindow);
        if (shown) math = MathOfRecord(*options.Math, *shown, last ? &*last : nullptr);
    }
    if (math && math->Columns.empty())
        console.Print("the math channel " + std::string(InfoOf(*options.Math).Name) +
                      " has no value: a channel it uses is off or has no volts/div");
    if (!options.History.empty()) {
        std::string problem;
        wrote(SaveHistoryFile(history, options.History, problem), options.History);
        if (history.Dropped() > 0 && !options.Quiet)
            console.Print(std::to_string(history.Dropped()) +
                          " oldest records left out of the history, beyond its memory");
    }
    if (!options.Out.empty()) wrote(WriteWaveformFile(program, options.Out), options.Out);
    const PictureCaption caption =
        CaptionOf(live, LocalTimeNow(), MeasurementLines(options, measured, math));
    if (!options.Export.empty())
        wrote(WriteSpreadsheet(program, caption.Lines, options.Export,
                               math ? math->Columns : std::vector<SpreadsheetColumn>()),
              options.Export);
    if (!options.Png.empty() && writePicture) {
        std::shared_ptr<const Raster> plot;
        {
            std::lock_guard lock(program.DisplayMutex);
            plot = DrawPlot(program, console);
        }
        wrote(plot &&
                  ReportFileWrite(console, writePicture(*plot, caption, options.Png), options.Png),
              options.Png);
    }
    if (!options.Spectrum.empty())
        wrote(WriteSpectrumCsv(options.Spectrum, spectra.Csv(options.SpectrumLevelUnit)) ==
                  FileWriteResult::Written,
              options.Spectrum);
    if (measured)
        PrintMeasurements(out, options.Measure, *measured, options,
                          math ? math->Measured : std::nullopt);
    if (!written || (!options.Log.empty() && !measureLog.Active())) return ExitFileFailed;
    return connectionLost ? ExitNoDevice : ExitDone;
}
