// The Spectrum window's plot drawn whole at 1920 x 1080: grid, labelled axes, both channels'
// spectra of a 24000-sample record (12001 bins each), their peaks and harmonic markers.
// Goal: under 8 ms a redraw.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "ui/SpectrumView.h"

namespace {

QApplication& Application() {
    static int argc = 1;
    static char name[] = "ui_spectrum_bench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication application(argc, argv);
    return application;
}

// Both channels of a 24000-sample 8-bit record: a tone between bins with a few harmonics.
ScopeSpectrumResult TwoChannels() {
    constexpr int Length = 24000;
    constexpr double SampleRate = 1e6, VoltsPerCount = 0.01;
    std::mt19937 random(7);
    std::uniform_real_distribution<double> dither(-0.5, 0.5);
    ScopeSpectrumResult result;
    result.Options.PeakCount = 10;
    for (std::size_t ch = 0; ch < 2; ++ch) {
        std::vector<double> volts(Length);
        for (int i = 0; i < Length; ++i) {
            const double t = i / SampleRate;
            double counts =
                100 * std::sin(2 * std::numbers::pi * (1234.5 + 700.0 * double(ch)) * t);
            counts += 1 * std::sin(2 * std::numbers::pi * 2 * 1234.5 * t);
            volts[std::size_t(i)] = std::round(counts + dither(random)) * VoltsPerCount;
        }
        SpectrumAverager averager;
        result.FullScaleVolts[ch] = 256 * VoltsPerCount;
        result.Channels[ch] = AnalyseChannel(
            volts, SampleRate, {result.Options.Window, 10, result.FullScaleVolts[ch]}, averager);
    }
    return result;
}

void BM_SpectrumRedraw1920x1080(benchmark::State& state) {
    Application();
    SpectrumView view;
    view.resize(1920, 1080);
    view.SetMarks({true, true, true});
    view.Show(TwoChannels());
    view.PlaceMarker(0, 1234.5);
    view.PlaceMarker(1, 2469);
    QImage image(1920, 1080, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        view.Render(painter, image.size());
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_SpectrumRedraw1920x1080)->Unit(benchmark::kMillisecond);

}  // namespace
