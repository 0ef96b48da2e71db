// The record history: the memory bound with the oldest unpinned record going first, pinned
// records kept however far the ring wraps and a new record refused when pinned ones fill the
// bound, each record's settings as they were when it came, and a reader on another thread while
// records arrive.

#include "history/RecordHistory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "files/IniFile.h"
#include "history/HistorySettings.h"
#include "model/Oscilloscope.h"

namespace {

constexpr uint32_t Length = 1200;

// A live-like scope whose readable record holds `level` on channel 1 and 765 - level on 2.
class RecordingScope {
public:
    RecordingScope() {
        EXPECT_TRUE(scope.AllocateBuffers(Length, true));
        scope.SetRecLen(Length);
        scope.RunState = Running;
    }
    const Oscilloscope& WithLevel(Sample level) {
        std::fill_n(scope.WritableBuf(1), Length, level);
        std::fill_n(scope.WritableBuf(2), Length, Sample(765 - level));
        scope.BufToggle = scope.BufToggle ? 0 : 1;
        return scope;
    }
    Oscilloscope scope{LiveBufferCapacity};
};

std::vector<uint64_t> Numbers(const RecordHistory& history) {
    std::vector<uint64_t> numbers;
    for (const HistoryEntry& entry : history.Entries()) numbers.push_back(entry.Record->Number);
    return numbers;
}

// Room for `count` records of the recording scope.
size_t RoomFor(size_t count) {
    RecordingScope source;
    return count * MemoryOf(TakeHistoryRecord(source.WithLevel(0)));
}

TEST(RecordHistoryTest, KeepsTheNewestRecordsThatFitTheBound) {
    RecordingScope source;
    RecordHistory history(RoomFor(10));
    for (int i = 1; i <= 25; ++i) EXPECT_TRUE(history.Add(TakeHistoryRecord(source.WithLevel(Sample(i)))));

    EXPECT_EQ(Numbers(history), (std::vector<uint64_t>{16, 17, 18, 19, 20, 21, 22, 23, 24, 25}));
    EXPECT_LE(history.MemoryUsed(), history.MemoryBound());
    EXPECT_EQ(history.Dropped(), 15u);
    EXPECT_EQ(history.Find(16)->Record->Samples[0][0], 16);
    EXPECT_FALSE(history.Find(15));

    history.SetMemoryBound(RoomFor(4));
    EXPECT_EQ(Numbers(history), (std::vector<uint64_t>{22, 23, 24, 25}));
}

TEST(RecordHistoryTest, PinnedRecordsStayAfterTheRingWraps) {
    RecordingScope source;
    RecordHistory history(RoomFor(5));
    for (int i = 1; i <= 5; ++i) history.Add(TakeHistoryRecord(source.WithLevel(Sample(i))));
    ASSERT_TRUE(history.Pin(2, true));
    ASSERT_TRUE(history.Label(2, "glitch"));
    EXPECT_FALSE(history.Pin(99, true));
    EXPECT_FALSE(history.Label(3, std::string(RecordHistory::LabelMaxBytes + 1, 'x')));
    EXPECT_EQ(history.Find(3)->Label, "");

    for (int i = 6; i <= 30; ++i) history.Add(TakeHistoryRecord(source.WithLevel(Sample(i))));

    const std::vector<uint64_t> numbers = Numbers(history);
    ASSERT_FALSE(numbers.empty());
    EXPECT_EQ(numbers.front(), 2u);
    EXPECT_EQ(numbers.back(), 30u);
    const auto pinned = history.Find(2);
    ASSERT_TRUE(pinned);
    EXPECT_TRUE(pinned->Pinned);
    EXPECT_EQ(pinned->Label, "glitch");
    EXPECT_EQ(pinned->Record->Samples[0][0], 2);
    EXPECT_LE(history.MemoryUsed(), history.MemoryBound());
    EXPECT_EQ(history.Refused(), 0u);
}

TEST(RecordHistoryTest, AReaderFindsEntriesByPlaceAndSeesEveryChange) {
    RecordingScope source;
    RecordHistory history(RoomFor(4));
    for (int i = 1; i <= 6; ++i) history.Add(TakeHistoryRecord(source.WithLevel(Sample(i))));
    // Records 3..6 are kept, oldest first.
    EXPECT_EQ(history.At(0)->Record->Number, 3u);
    EXPECT_EQ(history.At(3)->Record->Number, 6u);
    EXPECT_FALSE(history.At(4));
    EXPECT_EQ(history.IndexOf(5), 2u);
    EXPECT_FALSE(history.IndexOf(2));
    EXPECT_FALSE(history.IndexOf(7));

    uint64_t seen = history.Changes();
    const auto changed = [&] {
        const uint64_t now = history.Changes();
        const bool grew = now > seen;
        seen = now;
        return grew;
    };
    history.Pin(4, true);
    EXPECT_TRUE(changed());
    history.Pin(6, true);
    EXPECT_EQ(history.PinnedIndices(), (std::vector<size_t>{1, 3}));
    EXPECT_TRUE(changed());
    // A record taken into the full ring drops the oldest unpinned one: the size stays.
    history.Add(TakeHistoryRecord(source.WithLevel(7)));
    EXPECT_TRUE(changed());
    EXPECT_EQ(history.PinnedIndices(), (std::vector<size_t>{0, 2}));
    EXPECT_FALSE(changed());
    history.Label(5, "x");
    EXPECT_TRUE(changed());
    history.Clear();
    EXPECT_TRUE(changed());
    EXPECT_TRUE(history.PinnedIndices().empty());
    // A pinned record read back from a file is among the pinned ones, and unpinned it is not.
    history.Add(TakeHistoryRecord(source.WithLevel(1)));
    auto restored = std::make_shared<HistoryRecord>(TakeHistoryRecord(source.WithLevel(2)));
    restored->Number = 9;
    EXPECT_TRUE(history.Restore({restored, true, "kept"}));
    EXPECT_EQ(history.PinnedIndices(), std::vector<size_t>{1});
    history.Pin(9, false);
    EXPECT_TRUE(history.PinnedIndices().empty());
}

TEST(RecordHistoryTest, RefusesNewRecordsWhilePinnedOnesFillTheBound) {
    RecordingScope source;
    RecordHistory history(RoomFor(3));
    for (int i = 1; i <= 3; ++i) {
        history.Add(TakeHistoryRecord(source.WithLevel(Sample(i))));
        history.Pin(uint64_t(i), true);
    }
    EXPECT_FALSE(history.Add(TakeHistoryRecord(source.WithLevel(4))));
    EXPECT_EQ(Numbers(history), (std::vector<uint64_t>{1, 2, 3}));
    EXPECT_EQ(history.Refused(), 1u);
    EXPECT_EQ(history.Dropped(), 0u);

    // Unpinned, the middle record is the oldest that may go.
    history.Pin(2, false);
    EXPECT_TRUE(history.Add(TakeHistoryRecord(source.WithLevel(5))));
    EXPECT_EQ(Numbers(history), (std::vector<uint64_t>{1, 3, 5}));

    // A record larger than the whole bound is refused however much is free.
    RecordHistory tiny(100);
    EXPECT_FALSE(tiny.Add(TakeHistoryRecord(source.WithLevel(6))));
    EXPECT_EQ(tiny.Size(), 0u);
}

TEST(RecordHistoryTest, ARecordKeepsTheSettingsItCameWith) {
    RecordingScope source;
    Oscilloscope& scope = source.scope;
    scope.SetVsen(1, 9);
    scope.SetVsen(2, 6);
    scope.SetCpl(1, 1);
    scope.SetRef(1, 300);
    scope.SetTimebase(20);
    scope.SetTrigMode(2);
    scope.SetTrigLvl(60);
    scope.DeviceModel = 4;
    scope.ModelName = "VS 430";
    RecordHistory history;
    history.RecordTaken(source.WithLevel(100));

    // Everything changes at once after the record came, as a panel change does.
    scope.SetVsen(1, 11);
    scope.SetCpl(1, 0);
    scope.SetRef(1, 384);
    scope.SetTimebase(25);
    scope.SetTrigMode(0);
    scope.SetTrigLvl(-30);
    scope.ChnCfg = 1;
    scope.DeviceModel = 2;
    source.WithLevel(200);

    const auto entry = history.Find(1);
    ASSERT_TRUE(entry);
    const HistoryRecord& record = *entry->Record;
    EXPECT_EQ(record.Settings.Channels[0].Vsen, 9);
    EXPECT_EQ(record.Settings.Channels[1].Vsen, 6);
    EXPECT_EQ(record.Settings.Channels[0].Cpl, 1);
    EXPECT_EQ(record.Settings.Channels[0].Ref, 300);
    EXPECT_TRUE(record.Settings.Channels[1].On);
    EXPECT_EQ(record.Settings.Timebase, 20);
    EXPECT_EQ(record.Settings.TrigMode, 2);
    EXPECT_EQ(record.Settings.TrigLvl, 60);
    EXPECT_EQ(record.Settings.RecLen, Length);
    EXPECT_EQ(record.Settings.DeviceModel, 4);
    EXPECT_EQ(record.Settings.ModelName, "VS 430");
    EXPECT_EQ(record.Samples[0], std::vector<Sample>(Length, 100));
    EXPECT_EQ(record.Samples[1], std::vector<Sample>(Length, 665));
    EXPECT_GT(record.ArrivedNs, 0);

    // The scope made of it for the waveform writer reads as the record did.
    const auto copy = ScopeOfRecord(record);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetVsen(1), 9);
    EXPECT_EQ(copy->GetTimebase(), 20);
    EXPECT_EQ(copy->UsableRecLen(), Length);
    EXPECT_EQ(copy->ReadableBuf(2)[Length - 1], 665);
    EXPECT_EQ(TakeRecordSettings(*copy), record.Settings);
}

TEST(RecordHistoryTest, AnOffChannelKeepsNoSamples) {
    RecordingScope source;
    source.scope.ChnCfg = 2;
    RecordHistory history;
    history.RecordTaken(source.WithLevel(50));
    const HistoryRecord& record = *history.Find(1)->Record;
    EXPECT_TRUE(record.Samples[0].empty());
    EXPECT_EQ(record.Samples[1].size(), Length);
}

TEST(RecordHistoryTest, TheSettingsFileSetsTheBound) {
    struct Case {
        const char* text;
        size_t bound;
    };
    for (const Case& c : {Case{"", size_t{256} << 20}, Case{"[History]\nMemoryMB=64\n", size_t{64} << 20},
                          Case{"[history]\nmemorymb=0\n", size_t{256} << 20},
                          Case{"[History]\nMemoryMB=lots\n", size_t{256} << 20}}) {
        EXPECT_EQ(HistoryMemoryBound(IniFile(c.text)), c.bound) << c.text;
    }
}

// Records arrive on one thread while another reads every record it finds, pins and labels:
// each record read is whole (all its samples from the one record), and the bound holds.
TEST(RecordHistoryTest, ReadersOnOtherThreadsSeeWholeRecords) {
    RecordHistory history(RoomFor(8));
    std::atomic<bool> done{false};
    std::thread io([&] {
        RecordingScope source;
        for (int i = 1; i <= 400; ++i) history.RecordTaken(source.WithLevel(Sample(i % 700)));
        done.store(true);
    });
    uint64_t reads = 0;
    bool whole = true, bounded = true;
    while (!done.load() || reads == 0) {
        for (const HistoryEntry& entry : history.Entries()) {
            const HistoryRecord& record = *entry.Record;
            const Sample level = Sample(record.Number % 700);
            whole = whole && record.Samples[0] == std::vector<Sample>(Length, level) &&
                    record.Samples[1].back() == 765 - level;
            if (record.Number % 100 == 0) history.Pin(record.Number, true);
            history.Label(record.Number, "seen");
            ++reads;
        }
        bounded = bounded && history.MemoryUsed() <= history.MemoryBound();
    }
    io.join();
    EXPECT_TRUE(whole);
    EXPECT_TRUE(bounded);
    EXPECT_EQ(Numbers(history).back(), 400u);
}

}  // namespace
