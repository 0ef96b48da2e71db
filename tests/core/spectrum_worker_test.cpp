// The spectrum worker and the averaging behind it, on a stopped scope holding a square wave of
// 40 samples a period on channel 1 (25 periods in its 1000 samples).

#include "spectrum/SpectrumWorker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "model/Oscilloscope.h"
#include "model/SampleUnits.h"

namespace {

using namespace std::chrono_literals;

class SpectrumWorkerTest : public ::testing::Test {
protected:
    SpectrumWorkerTest() : scope(LiveBufferCapacity) {
        scope.AllocateBuffers(1000, true);
        scope.RecLen = 1000;
        scope.RunState = Stopped;
        scope.HPos = 0;
        scope.ChnCfg = 1;
        for (uint32_t i = 0; i < scope.RecLen; ++i)
            scope.Ch[0].DispBuf[i] = Sample(i % 40 < 20 ? 450 : 300);
    }

    // Waits for the `count`th delivery.
    ScopeSpectrumResult Delivery(std::size_t count) {
        std::unique_lock lock(mutex);
        EXPECT_TRUE(arrived.wait_for(lock, 10s, [&] { return delivered.size() >= count; }));
        return delivered.size() >= count ? delivered[count - 1] : ScopeSpectrumResult{};
    }
    SpectrumWorker::Deliver Deliver() {
        return [this](ScopeSpectrumResult result) {
            std::lock_guard lock(mutex);
            delivered.push_back(std::move(result));
            arrived.notify_all();
        };
    }
    std::size_t Delivered() {
        std::lock_guard lock(mutex);
        return delivered.size();
    }

    Oscilloscope scope;
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<ScopeSpectrumResult> delivered;
};

TEST_F(SpectrumWorkerTest, AnalysesEachRecordAndAPictureOnlyWhenItWasTakenAnotherWay) {
    SpectrumOptions options;
    options.Average = {AveragingMode::Power, 10};
    SpectrumWorker worker(options, Deliver());
    worker.RecordTaken(scope);
    const ScopeSpectrumResult first = Delivery(1);
    ASSERT_TRUE(first.Channels[0].has_value());
    EXPECT_FALSE(first.Channels[1].has_value());  // switched off
    EXPECT_TRUE(first.NewRecord);
    EXPECT_EQ(first.Averaged, 1);
    const double periodHz = 1 / (40 * SecondsPerDivision(scope.Timebase) * Divisions(1));
    ASSERT_TRUE(first.Channels[0]->figures.fundamentalHz.has_value());
    EXPECT_NEAR(*first.Channels[0]->figures.fundamentalHz, periodHz, periodHz * 1e-3);
    EXPECT_EQ(first.Channels[0]->spectrum->recordLength, 1000);  // the whole record

    // The picture of that record adds nothing; the next record adds to the average.
    worker.PlotDrawn(scope);
    worker.RecordTaken(scope);
    EXPECT_EQ(Delivery(2).Averaged, 2);
    EXPECT_EQ(Delivered(), 2u);

    // A volts/div change starts the average again, from its picture on.
    scope.Ch[0].Vsen = scope.Ch[0].Vsen + 1;
    worker.PlotDrawn(scope);
    const ScopeSpectrumResult changed = Delivery(3);
    EXPECT_FALSE(changed.NewRecord);
    EXPECT_EQ(changed.Averaged, 1);

    // Restart analyses the last record again, the average starting afresh.
    worker.RecordTaken(scope);
    EXPECT_EQ(Delivery(4).Averaged, 2);
    worker.Restart();
    EXPECT_EQ(Delivery(5).Averaged, 1);

    // New options analyse the last record again, averaging afresh, from the source they name.
    options.Source = SpectrumSource::ShownSamples;
    worker.SetOptions(options);
    EXPECT_EQ(Delivery(6).Averaged, 1);
    worker.PlotDrawn(scope);
    const ScopeSpectrumResult shown = Delivery(7);
    EXPECT_EQ(shown.Channels[0]->spectrum->recordLength, PlotWidthSamples);
    EXPECT_EQ(shown.Options.Source, SpectrumSource::ShownSamples);
}

TEST_F(SpectrumWorkerTest, KeepsOnlyTheNewestRecordWhileItIsBusy) {
    SpectrumWorker worker(SpectrumOptions{}, Deliver());
    constexpr int Records = 200;
    for (int record = 0; record < Records; ++record) worker.RecordTaken(scope);
    // Every record is either analysed or dropped, and the last one is always analysed.
    std::unique_lock lock(mutex);
    ASSERT_TRUE(arrived.wait_for(
        lock, 10s, [&] { return delivered.size() + worker.Dropped() == std::size_t(Records); }))
        << delivered.size() << " analysed, " << worker.Dropped() << " dropped";
    EXPECT_TRUE(delivered.back().NewRecord);
}

}  // namespace
