// The Measurements window's work for one record on the UI thread, offscreen: taking the
// measured values into the statistics, writing every cell of the table and drawing the window
// again. Goal: under 0.3 ms a record.
//
// BM_MeasurementsWindowRecord shows every record, as if each came after a pause;
// BM_MeasurementsWindowStream takes records as a stream brings them, 50 a second, and leaves
// the table to the window, which refreshes it at most five times a second.
//
// The values are those of noisy records of a square and a sine measured beforehand, so that
// every record changes most cells, as a live stream does. state.range(0): with the statistics
// columns shown.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/Program.h"
#include "measure/MeasureInput.h"
#include "measure/MeasureWorker.h"
#include "model/Oscilloscope.h"
#include "ui/MeasurementsWindow.h"
#include "ui/OrdelscopeMain.h"

namespace {

// Made once and left to the end of the process: Qt's own statics go before static objects would.
QApplication& Application() {
    static int argc = 1;
    static char name[] = "ui_measurements_bench";
    static char* argv[] = {name, nullptr};
    static QApplication* application = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        auto* made = new QApplication(argc, argv);
        QDir::setCurrent(QStringLiteral(ORDEL_SOURCE_DIR "/assets/bitmaps"));  // marker pictures
        return made;
    }();
    return *application;
}

// Measured pictures of 750-sample records: a noisy 4 V square on channel 1 and a noisy 1 V sine on
// channel 2, each record with other noise.
std::vector<MeasuredPicture> MeasuredRecords(std::size_t count) {
    Oscilloscope scope(LiveBufferCapacity);
    if (!scope.AllocateBuffers(LiveBufferCapacity, true)) std::abort();
    scope.RecLen = 750;
    scope.RunState = Stopped;
    scope.ChnCfg = 3;
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> noise(-4, 4);
    std::vector<MeasuredPicture> pictures(count);
    for (MeasuredPicture& picture : pictures) {
        for (uint32_t i = 0; i < scope.RecLen; ++i) {
            scope.Ch[0].DispBuf[i] = Sample((i % 150 < 75 ? 504 : 264) + noise(random));
            scope.Ch[1].DispBuf[i] =
                Sample(384 + std::lround(60 * std::sin(i * 2 * M_PI / 60)) + noise(random));
        }
        const MeasureInput input = TakeMeasureInput(scope);
        picture.Settings = input.Settings;
        picture.Values = MeasureScope(input);
        picture.NewRecord = true;
    }
    return pictures;
}

// The main window with its Measurements window open, in a settings folder of its own, the
// statistics shown or not.
class OpenWindow {
public:
    explicit OpenWindow(bool statistics) {
        Application();
        if (mkdtemp(folder_) == nullptr) std::abort();
        window_ = std::make_unique<TOrdelscope>(program_, std::string(folder_));
        window_->show();
        window_->MeasurementClick();
        if (Measurements().cbStatistics->isChecked() != statistics)
            Measurements().cbStatistics->click();
        QApplication::processEvents();
    }
    ~OpenWindow() {
        window_.reset();
        std::filesystem::remove_all(folder_);
    }
    OpenWindow(const OpenWindow&) = delete;
    OpenWindow& operator=(const OpenWindow&) = delete;
    TMeasurementsWindow& Measurements() { return *window_->MeasurementsWindow; }

private:
    char folder_[40] = "/tmp/ordel-measurements-bench-XXXXXX";
    Program program_;
    std::unique_ptr<TOrdelscope> window_;
};

void BM_MeasurementsWindowRecord(benchmark::State& state) {
    OpenWindow window(state.range(0) != 0);
    TMeasurementsWindow& measurements = window.Measurements();
    const std::vector<MeasuredPicture> pictures = MeasuredRecords(64);
    std::size_t next = 0;
    for (auto _ : state) {
        measurements.TakePicture(pictures[next]);
        measurements.ShowValues();
        QApplication::processEvents();  // the table drawn
        next = (next + 1) % pictures.size();
    }
}
BENCHMARK(BM_MeasurementsWindowRecord)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("statistics")
    ->Unit(benchmark::kMicrosecond);

// A record every 20 ms; between two the UI thread handles what is due (the refresh of the table
// among it) and waits. The window's share of the UI thread is the CPU time per record less
// that of the same wait without records (state.range(1): 0), which waking up costs alone.
void BM_MeasurementsWindowStream(benchmark::State& state) {
    OpenWindow window(state.range(0) != 0);
    TMeasurementsWindow& measurements = window.Measurements();
    const std::vector<MeasuredPicture> pictures = MeasuredRecords(64);
    std::size_t next = 0;
    QEventLoop betweenRecords;
    for (auto _ : state) {
        if (state.range(1) != 0) measurements.TakePicture(pictures[next]);
        QTimer::singleShot(20, &betweenRecords, &QEventLoop::quit);
        betweenRecords.exec();
        next = (next + 1) % pictures.size();
    }
}
BENCHMARK(BM_MeasurementsWindowStream)
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({1, 0})
    ->ArgNames({"statistics", "records"})
    ->Iterations(250)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
