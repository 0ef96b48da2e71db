/*
 * Checks MeasureWorker, which measures on each redraw requested through Program and on each
 * RecordTaken call, and hands each MeasuredPicture to a Deliver callback. The fixture's callback
 * appends under a mutex and signals a condition variable, and Delivery(n) waits up to ten seconds
 * for the nth delivery. The second test holds the callback, to see which records taken in the
 * meantime are kept.
 */
#include "measure/MeasureWorker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "core/Program.h"
#include "display/DisplayThread.h"
#include "model/Oscilloscope.h"

namespace {

using namespace std::chrono_literals;

class MeasureWorkerTest : public ::testing::Test {
protected:
    MeasureWorkerTest() : scope(LiveBufferCapacity) {
        scope.AllocateBuffers(1000, true);
        scope.RecLen = 1000;
        scope.RunState = Stopped;
        scope.HPos = 0;
        scope.ChnCfg = 1;
        // A square of period 50 over 1000 samples; the shown span of 661 samples from 0 changes
        // level at 25, 50, ..., 650, which is the 26 edges expected below.
        for (uint32_t i = 0; i < scope.RecLen; ++i)
            scope.Ch[0].DispBuf[i] = Sample(i % 50 < 25 ? 450 : 300);
    }

    // Waits for the `count`th delivery.
    MeasuredPicture Delivery(std::size_t count) {
        std::unique_lock lock(mutex);
        // The predicate guards against spurious wakeups; on timeout the failure is recorded and an
        // empty picture is returned.
        EXPECT_TRUE(arrived.wait_for(lock, 10s, [&] { return delivered.size() >= count; }));
        return delivered.size() >= count ? delivered[count - 1] : MeasuredPicture{};
    }

    Program program;
    RecordObservers observers{program};
    Oscilloscope scope;
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<MeasuredPicture> delivered;
    // Called by the worker; pushing under the mutex lets Delivery see each picture whole.
    MeasureWorker::Deliver deliver = [this](MeasuredPicture picture) {
        std::lock_guard lock(mutex);
        delivered.push_back(std::move(picture));
        arrived.notify_one();
    };
};

TEST_F(MeasureWorkerTest, EachPictureAndEachRecordIsMeasuredAndOnlyRecordsAreNew) {
    {
        MeasureWorker worker(observers, deliver);
        RequestRedraw(program, &scope);
        const MeasuredPicture first = Delivery(1);
        EXPECT_FALSE(first.NewRecord);
        EXPECT_EQ(first.Settings.Scope, &scope);
        ASSERT_TRUE(first.Values.Channels[0]);
        // ChnCfg is 1, so channel 2 has no measurement.
        EXPECT_FALSE(first.Values.Channels[1]);  // hidden
        EXPECT_EQ((*first.Values.Channels[0])[Measurement::EdgeCount], 26);

        // Two records before the next picture: each is measured as it was taken.
        const auto beforeTaking = MeasuredPicture::Clock::now();
        for (int edges : {26, 0}) {
            // RecordTaken is called under DisplayMutex, and the buffer is flattened to 450 before
            // the second call, so the worker must take each record's samples when it is told, not
            // when it gets to them.
            std::lock_guard lock(program.DisplayMutex);
            if (edges == 0) std::fill_n(scope.Ch[0].DispBuf, scope.RecLen, Sample(450));
            worker.RecordTaken(scope);
        }
        EXPECT_TRUE(Delivery(2).NewRecord);
        EXPECT_GE(Delivery(2).TakenAt, beforeTaking);
        EXPECT_LE(Delivery(2).TakenAt, Delivery(3).TakenAt);
        EXPECT_EQ((*Delivery(2).Values.Channels[0])[Measurement::EdgeCount], 26);
        EXPECT_TRUE(Delivery(3).NewRecord);
        EXPECT_EQ((*Delivery(3).Values.Channels[0])[Measurement::EdgeCount], 0);
        RequestRedraw(program, &scope);
        EXPECT_FALSE(Delivery(4).NewRecord);
    }
    // The worker was destroyed at the end of the block, so this redraw brings no fifth delivery.
    RequestRedraw(program, &scope);  // drawn for the observers, which the worker has left
    EXPECT_EQ(delivered.size(), 4u);
}

TEST_F(MeasureWorkerTest, RecordsKeepTheNumbersTheyWereTakenWithWhenSomeAreDropped) {
    std::mutex gateMutex;
    std::condition_variable gateChanged;
    bool open = false;
    MeasureWorker worker(observers, [&](MeasuredPicture picture) {
        deliver(std::move(picture));
        std::unique_lock lock(gateMutex);
        // Blocks the worker after each delivery until the gate opens.
        gateChanged.wait(lock, [&] { return open; });
    });
    const auto take = [&] {
        std::lock_guard lock(program.DisplayMutex);
        worker.RecordTaken(scope);
    };
    take();
    EXPECT_EQ(Delivery(1).Record, 1u);
    // The worker is held while it hands over the first: of the 40 taken meanwhile, it keeps
    // the newest 16 and drops the others.
    for (int i = 0; i < 40; ++i) take();
    // The count includes the records that were dropped.
    EXPECT_EQ(worker.RecordsTaken(), 41u);
    {
        std::lock_guard lock(gateMutex);
        open = true;
    }
    gateChanged.notify_all();
    // 1 + 16 deliveries.
    Delivery(17);

    std::vector<uint64_t> expected{1};
    // The kept records are the newest 16, numbered 26 to 41, each with its own number.
    for (uint64_t record = 26; record <= 41; ++record) expected.push_back(record);
    std::lock_guard lock(mutex);
    std::vector<uint64_t> numbers;
    for (const MeasuredPicture& picture : delivered) numbers.push_back(picture.Record);
    EXPECT_EQ(numbers, expected);
}

}  // namespace
