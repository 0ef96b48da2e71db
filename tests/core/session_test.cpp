// The session without a window: records counted as they are taken and the live scope stopped
// on the last one asked for, however many frames one read brings; every observer told of each
// record; the device's own settings answered with the settings asked for.

#include "session/Session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "core/Program.h"
#include "measure/MeasureWorker.h"
#include "link/WireFormat.h"
#include "model/Oscilloscope.h"
#include "support/FakePort.h"
#include "support/HexBytes.h"
#include "support/RecordingWindow.h"
#include "support/WireFrames.h"

namespace {

// A captured record of four raw pairs, every reading of channel 1 `ch1`.
std::vector<uint8_t> Record(uint8_t ch1) {
    return {0xD0, 0x0D, 0x00, 0x00, 0x00, 50, ch1, 50, ch1, 50, ch1, 50, ch1};
}

class CountingObserver : public RenderObserver {
public:
    void PlotDrawn(const Oscilloscope&) override {}
    void RecordTaken(const Oscilloscope& scope) override {
        FirstSamples.push_back(scope.ReadableBuf(1)[0]);
    }
    std::vector<Sample> FirstSamples;  // channel 1's first sample of each record told
};

class SessionTest : public ::testing::Test {
protected:
    SessionTest() {
        program.Window = &window;
        EXPECT_TRUE(session.MakeLiveScope());
        session.ShowLive();
    }

    // Device to program, every frame in one read.
    void ReceiveTogether(const std::vector<std::vector<uint8_t>>& frames) {
        std::vector<uint8_t> read;
        for (const auto& frame : frames) {
            const std::vector<uint8_t> wire = WireForm(frame.data(), frame.size());
            read.insert(read.end(), wire.begin(), wire.end());
        }
        port.Receive(read);
    }

    Program program;
    RecordingWindow window;
    Session session{program};
    FakePort port{session.Link()};  // this thread plays the I/O thread
};

TEST_F(SessionTest, StopsOnTheLastRecordAskedForWhateverOneReadBrings) {
    CountingObserver first, second;
    session.AddObserver(first);
    session.AddObserver(second);
    session.StopAfter(3);
    session.Run();

    ReceiveTogether({Record(10), Record(20)});
    EXPECT_EQ(session.RecordsTaken(), 2u);
    EXPECT_EQ(session.Live()->RunState, Running);
    ReceiveTogether({Record(30), Record(40), Record(50)});

    EXPECT_EQ(session.RecordsTaken(), 3u);
    EXPECT_EQ(session.Live()->RunState, Stopped);
    // The third record stays readable and on display; the later ones were not taken.
    EXPECT_EQ(session.Live()->ReadableBuf(1)[0], 3 * 30);
    EXPECT_EQ(session.Live()->Ch[0].DispBuf[0], 3 * 30);
    EXPECT_EQ(first.FirstSamples, (std::vector<Sample>{30, 60, 90}));
    EXPECT_EQ(second.FirstSamples, first.FirstSamples);

    // Run again: counting starts over and an observer that left hears nothing more.
    session.RemoveObserver(second);
    session.StopAfter(0);
    session.Run();
    ReceiveTogether({Record(60)});
    EXPECT_EQ(session.RecordsTaken(), 1u);
    EXPECT_EQ(first.FirstSamples.size(), 4u);
    EXPECT_EQ(second.FirstSamples.size(), 3u);
    EXPECT_EQ(session.Live()->RunState, Running);
}

// The measurements, a capture's counter and any other observer follow the same records: none
// takes the place of another.
TEST_F(SessionTest, TheMeasurementsAndEveryOtherObserverSeeEveryRecordTaken) {
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<uint64_t> measuredRecords;  // the number of each new record measured
    MeasureWorker worker(session.Observers(), [&](MeasuredPicture picture) {
        if (!picture.NewRecord) return;
        std::lock_guard lock(mutex);
        measuredRecords.push_back(picture.Record);
        arrived.notify_one();
    });
    CountingObserver other;
    session.AddObserver(other);
    session.Run();

    ReceiveTogether({Record(10), Record(20)});
    ReceiveTogether({Record(30)});

    EXPECT_EQ(other.FirstSamples, (std::vector<Sample>{30, 60, 90}));
    EXPECT_EQ(session.RecordsTaken(), 3u);
    EXPECT_EQ(worker.RecordsTaken(), 3u);
    std::unique_lock lock(mutex);
    EXPECT_TRUE(arrived.wait_for(lock, std::chrono::seconds(10),
                                 [&] { return measuredRecords.size() == 3; }));
    EXPECT_EQ(measuredRecords, (std::vector<uint64_t>{1, 2, 3}));
}

TEST_F(SessionTest, TheDevicesOwnSettingsAreAnsweredWithTheSettingsAskedFor) {
    session.ChangeLive([](Oscilloscope& live) { live.DeviceModel = 3; });
    session.AfterDeviceSettings([](Oscilloscope& live) { live.SetTimebase(21); });

    // The device's settings: timebase byte 25 (Timebase 27).
    ReceiveTogether({HexBytes(
        "E5 1B 00 19 64 00 07 00 00 00 08 01 00 00 02 01 00 00 01 28 00 FA 00 00 00 80 80")});

    EXPECT_EQ(session.Live()->GetTimebase(), 21);
    EXPECT_EQ(session.Live()->GetVsen(2), 8) << "the rest of the device's settings stay";
    const std::vector<uint8_t> written = port.TakeWritten();
    EXPECT_EQ(FrameIdsIn(written), std::vector<uint8_t>{0xE4});
    ASSERT_GE(written.size(), 6u);
    EXPECT_EQ(written[5], 21 - 2) << "the timebase asked for goes back to the device";
}

}  // namespace
