#include "viewer/FiguresWorker.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace {

constexpr int Vsen1V = 7;

// CH1 at 1 V/div, a constant `volts` for 24000 samples.
std::shared_ptr<const HistoryRecord> FlatRecord(int volts) {
    auto record = std::make_shared<HistoryRecord>();
    record->Settings.RecLen = 24000;
    record->Settings.Channels[0] = {true, int16_t(Vsen1V), 0, 384, 0, 0};
    record->Samples[0].assign(24000, int16_t(384 + 30 * volts));
    return record;
}

// The figures delivered, in the order they came.
class Delivered {
public:
    void Add(ViewerFigures figures) {
        std::lock_guard lock(mutex_);
        figures_.push_back(std::move(figures));
        arrived_.notify_all();
    }
    // Waits until the figures of `ticket` came; all of them so far.
    std::vector<ViewerFigures> Until(uint64_t ticket) {
        std::unique_lock lock(mutex_);
        arrived_.wait(lock, [&] { return !figures_.empty() && figures_.back().Ticket == ticket; });
        return figures_;
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<ViewerFigures> figures_;
};

TEST(FiguresWorkerTest, DeliversTheFiguresOfTheNewestRequestAwayFromTheCaller) {
    Delivered delivered;
    FiguresWorker worker([&](ViewerFigures figures) { delivered.Add(std::move(figures)); });

    // A burst of requests: each one waiting is replaced by the next, the newest always measured.
    uint64_t last = 0;
    for (int volts = 1; volts <= 3; ++volts)
        for (int repeat = 0; repeat < 20; ++repeat)
            last = worker.Request(FlatRecord(volts), MathOperation::NegateCh1, {0, 24000});
    EXPECT_EQ(last, 60u);
    const std::vector<ViewerFigures> figures = delivered.Until(last);
    for (size_t i = 1; i < figures.size(); ++i) EXPECT_LT(figures[i - 1].Ticket, figures[i].Ticket);

    const ViewerFigures& newest = figures.back();
    ASSERT_TRUE(newest.Channels[0]);
    EXPECT_NEAR(*(*newest.Channels[0])[Measurement::Mean], 3, 1e-9);
    ASSERT_TRUE(newest.Channels[MathIndex]);
    EXPECT_NEAR(*(*newest.Channels[MathIndex])[Measurement::Mean], -3, 0.02);
    EXPECT_FALSE(newest.Channels[1]);

    // A request over part of the record measures that part only, as the window's span asks.
    auto rising = std::make_shared<HistoryRecord>(*FlatRecord(0));
    std::fill(rising->Samples[0].begin() + 12000, rising->Samples[0].end(), int16_t(384 + 60));
    const uint64_t late = worker.Request(rising, std::nullopt, {12000, 12000});
    EXPECT_NEAR(*(*delivered.Until(late).back().Channels[0])[Measurement::Mean], 2, 1e-9);
}

TEST(FiguresWorkerTest, EndsWithoutMeasuringTheRequestsWaiting) {
    std::mutex mutex;
    std::condition_variable changed;
    bool inFirstDelivery = false, released = false;
    int deliveries = 0;
    {
        FiguresWorker worker([&](ViewerFigures) {
            std::unique_lock lock(mutex);
            ++deliveries;
            inFirstDelivery = true;
            changed.notify_all();
            changed.wait(lock, [&] { return released; });
        });
        worker.Request(FlatRecord(1), std::nullopt, {0, 24000});
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return inFirstDelivery; });
        // While the first figures are delivered, a hundred more requests wait and replace
        // each other; then the worker ends.
        for (int i = 0; i < 100; ++i) worker.Request(FlatRecord(2), std::nullopt, {0, 24000});
        released = true;
        changed.notify_all();
    }
    // The first, and the newest at most when the worker took it before it was told to end.
    EXPECT_GE(deliveries, 1);
    EXPECT_LE(deliveries, 2);
}

}  // namespace
