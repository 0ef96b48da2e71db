#include "viewer/PictureWorker.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "viewer/TimeZoom.h"

namespace {

constexpr int Vsen1V = 7;
constexpr CanvasSize PlotSize{300, 200};
constexpr CanvasSize OverviewSize{300, 24};

// CH1 at 1 V/div, a constant `volts` for 24000 samples; CH2 a ramp.
std::shared_ptr<const HistoryRecord> FlatRecord(int volts) {
    auto record = std::make_shared<HistoryRecord>();
    record->Settings.RecLen = 24000;
    record->Settings.Channels[0] = {true, int16_t(Vsen1V), 0, 384, 0, 0};
    record->Settings.Channels[1] = {true, int16_t(Vsen1V), 0, 384, 0, 0};
    record->Samples[0].assign(24000, int16_t(384 + 30 * volts));
    record->Samples[1].resize(24000);
    for (size_t i = 0; i < 24000; ++i) record->Samples[1][i] = int16_t(300 + i % 150);
    return record;
}

// Half the record across the plot, both channels and the math channel at 1 V a division.
RecordView HalfView() {
    RecordView view;
    view.Span = FittedWindow(12000, PlotSize.Columns);
    view.Scales.fill({1, 0});
    view.Cursors.TimeOn = true;
    view.Cursors.T1 = 100;
    view.Cursors.T2 = 9000;
    return view;
}

bool SamePixels(const Canvas& a, const Canvas& b) {
    return a.Columns() == b.Columns() && a.Rows() == b.Rows() &&
           std::memcmp(a.Pixels(), b.Pixels(), size_t(a.Columns()) * size_t(a.Rows()) * 4) == 0;
}

// The pictures delivered, in the order they came.
class Delivered {
public:
    void Add(ViewerPictures pictures) {
        std::lock_guard lock(mutex_);
        pictures_.push_back(std::move(pictures));
        arrived_.notify_all();
    }
    // Waits until the pictures of `ticket` came; all of them so far.
    const std::vector<ViewerPictures>& Until(uint64_t ticket) {
        std::unique_lock lock(mutex_);
        arrived_.wait(lock,
                      [&] { return !pictures_.empty() && pictures_.back().Ticket == ticket; });
        return pictures_;
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<ViewerPictures> pictures_;
};

TEST(PictureWorkerTest, DrawsTheNewestRequestAsTheWindowWouldAwayFromTheCaller) {
    Delivered delivered;
    PictureWorker worker([&](ViewerPictures pictures) { delivered.Add(std::move(pictures)); });

    // A burst of requests: each one waiting is replaced by the next, the newest always drawn.
    const RecordView view = HalfView();
    const auto reference = FlatRecord(-2);
    uint64_t last = 0;
    for (int volts = 1; volts <= 3; ++volts)
        for (int repeat = 0; repeat < 20; ++repeat)
            last = worker.Request(ViewRecord(FlatRecord(volts), MathOperation::Ch1MinusCh2),
                                  reference, view, PlotSize, OverviewSize);
    EXPECT_EQ(last, 60u);
    const std::vector<ViewerPictures>& pictures = delivered.Until(last);
    for (size_t i = 1; i < pictures.size(); ++i)
        EXPECT_LT(pictures[i - 1].Ticket, pictures[i].Ticket);

    // The very pictures the window draws itself of the newest record over the reference, at the
    // sizes asked for.
    const ViewedRecord newest = ViewRecord(FlatRecord(3), MathOperation::Ch1MinusCh2);
    Canvas plot(PlotSize.Columns, PlotSize.Rows), overview(OverviewSize.Columns, OverviewSize.Rows);
    DrawRecordView(plot, newest, view, ViewerLayers{nullptr, reference.get()});
    DrawOverview(overview, newest, view, PlotSize.Columns);
    EXPECT_TRUE(SamePixels(pictures.back().Plot, plot));
    EXPECT_TRUE(SamePixels(pictures.back().Overview, overview));
    // And not those of another record, nor without the reference.
    Canvas older(PlotSize.Columns, PlotSize.Rows), bare(PlotSize.Columns, PlotSize.Rows);
    DrawRecordView(older, ViewRecord(FlatRecord(1), MathOperation::Ch1MinusCh2), view,
                   ViewerLayers{nullptr, reference.get()});
    DrawRecordView(bare, newest, view);
    EXPECT_FALSE(SamePixels(pictures.back().Plot, older));
    EXPECT_FALSE(SamePixels(pictures.back().Plot, bare));
}

TEST(PictureWorkerTest, EndsWithoutDrawingTheRequestsWaiting) {
    std::mutex mutex;
    std::condition_variable changed;
    bool inFirstDelivery = false, released = false;
    int deliveries = 0;
    {
        PictureWorker worker([&](ViewerPictures) {
            std::unique_lock lock(mutex);
            ++deliveries;
            inFirstDelivery = true;
            changed.notify_all();
            changed.wait(lock, [&] { return released; });
        });
        worker.Request(ViewRecord(FlatRecord(1), std::nullopt), nullptr, HalfView(), PlotSize,
                       OverviewSize);
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return inFirstDelivery; });
        // While the first pictures are delivered, a hundred more requests wait and replace each
        // other; then the worker ends.
        for (int i = 0; i < 100; ++i)
            worker.Request(ViewRecord(FlatRecord(2), std::nullopt), nullptr, HalfView(), PlotSize,
                           OverviewSize);
        released = true;
        changed.notify_all();
    }
    // The first, and the newest at most when the worker took it before it was told to end.
    EXPECT_GE(deliveries, 1);
    EXPECT_LE(deliveries, 2);
}

}  // namespace
