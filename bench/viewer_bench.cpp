// The record viewer's redraw at 1920 x 1080: two channels of the longest record (24000 samples)
// with grid and cursors, at every zoom (the whole record, a mid zoom of 2 samples a column, the
// closest of 20 pixels a sample), and a step to another history record: the record made ready
// (the math channel worked out) and the view, its overview strip and the history strip drawn.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "viewer/HistoryStrip.h"
#include "viewer/RecordView.h"
#include "viewer/TimeZoom.h"

namespace {

constexpr size_t LongestRecord = 24000;
constexpr int Width = 1920;
constexpr int Height = 1080;
constexpr int OverviewHeight = 60;
constexpr int StripHeight = 24;
constexpr size_t HistoryRecords = 5000;

std::shared_ptr<const HistoryRecord> SineRecord(double phase) {
    auto record = std::make_shared<HistoryRecord>();
    for (size_t k = 0; k < 2; ++k) {
        record->Settings.Channels[k] = {true, int16_t(7 + k), 0, 384, 0, 0};
        record->Samples[k].resize(LongestRecord);
        for (size_t i = 0; i < LongestRecord; ++i)
            record->Samples[k][i] =
                Sample(384 + std::lround(100 * std::sin(phase + 0.01 * double(i) * double(k + 1))));
    }
    return record;
}

RecordView ViewOf(const HistoryRecord& record, double samplesPerColumn) {
    RecordView view;
    view.Scales = ScalesOfRecord(record, MathOperation::Ch1MinusCh2);
    const TimeWindow whole = FittedWindow(LongestRecord, Width);
    view.Span = ZoomedWindow(whole, LongestRecord, Width, Width / 2.0,
                             whole.SamplesPerColumn / samplesPerColumn);
    view.Cursors.TimeOn = true;
    view.Cursors.T1 = view.Span.FirstSample + 10;
    view.Cursors.T2 = view.Span.FirstSample + 100 * view.Span.SamplesPerColumn;
    return view;
}

void BM_ViewerRedraw(benchmark::State& state, double samplesPerColumn) {
    const ViewedRecord record = ViewRecord(SineRecord(0), {});
    const RecordView view = ViewOf(*record.Record, samplesPerColumn);
    Canvas canvas(Width, Height);
    for (auto _ : state) {
        DrawRecordView(canvas, record, view);
        benchmark::DoNotOptimize(canvas.Pixels());
    }
    state.counters["samples_per_column"] = view.Span.SamplesPerColumn;
}
BENCHMARK_CAPTURE(BM_ViewerRedraw, whole_record, 1e9)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ViewerRedraw, mid_zoom, 2.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ViewerRedraw, closest, 1e-9)->Unit(benchmark::kMillisecond);

void BM_ViewerStepToRecord(benchmark::State& state) {
    const std::vector<std::shared_ptr<const HistoryRecord>> records = {SineRecord(0),
                                                                       SineRecord(1)};
    const std::vector<size_t> pinned = {10, 2000, 4000};
    const RecordView view = ViewOf(*records[0], 1e9);
    Canvas canvas(Width, Height), overview(Width, OverviewHeight), history(Width, StripHeight);
    size_t step = 0;
    for (auto _ : state) {
        const ViewedRecord record = ViewRecord(records[++step % 2], MathOperation::Ch1MinusCh2);
        DrawRecordView(canvas, record, view);
        DrawOverview(overview, record, view, Width);
        DrawHistoryStrip(history, HistoryRecords, pinned, step % HistoryRecords);
        benchmark::DoNotOptimize(canvas.Pixels());
    }
}
BENCHMARK(BM_ViewerStepToRecord)->Unit(benchmark::kMillisecond);

}  // namespace
