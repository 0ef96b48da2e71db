// Start-up of the main window: from its construction to the first picture of the plot on
// screen, and the memory the process holds once the program has started (main window, About
// box and port setup dialog). Runs on the offscreen platform unless another one is set. Goals:
// first picture in under 300 ms, under 80 MB resident.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "core/Program.h"
#include "ui/AboutBox.h"
#include "ui/MouseImage.h"
#include "ui/OrdelscopeMain.h"
#include "ui/PortSetup.h"

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

// The application, made once; its making counts into the first start-up.
double g_applicationMs = 0;
QApplication& Application() {
    static int argc = 1;
    static char name[] = "ui_startup_bench";
    static char* argv[] = {name, nullptr};
    static QApplication* application = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        const auto start = Clock::now();
        auto* made = new QApplication(argc, argv);
        g_applicationMs = Milliseconds(Clock::now() - start);
        QDir::setCurrent(QStringLiteral(ORDEL_SOURCE_DIR "/assets/bitmaps"));
        return made;
    }();
    return *application;
}

double ResidentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            double kilobytes = 0;
            status >> kilobytes;
            return kilobytes / 1024.0;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

// A window started in an empty settings folder, run until its first picture is on screen.
struct StartedProgram {
    explicit StartedProgram(const std::string& folder) : window(program, folder) {
        while (window.PlotImage->pixmap().isNull()) QApplication::processEvents();
    }
    Program program;
    TOrdelscope window;
};

std::string SettingsFolder() {
    const QString folder = QDir::temp().filePath("ordel-startup-bench");
    QDir().mkpath(folder);
    QFile::remove(folder + "/ordelLab.ini");
    return folder.toStdString();
}

void BM_StartUpToFirstPicture(benchmark::State& state) {
    Application();
    const std::string folder = SettingsFolder();
    double firstMs = -1;
    for (auto _ : state) {
        const auto start = Clock::now();
        auto started = std::make_unique<StartedProgram>(folder);
        if (firstMs < 0) firstMs = Milliseconds(Clock::now() - start);
        state.PauseTiming();
        started.reset();
        state.ResumeTiming();
    }
    state.counters["first_ms"] = firstMs;
    state.counters["application_ms"] = g_applicationMs;
}
BENCHMARK(BM_StartUpToFirstPicture)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ResidentAfterStartUp(benchmark::State& state) {
    Application();
    const std::string folder = SettingsFolder();
    double resident = 0;
    for (auto _ : state) {
        StartedProgram started(folder);
        TAboutBox about(started.window);
        TfmPortSetup setup(started.window);
        QApplication::processEvents();
        resident = ResidentMegabytes();
    }
    state.counters["resident_MB"] = resident;
}
BENCHMARK(BM_ResidentAfterStartUp)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
