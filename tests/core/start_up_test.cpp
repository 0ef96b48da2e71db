/*
 * Exercises the program's start-up and close-down path. It covers the demonstration waveform
 * filler, creation of the live scope with its six sample buffers and the report of any that are
 * missing, and PrepareLiveScope loading settings and showing the demonstration record. It also
 * covers CloseDown sending the disconnect, waiting for the send queue and saving the settings.
 * Allocation failures are injected through a SampleAllocator that counts its calls, and what the
 * program tells the user is read back from a RecordingWindow. Every StartUpTest test calls
 * PrepareLiveScope on the fixture's live scope before anything else.
 */
#include "app/SettingsFile.h"
#include "app/StartUp.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <optional>
#include <thread>
#include <vector>

#include "core/Program.h"
#include "link/SerialLink.h"
#include "model/Oscilloscope.h"
#include "support/FakePort.h"
#include "support/FileFixtures.h"
#include "support/HexBytes.h"
#include "support/RecordingWindow.h"

namespace {

using ::testing::ElementsAre;

// The triangle climbs 2 per sample from 386 at index 0, so index 25 is 386 + 25 x 2 = 436, the
// peak. From there it falls 52 steps to the trough 332 at index 77 and climbs again, which makes a
// period of 104 samples.
TEST(DemonstrationWaveform, TriangleOnChannel1AndSineOnChannel2) {
    std::vector<Sample> ch1(LiveBufferCapacity), ch2(LiveBufferCapacity);
    FillDemonstrationWaveform(ch1.data(), ch2.data(), LiveBufferCapacity);

    struct Spot {
        size_t index;
        Sample ch1, ch2;
    };
    // Triangle: 386 rising by 2 to the peak 436, falling to the trough 332. Sine: truncated
    // toward zero, so sample 100 (a hair below 384) reads 383.
    for (const Spot& s :
         {Spot{0, 386, 384}, Spot{1, 388, 387}, Spot{2, 390, 391}, Spot{3, 392, 395},
          Spot{25, 436, 444}, Spot{26, 434, 443}, Spot{50, 386, 384}, Spot{75, 336, 324},
          Spot{77, 332, 324}, Spot{78, 334, 325}, Spot{100, 378, 383}}) {
        EXPECT_EQ(ch1[s.index], s.ch1) << "channel 1 sample " << s.index;
        EXPECT_EQ(ch2[s.index], s.ch2) << "channel 2 sample " << s.index;
    }
    // The extremes are taken over the whole capacity, so no sample anywhere may leave the 332 to
    // 436 and 324 to 444 ranges.
    const auto [min1, max1] = std::minmax_element(ch1.begin(), ch1.end());
    const auto [min2, max2] = std::minmax_element(ch2.begin(), ch2.end());
    EXPECT_EQ(*min1, 332);
    EXPECT_EQ(*max1, 436);
    EXPECT_EQ(*min2, 324);
    EXPECT_EQ(*max2, 444);
    // This samples every 997th index rather than all of them; the `i + 104 < size` bound keeps the
    // compared sample inside the buffer.
    for (size_t i = 0; i + 104 < ch1.size(); i += 997) EXPECT_EQ(ch1[i], ch1[i + 104]) << i;
}

// A null channel buffer is skipped while the other is still filled: channel 2 gets the same sine
// value at index 1 as in the full-size test. The call with both buffers null must simply return.
TEST(DemonstrationWaveform, LeavesMissingBuffersAlone) {
    std::vector<Sample> ch2(10, 0);
    FillDemonstrationWaveform(nullptr, ch2.data(), 10);
    EXPECT_EQ(ch2[1], 387);
    FillDemonstrationWaveform(nullptr, nullptr, 10);
}

// With the default allocator, each channel's two record buffers and its display buffer exist. The
// room of each equals LiveBufferCapacity, the record length starts at that capacity, and the
// window is kept for later messages.
TEST(LiveScopeCreation, GivesSixBuffersOfTheCapacityAndReportsNothing) {
    RecordingWindow window;
    std::unique_ptr<Oscilloscope> live = CreateLiveScope(window);
    ASSERT_NE(live, nullptr);
    for (const ChannelState& channel : live->Ch) {
        EXPECT_NE(channel.BufA, nullptr);
        EXPECT_NE(channel.BufB, nullptr);
        EXPECT_NE(channel.DispBuf, nullptr);
        EXPECT_EQ(channel.BufRoom, LiveBufferCapacity);
    }
    EXPECT_EQ(live->RecLen, LiveBufferCapacity);
    EXPECT_EQ(live->Window, &window);
    EXPECT_EQ(window.CountOf("ShowMessage"), 0u);
}

// The expected six messages follow allocation order: both channels' A buffers, then both B
// buffers, then the display buffers. The display buffers' messages carry the same text as the
// first two.
TEST(LiveScopeCreation, EveryMissingBufferIsReportedInAllocationOrder) {
    RecordingWindow window;
    Oscilloscope scope(LiveBufferCapacity);  // no buffers at all
    ReportMissingBuffers(scope, window);
    EXPECT_THAT(window.CallsOf("ShowMessage"),
                ElementsAre(WindowCall{"ShowMessage", "Channel 1 buffer A allocation failed"},
                            WindowCall{"ShowMessage", "Channel 2 buffer A allocation failed"},
                            WindowCall{"ShowMessage", "Channel 1 buffer B allocation failed"},
                            WindowCall{"ShowMessage", "Channel 2 buffer B allocation failed"},
                            WindowCall{"ShowMessage", "Channel 1 buffer A allocation failed"},
                            WindowCall{"ShowMessage", "Channel 2 buffer A allocation failed"}));
}

// Start-up where the allocations numbered in `failing` (0 to 5, in allocation order) fail: only
// those buffers are reported and missing, the others are kept, and the demonstration still
// reaches every channel that has its buffers.
TEST(LiveScopeCreation, OnlyTheBuffersThatFailAreReportedAndMissing) {
    // `failing` holds allocation numbers from 0 to 5, and `messages` holds the texts expected in
    // the order they are shown.
    struct Case {
        std::vector<int> failing;
        std::vector<std::string> messages;
    };
    // For example, {0, 2, 4} fails allocations 0, 2 and 4, which are channel 1's buffer A, buffer
    // B and display buffer. That gives three messages while channel 2 keeps all of its buffers.
    const Case cases[] = {
        {{1}, {"Channel 2 buffer A allocation failed"}},
        {{2, 5}, {"Channel 1 buffer B allocation failed", "Channel 2 buffer A allocation failed"}},
        {{0, 2, 4},
         {"Channel 1 buffer A allocation failed", "Channel 1 buffer B allocation failed",
          "Channel 1 buffer A allocation failed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.failing));
        int call = 0;
        // `call` is captured by reference and advanced on every allocation, failed or not. That is
        // why it must read 6 afterwards: creation keeps asking for the remaining buffers after one
        // fails.
        const SampleAllocator allocate = [&](uint32_t room) -> Sample* {
            const bool fails = std::count(c.failing.begin(), c.failing.end(), call++) > 0;
            return fails ? nullptr : NewSamples(room);
        };
        RecordingWindow window;
        std::unique_ptr<Oscilloscope> live = CreateLiveScope(window, allocate);
        ASSERT_NE(live, nullptr);
        EXPECT_EQ(call, 6);

        std::vector<std::string> shown;
        for (const WindowCall& message : window.CallsOf("ShowMessage"))
            shown.push_back(message.Text);
        EXPECT_EQ(shown, c.messages);
        // This is listed in allocation order, so index i here is the buffer that allocation number
        // i produced.
        const Sample* const buffers[] = {live->Ch[0].BufA,    live->Ch[1].BufA,
                                         live->Ch[0].BufB,    live->Ch[1].BufB,
                                         live->Ch[0].DispBuf, live->Ch[1].DispBuf};
        for (int i = 0; i < 6; ++i) {
            const bool failed = std::count(c.failing.begin(), c.failing.end(), i) > 0;
            EXPECT_EQ(buffers[i] == nullptr, failed) << "buffer " << i;
        }

        // Start-up preparation must cope with the missing buffers. A channel is compared only when
        // both its BufA and DispBuf exist, and its display copy must then equal a separately
        // filled demonstration over RecLen samples.
        Program program;
        program.Window = &window;
        program.LiveScope = live.get();
        TempFolder folder;
        PrepareLiveScope(program, *live, folder.Path());
        std::vector<Sample> ch1(LiveBufferCapacity), ch2(LiveBufferCapacity);
        FillDemonstrationWaveform(ch1.data(), ch2.data(), LiveBufferCapacity);
        const std::vector<Sample>* demonstration[] = {&ch1, &ch2};
        for (int ch = 0; ch < 2; ++ch) {
            const ChannelState& channel = live->Ch[ch];
            if (!channel.BufA || !channel.DispBuf) continue;
            EXPECT_EQ(std::vector<Sample>(channel.DispBuf, channel.DispBuf + live->RecLen),
                      std::vector<Sample>(demonstration[ch]->begin(),
                                          demonstration[ch]->begin() + live->RecLen))
                << "channel " << ch + 1;
        }
    }
}

// Members are destroyed in reverse order, so the scope goes first, before the program that points
// at it. The window outlives both.
class StartUpTest : public ::testing::Test {
protected:
    StartUpTest() {
        program.Window = &window;
        live = CreateLiveScope(window);
        program.LiveScope = live.get();
    }

    RecordingWindow window;
    Program program;
    TempFolder folder;
    std::unique_ptr<Oscilloscope> live;
};

// With nothing saved yet in the fresh temporary folder, the settings are the defaults listed
// below. The display copy is the demonstration record taken with them.
TEST_F(StartUpTest, FirstStartShowsTheDemonstrationWithDefaultSettings) {
    PrepareLiveScope(program, *live, SettingsPath(folder.Path()));

    EXPECT_EQ(program.ShownScope.load(), live.get());
    EXPECT_EQ(live->BufToggle, 1);
    EXPECT_EQ(live->RunState, Disconnected);
    EXPECT_EQ(live->Timebase, 21);
    EXPECT_EQ(live->HPos, 0);
    EXPECT_EQ(live->RecLen, 750u);
    EXPECT_EQ(live->ChnCfg, 3);  // both channels visible
    for (const ChannelState& channel : live->Ch) {
        EXPECT_EQ(channel.Vsen, 7);
        EXPECT_EQ(channel.Vpos, 60);
        // The display copy is the record taken at the settings just loaded.
        EXPECT_EQ(channel.VsenCopy, channel.Vsen);
        EXPECT_TRUE(std::equal(channel.BufA, channel.BufA + live->RecLen, channel.DispBuf));
    }
    EXPECT_EQ(live->TBcopy, live->Timebase);
    // Index 25 is the triangle's peak and index 75 the sine's trough, as in the demonstration test
    // above.
    EXPECT_EQ(live->Ch[0].DispBuf[25], 436);
    EXPECT_EQ(live->Ch[1].DispBuf[75], 324);
    EXPECT_EQ(program.SelectedPortName(), "COM4");
    EXPECT_EQ(program.BaudRate.load(), 38400u);
    EXPECT_EQ(window.CountOf("ShowMessage"), 0u);
}

// With the port closed, CloseDown neither queues nor writes the disconnect command. It still saves
// the settings, including a trigger level changed after start-up.
TEST_F(StartUpTest, ClosingWithoutAPortSendsNothingAndSavesTheShownScope) {
    PrepareLiveScope(program, *live, SettingsPath(folder.Path()));
    SerialLink link(program);
    FakePort port(link, /*open=*/false);
    live->SetTrigLvl(-100);
    program.DetectEvent.Set();  // the device's answer: no waiting here

    CloseDown(program, link, SettingsPath(folder.Path()));

    EXPECT_TRUE(link.TxQueue.IsEmpty());
    EXPECT_TRUE(port.TakeWritten().empty());
    // The settings file named by SettingsPath is read back by its file name in the folder.
    const std::string saved = ReadWholeFile(folder.File("ordelLab.ini"));
    EXPECT_THAT(saved, ::testing::HasSubstr("TrigLvl=-100"));
    EXPECT_THAT(saved, ::testing::HasSubstr("Port=COM4"));
}

// Here CloseDown must wait for the queued disconnect command to leave before it saves the
// settings. The device thread notes whether the settings file already existed at the moment the
// queue first held bytes.
TEST_F(StartUpTest, ClosingWithAPortOpenDrainsTheDisconnectCommandBeforeSaving) {
    PrepareLiveScope(program, *live, SettingsPath(folder.Path()));
    SerialLink link(program);
    const std::string settings = folder.File("ordelLab.ini");

    // The device side plays the I/O thread: once the command is queued it notes whether the
    // settings were already written, then takes the bytes off the queue.
    std::optional<FakePort> port;
    // The FakePort is built on the device thread, so CloseDown may start only after this promise
    // is fulfilled.
    std::promise<void> portReady;
    // This starts as true, so the later check fails unless the device thread really looked at the
    // file.
    std::atomic<bool> savedBeforeDrain{true};
    std::vector<uint8_t> written;
    std::thread device([&] {
        port.emplace(link);
        portReady.set_value();
        // The 30 second limit ends the thread's wait even if nothing is ever queued, letting join
        // return.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (link.TxQueue.IsEmpty() && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::yield();
        savedBeforeDrain = std::filesystem::exists(settings);
        written = port->TakeWritten();
    });
    portReady.get_future().wait();
    program.DetectEvent.Set();
    // The first bound limits the wait for the queue to drain; the test further down shortens it to
    // 20 ms.
    CloseDown(program, link, SettingsPath(folder.Path()),
              {std::chrono::seconds(30), std::chrono::seconds(30)});
    device.join();

    EXPECT_EQ(HexText(written), "00 FE E9 04 00 FF");
    EXPECT_FALSE(savedBeforeDrain);
    EXPECT_TRUE(std::filesystem::exists(settings));
}

// The queue is never drained here, so CloseDown gives up after the 20 ms drain bound. The command
// is left queued, and the settings are saved anyway.
TEST_F(StartUpTest, ClosingEndsTheDrainWaitAtItsBound) {
    PrepareLiveScope(program, *live, SettingsPath(folder.Path()));
    SerialLink link(program);
    FakePort port(link);  // open, but nothing ever writes the queue out
    program.DetectEvent.Set();

    CloseDown(program, link, SettingsPath(folder.Path()),
              {std::chrono::milliseconds(20), std::chrono::seconds(30)});

    EXPECT_FALSE(link.TxQueue.IsEmpty());
    EXPECT_TRUE(std::filesystem::exists(folder.File("ordelLab.ini")));
}

}  // namespace
