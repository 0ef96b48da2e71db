// The history file: a round trip keeps every record, setting, pin and label; the layout is the
// documented one; a file cut anywhere, or with any field out of its range, is refused whole with
// a sentence that says where, leaving the history as it was; a record exports as a waveform file
// that ordelLab opens.

#include "history/HistoryFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/Program.h"
#include "files/WaveformFile.h"
#include "model/Oscilloscope.h"
#include "support/FileFixtures.h"
#include "support/RecordingWindow.h"

namespace {

// Both the record length and each on channel's sample count; the sample-count case expects exactly
// this many.
constexpr uint32_t Length = 40;
// Eight bytes of magic, a two-byte version at 8 and a four-byte record count at 10 make 14.
constexpr size_t HeaderSize = 14;
// From the start of a record without a label.
constexpr size_t TimebaseAt = 55;
constexpr size_t FirstSampleAt = 84;  // after a 6-byte model name and channel 1's count

// Channel ch's samples step by ch from first, modulo 766, to stay within the parser's 0 to 765.
// For example, first 10 gives channel 1 the values 10, 11, … Bit 0 of channels switches channel 1
// on and bit 1 channel 2. An off channel keeps its settings but gets no samples.
HistoryRecord MakeRecord(int16_t timebase, uint16_t channels, Sample first) {
    HistoryRecord record;
    record.ArrivedNs = 1'781'000'000'123'456'789;
    RecordSettings& settings = record.Settings;
    settings.ChnCfg = channels;
    settings.RecLen = Length;
    settings.SampleRate = 2'000'000;
    settings.Timebase = timebase;
    settings.HPos = 40000;
    settings.TrigMode = 2;
    settings.TrigSlope = 1;
    settings.TrigLvl = -45;
    settings.DeviceModel = 4;
    settings.ModelName = "VS 430";
    for (int ch = 1; ch <= 2; ++ch) {
        ChannelSnapshot& channel = settings.Channels[size_t(ch - 1)];
        channel.On = (channels & (1u << (ch - 1))) != 0;
        // Gives channel 1 row 7 and channel 2 row 8, which the layout and export tests read back.
        channel.Vsen = int16_t(6 + ch);
        channel.Cpl = int16_t(ch);
        channel.Ref = int16_t(380 + ch);
        channel.Vpos = int16_t(-30 * ch);
        channel.VposOfs = -2;
        if (!channel.On) continue;
        for (uint32_t i = 0; i < Length; ++i)
            record.Samples[size_t(ch - 1)].push_back(Sample((first + i * ch) % 766));
    }
    return record;
}

// Three records: the first plain, the second pinned and labelled, the third with channel 1 off.
void AddThreeRecords(RecordHistory& history) {
    history.Add(MakeRecord(20, 3, 10));
    history.Add(MakeRecord(21, 3, 500));
    history.Add(MakeRecord(30, 2, 0));
    // Records are addressed by their number, which starts at 1, so this is the second record.
    history.Pin(2, true);
    // The label carries a non-ASCII letter, so the round trip covers label text beyond plain
    // ASCII.
    history.Label(2, "glitch at 3 ms, räumlich");
}

std::vector<uint8_t> ThreeRecordsSaved() {
    RecordHistory history;
    AddThreeRecords(history);
    return FormatHistoryFile(history.Entries());
}

// Parses the bytes in memory and keeps only the problem sentence; a refused file never gives an
// empty one.
std::string ProblemOf(const std::vector<uint8_t>& bytes) {
    return ParseHistoryFile(bytes.data(), bytes.size()).Problem;
}

TEST(HistoryFile, ARoundTripKeepsEveryRecordSettingPinAndLabel) {
    TempFolder folder;
    RecordHistory saved;
    AddThreeRecords(saved);
    std::string problem;
    ASSERT_TRUE(SaveHistoryFile(saved, folder.File("h.orh"), problem)) << problem;

    RecordHistory opened;
    ASSERT_TRUE(OpenHistoryFile(opened, folder.File("h.orh"), problem)) << problem;
    // An open that leaves records out also reports through problem, so an empty one means
    // everything was loaded.
    EXPECT_TRUE(problem.empty());
    const std::vector<HistoryEntry> before = saved.Entries(), after = opened.Entries();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(*after[i].Record, *before[i].Record) << "record " << i + 1;
        EXPECT_EQ(after[i].Pinned, before[i].Pinned);
        EXPECT_EQ(after[i].Label, before[i].Label);
    }
    // The third record had only channel 2 on, so channel 1 opens with no samples.
    EXPECT_TRUE(after[2].Record->Samples[0].empty());
    // Records taken after the file was opened follow its numbers.
    opened.Add(MakeRecord(20, 1, 5));
    EXPECT_EQ(opened.Entries().back().Record->Number, 4u);
}

TEST(HistoryFile, TheLayoutIsLittleEndianAsDocumented) {
    const std::vector<uint8_t> bytes = ThreeRecordsSaved();
    // Makes sure every index read below lies inside the buffer.
    ASSERT_GT(bytes.size(), HeaderSize + FirstSampleAt + 4);
    EXPECT_EQ(std::memcmp(bytes.data(), "ORDELHIS", 8), 0);
    EXPECT_EQ(bytes[8], 1);  // version
    EXPECT_EQ(bytes[9], 0);
    // A count of 3 in a four-byte little-endian field, whose top byte is 13.
    EXPECT_EQ(bytes[10], 3);  // records
    EXPECT_EQ(bytes[13], 0);
    const uint8_t* record = bytes.data() + HeaderSize;
    EXPECT_EQ(record[0], 1);  // number
    EXPECT_EQ(record[8], 0x15);  // arrival ...789 ns = 0x18B7...15
    EXPECT_EQ(record[16], 0);    // flags: not pinned
    EXPECT_EQ(record[17] | record[18] << 8, 0);  // no label
    EXPECT_EQ(record[19], 1);                    // channel 1 on
    EXPECT_EQ(record[20], 7);                    // its volts/div row
    EXPECT_EQ(record[TimebaseAt], 20);
    EXPECT_EQ(record[FirstSampleAt - 4], Length);  // channel 1's sample count
    EXPECT_EQ(record[FirstSampleAt], 10);          // its first sample
    EXPECT_EQ(record[FirstSampleAt + 2], 11);
}

TEST(HistoryFile, AFileCutAnywhereIsRefusedAndTheHistoryKept) {
    const std::vector<uint8_t> whole = ThreeRecordsSaved();
    // Every prefix, from empty to one byte short, must be refused. Under 8 bytes the magic itself
    // is incomplete, so only longer prefixes have to say "cut short".
    for (size_t length = 0; length < whole.size(); ++length) {
        const std::string problem = ProblemOf({whole.begin(), whole.begin() + long(length)});
        ASSERT_FALSE(problem.empty()) << length;
        if (length >= 8) {
            EXPECT_NE(problem.find("cut short"), std::string::npos) << problem;
        }
    }
    EXPECT_EQ(ProblemOf({whole.begin(), whole.begin() + long(whole.size() - 1)}),
              "the file is cut short in record 3 of 3");

    TempFolder folder;
    const std::string path = folder.File("cut.orh");
    // Half of this file falls inside record 2, as the expected sentence says.
    WriteWholeFile(path, std::string(whole.begin(), whole.begin() + long(whole.size() / 2)));
    RecordHistory history;
    // A history that already holds one record shows that a refused open neither replaces nor adds
    // to it.
    history.Add(MakeRecord(20, 3, 1));
    std::string problem;
    EXPECT_FALSE(OpenHistoryFile(history, path, problem));
    EXPECT_EQ(problem, path + " is refused: the file is cut short in record 2 of 3");
    EXPECT_EQ(history.Size(), 1u);
}

TEST(HistoryFile, DamagedFilesAreRefusedWithWhatIsWrong) {
    const std::vector<uint8_t> whole = ThreeRecordsSaved();
    struct Case {
        const char* what;
        size_t at;
        std::vector<uint8_t> bytes;
        std::string problem;
    };
    const size_t record = HeaderSize;
    // Each case overwrites a few bytes of an intact copy, so each file has exactly one fault.
    const Case cases[] = {
        {"magic", 0, {'X'}, "it is not a history file"},
        {"version", 8, {2, 0}, "it is a history file of version 2, which this program does not know"},
        {"count", 10, {0xFF, 0xFF, 0, 0},
         "the file is cut short: it names 65535 records, more than it can hold"},
        {"flags", record + 16, {6}, "record 1 of 3 has unknown flags 6"},
        {"channel switch", record + 19, {2}, "record 1 of 3 has a channel switch of 2"},
        {"volts/div", record + 20, {17, 0},
         "record 1 of 3 has volts/div row 17, outside 0 to 16"},
        {"timebase", record + TimebaseAt, {99, 0},
         "record 1 of 3 has timebase row 99, outside 0 to 37"},
        {"trigger slope", record + TimebaseAt + 6, {0xFF, 0xFF},
         "record 1 of 3 has trigger slope -1, outside 0 to 1"},
        {"sample count", record + FirstSampleAt - 4, {39},
         "record 1 of 3 holds 39 samples of channel 1 where it should hold 40"},
        {"sample", record + FirstSampleAt + 2, {0x20, 0x03},
         "record 1 of 3 has a sample of 800 on channel 1, outside 0 to 765"},
        {"record length", record + 45, {0xFF, 0xFF},
         "record 1 of 3 has a record length of 65535, more than 25000"},
        {"number", record + 0, {9}, "record 2 of 3 has the number 2, not above the record before it"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = whole;
        std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + long(c.at));
        EXPECT_EQ(ProblemOf(bytes), c.problem) << c.what;
    }
    // A single extra byte after the last record is refused too.
    std::vector<uint8_t> longer = whole;
    longer.push_back(0);
    EXPECT_EQ(ProblemOf(longer), "1 bytes follow the last record");
}

TEST(HistoryFile, RecordsBeyondTheBoundAreLeftOutOldestFirst) {
    TempFolder folder;
    RecordHistory saved;
    AddThreeRecords(saved);
    std::string problem;
    ASSERT_TRUE(SaveHistoryFile(saved, folder.File("h.orh"), problem));
    // Room for a two-channel and a one-channel record with 100 to spare, so the two newest fit and
    // the oldest does not.
    RecordHistory small(MemoryOf(MakeRecord(20, 3, 0)) + MemoryOf(MakeRecord(30, 2, 0)) + 100);
    // The open succeeds, but problem says how many records were left out.
    ASSERT_TRUE(OpenHistoryFile(small, folder.File("h.orh"), problem));
    EXPECT_EQ(problem, folder.File("h.orh") +
                           ": 1 of 3 records left out, more than the history's memory holds");
    ASSERT_EQ(small.Size(), 2u);
    // Record 1, the oldest, is the one left out.
    EXPECT_EQ(small.Entries().front().Record->Number, 2u);
}

TEST(HistoryFile, ARecordExportsAsAWaveformFileThatOpens) {
    TempFolder folder;
    RecordHistory history;
    AddThreeRecords(history);
    const HistoryRecord& record = *history.Find(2)->Record;
    std::string problem;
    ASSERT_TRUE(ExportHistoryRecord(record, folder.File("r.csv"), problem)) << problem;

    Program program;
    RecordingWindow window;
    program.Window = &window;
    const auto scope = ReadWaveformFile(program, folder.File("r.csv"));
    ASSERT_TRUE(scope);
    // Record 2 was made with timebase 21.
    EXPECT_EQ(scope->GetTimebase(), 21);
    EXPECT_EQ(scope->GetVsen(2), 8);
    EXPECT_EQ(scope->RecLen.load(), Length);
    for (int ch = 1; ch <= 2; ++ch)
        EXPECT_TRUE(std::equal(record.Samples[size_t(ch - 1)].begin(),
                               record.Samples[size_t(ch - 1)].end(), scope->ReadableBuf(ch)))
            << ch;

    // The folder does not exist, so the export fails and names the path.
    EXPECT_FALSE(ExportHistoryRecord(record, folder.File("missing/r.csv"), problem));
    EXPECT_EQ(problem, folder.File("missing/r.csv") + " cannot be created");
}

}  // namespace
