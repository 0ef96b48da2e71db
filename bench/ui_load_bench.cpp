// The window under a live stream: the main window connected to a simulated model-3 scope over a
// pseudo-terminal and running, so that the I/O thread takes records, the display thread draws
// them and the UI thread shows the pictures.
//
// BM_EventLoopLatencyUnderFlood: the device sends records back to back, as fast as the line
// takes them. A probe thread posts a call to the UI thread every 2 ms; the latency is the time
// from posting to running. Goal: under 20 ms at the 99th percentile.
//
// The same with the Measurements window open (measuring:1), measuring every picture; with the
// Spectrum window open (spectrum:1), analysing the newest record; with a remote client
// (remote:1) asking the window's SCPI server for a measurement 100 times a second; and with the
// Record Viewer open at its first size (viewer:1), following the newest record: goal unchanged.
//
// BM_CpuAt115200Baud: the device sends records at the byte rate of a 115200-baud line (11520
// bytes/s). The program's CPU time (every thread of the process but the simulator's) over the
// wall time. Goal: under 5 % of one core.
//
// BM_UiThreadCpuAt20RecordsPerSecond: the simulator's default stream (model 3, a sine and a
// ringing square, 20 records/s), with and without the Measurements window open (measuring:1/0)
// or the Spectrum window (spectrum:1, its plot drawn for every record) or the Record Viewer
// (viewer:1, following the newest record); the UI thread's CPU time over a fixed number of
// records. Goal: under 1 % of one core with the Measurements window open.

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QLabel>
#include <QSpinBox>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/Program.h"
#include "model/Oscilloscope.h"
#include "support/ScpiClient.h"
#include "tools/simulator/DeviceSimulator.h"
#include "ui/OrdelscopeMain.h"
#include "ui/RemoteControlDialog.h"
#include "ui/ViewerWindow.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr double LineBytesPerSecond = 115200.0 / 10;  // 8N1: ten bits a byte

QApplication& Application() {
    static int argc = 1;
    static char name[] = "ui_load_bench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication application(argc, argv);
    return application;
}

// Runs the UI thread's event loop for `duration`.
void RunEventLoop(std::chrono::milliseconds duration) {
    QEventLoop loop;
    QTimer::singleShot(duration, &loop, &QEventLoop::quit);
    loop.exec();
}

std::set<std::string> ThreadIds() {
    std::set<std::string> ids;
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (const dirent* entry = readdir(tasks))
            if (entry->d_name[0] != '.') ids.insert(entry->d_name);
        closedir(tasks);
    }
    return ids;
}

// CPU time a thread of this process has used (the scheduler's own count, in nanoseconds).
int64_t ThreadCpuNs(const std::string& id) {
    std::ifstream schedstat("/proc/self/task/" + id + "/schedstat");
    int64_t ns = 0;
    schedstat >> ns;
    return ns;
}

int64_t ProcessCpuNs() {
    int64_t total = 0;
    for (const std::string& id : ThreadIds()) total += ThreadCpuNs(id);
    return total;
}

// The window connected to a running simulated scope. The simulator runs in this process; its
// thread is noted so that its CPU time can be told apart from the program's.
class StreamingWindow {
public:
    explicit StreamingWindow(ordelsim::SimulatorOptions options, bool measuring = false,
                             bool spectrum = false, bool remote = false, bool viewer = false)
        : device_(std::move(options)) {
        Application();
        const std::set<std::string> before = ThreadIds();
        if (!device_.Start()) throw std::runtime_error(device_.LastError());
        for (const std::string& id : ThreadIds())
            if (!before.count(id)) simulatorThreads_.push_back(id);

        // The marker pictures from the source tree; the settings of a folder of our own.
        std::filesystem::current_path(ORDEL_SOURCE_DIR "/assets/bitmaps");
        char folder[] = "/tmp/ordel-ui-load-XXXXXX";
        settingsFolder_ = mkdtemp(folder) ? folder : "/tmp";

        window_ = std::make_unique<TOrdelscope>(program_, settingsFolder_);
        program_.SetPortName(device_.PortPath());
        program_.BaudRate = 115200;
        window_->btnConnectClick();
        const auto deadline = Clock::now() + 10s;
        while (!program_.Connected.load() && Clock::now() < deadline) RunEventLoop(10ms);
        if (!program_.Connected.load()) throw std::runtime_error("the device did not answer");
        window_->btnRunStopClick();
        // The device's report at connection and the panel's settings cross on the line, so the
        // record length is chosen once more: every run streams records of the same size.
        const auto pushed = device_.Stats().FramesReceived[0xE4];
        window_->cbRecordLength->setCurrentIndex(0);  // "750"
        window_->Panel.cbRecordLengthChange();
        while (device_.Stats().FramesReceived[0xE4] == pushed && Clock::now() < deadline)
            RunEventLoop(10ms);
        if (measuring) window_->MeasurementClick();
        if (spectrum) window_->SpectrumClick();
        if (viewer) window_->ViewerClick();
        if (remote) {
            window_->RemoteControl->edPort->setValue(0);
            window_->RemoteControl->cbServe->setChecked(true);
            if (!window_->RemoteControl->Serving()) throw std::runtime_error("no remote control");
        }
        RunEventLoop(500ms);  // the stream settles
    }

    ~StreamingWindow() {
        window_.reset();
        device_.Stop();
        std::filesystem::remove_all(settingsFolder_);
    }

    int64_t SimulatorCpuNs() const {
        int64_t total = 0;
        for (const std::string& id : simulatorThreads_) total += ThreadCpuNs(id);
        return total;
    }
    ordelsim::SimulatorStats Stats() const { return device_.Stats(); }
    const Oscilloscope& Live() const { return *program_.LiveScope; }
    uint16_t RemotePort() const { return uint16_t(window_->RemoteControl->ServedPort()); }

private:
    ordelsim::DeviceSimulator device_;
    std::vector<std::string> simulatorThreads_;
    std::string settingsFolder_;
    Program program_;
    std::unique_ptr<TOrdelscope> window_;
};

double Percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<size_t>(fraction * static_cast<double>(values.size() - 1));
    return values[index];
}

// A client asking for a measurement 100 times a second while it runs; counts the answers.
class MeasurementPoller {
public:
    explicit MeasurementPoller(uint16_t port)
        : thread_([this, port] {
              ScpiClient client(port);
              while (polling_.load()) {
                  if (!client.Ask(":MEAS:VPP? CHAN1\n").empty()) answers_.fetch_add(1);
                  std::this_thread::sleep_for(10ms);
              }
          }) {}
    ~MeasurementPoller() { Stop(); }
    MeasurementPoller(const MeasurementPoller&) = delete;
    MeasurementPoller& operator=(const MeasurementPoller&) = delete;
    // Answers received.
    int Stop() {
        polling_.store(false);
        if (thread_.joinable()) thread_.join();
        return answers_.load();
    }

private:
    std::atomic<bool> polling_{true};
    std::atomic<int> answers_{0};
    std::thread thread_;
};

// state.range(1): with the Measurements window open; state.range(2): with the Spectrum window;
// state.range(3): with a remote client; state.range(4): with the Record Viewer.
void BM_EventLoopLatencyUnderFlood(benchmark::State& state) {
    ordelsim::SimulatorOptions options;
    options.Device = ordelsim::DeviceKind::Model3;
    options.Fault = ordelsim::FaultMode::Flood;
    const bool remote = state.range(3) != 0;
    StreamingWindow streaming(options, state.range(1) != 0, state.range(2) != 0, remote,
                              state.range(4) != 0);

    for (auto _ : state) {
        std::mutex mutex;
        std::vector<double> latencies;  // ms
        std::atomic<bool> probing{true};
        const auto records = streaming.Stats().RecordsSent;
        std::unique_ptr<MeasurementPoller> poller;
        if (remote) poller = std::make_unique<MeasurementPoller>(streaming.RemotePort());
        std::thread probe([&] {
            while (probing.load()) {
                const auto posted = Clock::now();
                QMetaObject::invokeMethod(
                    qApp,
                    [&mutex, &latencies, posted] {
                        const std::chrono::duration<double, std::milli> late =
                            Clock::now() - posted;
                        std::lock_guard lock(mutex);
                        latencies.push_back(late.count());
                    },
                    Qt::QueuedConnection);
                std::this_thread::sleep_for(2ms);
            }
        });
        const auto seconds = static_cast<double>(state.range(0));
        RunEventLoop(std::chrono::milliseconds(state.range(0) * 1000));
        probing.store(false);
        probe.join();
        if (poller) state.counters["remote_answers_per_s"] = poller->Stop() / seconds;
        RunEventLoop(50ms);  // the last probes

        std::lock_guard lock(mutex);
        state.counters["p50_ms"] = Percentile(latencies, 0.50);
        state.counters["p99_ms"] = Percentile(latencies, 0.99);
        state.counters["max_ms"] = Percentile(latencies, 1.0);
        state.counters["probes"] = static_cast<double>(latencies.size());
        state.counters["records_per_s"] =
            static_cast<double>(streaming.Stats().RecordsSent - records) / seconds;
    }
}
BENCHMARK(BM_EventLoopLatencyUnderFlood)
    ->Args({10, 0, 0, 0, 0})
    ->Args({10, 1, 0, 0, 0})
    ->Args({10, 0, 1, 0, 0})
    ->Args({10, 0, 0, 1, 0})
    ->Args({10, 0, 0, 0, 1})
    ->ArgNames({"seconds", "measuring", "spectrum", "remote", "viewer"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// Bytes one record takes on the line at the program's settings, from a short stream.
double BytesPerRecord() {
    ordelsim::SimulatorOptions options;
    options.Device = ordelsim::DeviceKind::Model3;
    options.RecordsPerSecond = 20;
    StreamingWindow streaming(options);
    const auto before = streaming.Stats();
    RunEventLoop(2s);
    const auto after = streaming.Stats();
    const auto records = after.RecordsSent - before.RecordsSent;
    if (records == 0) throw std::runtime_error("no records");
    return static_cast<double>(after.BytesWritten - before.BytesWritten) /
           static_cast<double>(records);
}

void BM_CpuAt115200Baud(benchmark::State& state) {
    const double bytesPerRecord = BytesPerRecord();
    ordelsim::SimulatorOptions options;
    options.Device = ordelsim::DeviceKind::Model3;
    options.RecordsPerSecond = LineBytesPerSecond / bytesPerRecord;
    StreamingWindow streaming(options);

    for (auto _ : state) {
        const auto stats = streaming.Stats();
        const int64_t process = ProcessCpuNs();
        const int64_t simulator = streaming.SimulatorCpuNs();
        const auto started = Clock::now();
        RunEventLoop(std::chrono::milliseconds(state.range(0) * 1000));
        const double wallNs =
            std::chrono::duration<double, std::nano>(Clock::now() - started).count();
        const double programNs = static_cast<double>((ProcessCpuNs() - process) -
                                                     (streaming.SimulatorCpuNs() - simulator));
        const auto after = streaming.Stats();
        state.counters["cpu_percent"] = 100.0 * programNs / wallNs;
        state.counters["line_bytes_per_s"] =
            static_cast<double>(after.BytesWritten - stats.BytesWritten) * 1e9 / wallNs;
        state.counters["records_per_s"] =
            static_cast<double>(after.RecordsSent - stats.RecordsSent) * 1e9 / wallNs;
    }
}
BENCHMARK(BM_CpuAt115200Baud)->Arg(10)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// state.range(0): records; state.range(1): with the Measurements window open; state.range(2):
// with the Spectrum window open; state.range(3): with the Record Viewer open.
void BM_UiThreadCpuAt20RecordsPerSecond(benchmark::State& state) {
    StreamingWindow streaming(ordelsim::SimulatorOptions{}, state.range(1) != 0,
                              state.range(2) != 0, false, state.range(3) != 0);
    const std::string uiThread = std::to_string(getpid());  // the main thread runs the windows

    for (auto _ : state) {
        const auto records = static_cast<uint64_t>(state.range(0));
        const uint64_t first = streaming.Stats().RecordsSent;
        const int64_t cpu = ThreadCpuNs(uiThread);
        const auto started = Clock::now();
        while (streaming.Stats().RecordsSent < first + records) RunEventLoop(20ms);
        const double wallNs =
            std::chrono::duration<double, std::nano>(Clock::now() - started).count();
        const auto uiNs = static_cast<double>(ThreadCpuNs(uiThread) - cpu);
        state.counters["ui_cpu_percent"] = 100.0 * uiNs / wallNs;
        state.counters["ui_us_per_record"] = uiNs / 1e3 / static_cast<double>(records);
        state.counters["records_per_s"] = static_cast<double>(records) * 1e9 / wallNs;
    }
}
BENCHMARK(BM_UiThreadCpuAt20RecordsPerSecond)
    ->Args({200, 0, 0, 0})
    ->Args({200, 1, 0, 0})
    ->Args({200, 0, 1, 0})
    ->Args({200, 0, 0, 1})
    ->ArgNames({"records", "measuring", "spectrum", "viewer"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace
