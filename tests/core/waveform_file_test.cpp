#include "files/WaveformFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <sstream>
#include <thread>

#include "core/Program.h"
#include "model/Oscilloscope.h"
#include "support/FileFixtures.h"
#include "support/RecordingWindow.h"

namespace {

// A small good file as the writer lays it out: three samples, both channels.
std::vector<std::string> GoodLines() {
    return {
        "OLWF,Waveform,2024-05-17,13:04:05,N/A,Ordel Tech Ltd.",
        "14,30,30",
        "ChnNum,RecLen,ChnCfg,SampleRate,Resolution,Timebase,HPos,TrigMode,TrigSlope,TrigLvl,"
        "TrigSrc,TrigPos,TrigSen,TBcopy",
        "2,3,3,1000000,8,21,0,1,0,45,0,50,4,21",
        "7,9,",
        "0,1,",
        "60,-30,",
        "0,5,",
        "1000000,200000,",
        "7,9,",
        "384,380,",
        "reserved,reserved",
        "reserved,reserved",
        "reserved,reserved",
        "reserved,reserved",
        "reserved,reserved",
        "386,384",
        "388,387",
        "-390,32767",
    };
}

// Every line, the last included, gets its end; the premature-end test shows the reader needs it.
std::string Join(const std::vector<std::string>& lines, const char* lineEnd = "\r\n") {
    std::string text;
    for (const std::string& line : lines) text += line + lineEnd;
    return text;
}

// Holds both what one load returned and every window call it made, so a test can check the result
// and the log together.
struct Load {
    std::unique_ptr<Oscilloscope> Scope;
    std::vector<WindowCall> Calls;
};

// The reader gets a string stream and the name test.csv, so the filename log line is always the
// same.
Load LoadText(const std::string& text) {
    RecordingWindow window;
    std::istringstream in(text);
    Load load;
    load.Scope = ReadWaveformFile(window, in, "test.csv");
    load.Calls = window.Calls();
    return load;
}

// AddLine is the log line and ShowMessage the message box among the recorded window calls.
WindowCall Log(std::string text) {
    return {"AddLine", std::move(text)};
}
WindowCall Box(std::string text) {
    return {"ShowMessage", std::move(text)};
}

// What every load that gets past line 1 of GoodLines() logs first.
std::vector<WindowCall> OpeningLog(bool pastLine1) {
    std::vector<WindowCall> calls{Log("\nOpening file ..."), Log("Filename: test.csv")};
    if (pastLine1)
        calls.insert(calls.end(),
                     {Log("Data type: Waveform"), Log("Date: 2024-05-17"), Log("Time: 13:04:05")});
    return calls;
}

// A refused line logs its reason when there is one, then its one-based number, then shows one box.
// The over-long line case has no reason.
std::vector<WindowCall> BadLine(const std::string& reason, int line) {
    std::vector<WindowCall> calls;
    if (!reason.empty()) calls.push_back(Log(reason));
    calls.push_back(Log("Bad line: " + std::to_string(line)));
    calls.push_back(Box("Bad line found"));
    return calls;
}

std::vector<WindowCall> Concat(std::vector<WindowCall> a, const std::vector<WindowCall>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(WaveformFile, ReadsEveryValueOfAGoodFile) {
    const Load load = LoadText(Join(GoodLines()));
    ASSERT_TRUE(load.Scope);
    EXPECT_EQ(load.Calls, Concat(OpeningLog(true), {Log("Data load successful\n")}));

    const Oscilloscope& s = *load.Scope;
    EXPECT_EQ(s.DateText, "2024-05-17");
    EXPECT_EQ(s.TimeText, "13:04:05");
    EXPECT_EQ(s.ModelName, "N/A");
    EXPECT_EQ(s.MakerName, "Ordel Tech Ltd.");
    EXPECT_EQ(s.Ch[0].Vsen, 7);
    EXPECT_EQ(s.Ch[1].Vsen, 9);
    EXPECT_EQ(s.Ch[1].Cpl, 1);
    EXPECT_EQ(s.Ch[1].Vpos, -30);
    EXPECT_EQ(s.Ch[1].VposOfs, 5);
    EXPECT_EQ(s.Ch[1].VsenCopy, 9);
    EXPECT_EQ(s.Ch[1].Ref, 380);
    EXPECT_EQ(s.BufToggle, 1);
    EXPECT_EQ(s.Ch[0].BufB, nullptr);
    EXPECT_EQ(std::vector<Sample>(s.Ch[0].BufA, s.Ch[0].BufA + 3),
              (std::vector<Sample>{386, 388, -390}));
    EXPECT_EQ(std::vector<Sample>(s.Ch[1].DispBuf, s.Ch[1].DispBuf + 3),
              (std::vector<Sample>{384, 387, 32767}));
    // What the file does not hold keeps the construction value.
    EXPECT_EQ(s.RunState, Disconnected);
    EXPECT_EQ(s.RecLenMax, 24000u);
    EXPECT_EQ(s.Flags, 0);
}

TEST(WaveformFile, CrLfAndBareLfReadAlike) {
    const Load crlf = LoadText(Join(GoodLines(), "\r\n"));
    const Load lf = LoadText(Join(GoodLines(), "\n"));
    ASSERT_TRUE(crlf.Scope && lf.Scope);
    EXPECT_EQ(crlf.Calls, lf.Calls);
    EXPECT_EQ(crlf.Scope->MakerName, lf.Scope->MakerName);
    EXPECT_EQ(crlf.Scope->Ch[1].BufA[2], lf.Scope->Ch[1].BufA[2]);
}

// One change to the good file and what the reader must log and show, after the opening log.
struct BadFile {
    const char* Name;
    std::function<void(std::vector<std::string>&)> Change;
    std::vector<WindowCall> Expected;
    bool PastLine1 = true;
};

// Line numbers are one-based like the reader's messages: Set(l, 4, ...) replaces l[3].
void Set(std::vector<std::string>& lines, int lineNumber, std::string text) {
    lines[lineNumber - 1] = std::move(text);
}

// Digits only, so the line's length alone decides the outcome: 998 characters load and 999 are
// refused.
std::string LineOf(size_t length) {
    return std::string(length, '7');
}

TEST(WaveformFile, RefusesEveryBadFileWithItsReasonAndLineNumber) {
    using Lines = std::vector<std::string>;
    const char* const notWaveform = "This does not look like a valid waveform file";
    const BadFile cases[] = {
        {"empty file", [](Lines& l) { l.clear(); }, BadLine("Line read error or empty line", 1),
         false},
        {"signature in lower case",
         [](Lines& l) { Set(l, 1, "olwf,Waveform,d,t,m,k"); },
         {Box(notWaveform)},
         false},
        {"data type in lower case",
         [](Lines& l) { Set(l, 1, "OLWF,waveform,d,t,m,k"); },
         {Box(notWaveform)},
         false},
        {"five fields on line 1", [](Lines& l) { Set(l, 1, "OLWF,Waveform,d,t,m"); },
         BadLine("Not enough fields", 1), false},
        {"two fields on line 2", [](Lines& l) { Set(l, 2, "14,30"); },
         BadLine("Not enough fields", 2)},
        {"line 2 not a number",
         [](Lines& l) { Set(l, 2, "1x,30,30"); },
         {Box("'1x' is not a valid integer value")}},
        {"line 2 asks for 16 fields", [](Lines& l) { Set(l, 2, "16,30,30"); },
         BadLine("Not enough fields", 4)},
        {"empty line 3", [](Lines& l) { Set(l, 3, ""); }, {Log("Data load successful\n")}},
        {"thirteen values on line 4",
         [](Lines& l) { Set(l, 4, "2,3,3,1000000,8,21,0,1,0,45,0,50,4"); },
         BadLine("Not enough fields", 4)},
        {"letter on line 4", [](Lines& l) { Set(l, 4, "2,3,3,1000000,8,21,0,1,0,45,0,50,4,2l"); },
         BadLine("Non-digit character found", 4)},
        {"value beyond 32 bits",
         [](Lines& l) { Set(l, 4, "2,3,3,2147483648,8,21,0,1,0,45,0,50,4,21"); },
         {Box("'2147483648' is not a valid integer value")}},
        {"value below 32 bits",
         [](Lines& l) { Set(l, 4, "2,3,3,-2147483649,8,21,0,1,0,45,0,50,4,21"); },
         {Box("'-2147483649' is not a valid integer value")}},
        {"sign not in front",
         [](Lines& l) { Set(l, 4, "2,3,3,10-0,8,21,0,1,0,45,0,50,4,21"); },
         {Box("'10-0' is not a valid integer value")}},
        {"empty value",
         [](Lines& l) { Set(l, 4, "2,3,,1000000,8,21,0,1,0,45,0,50,4,21"); },
         {Box("'' is not a valid integer value")}},
        {"blank on line 5", [](Lines& l) { Set(l, 5, "7, 9,"); },
         BadLine("Non-digit character found", 5)},
        {"one value on line 11", [](Lines& l) { Set(l, 11, "384"); },
         BadLine("Not enough fields", 11)},
        {"missing reserved line", [](Lines& l) { l.erase(l.begin() + 13); },
         BadLine("Line read error or empty line", 19)},
        {"missing sample line", [](Lines& l) { l.pop_back(); },
         BadLine("Line read error or empty line", 19)},
        {"blank after the comma of a sample", [](Lines& l) { Set(l, 18, "388, 387"); },
         BadLine("Non-digit character found", 18)},
        {"one column with two channels", [](Lines& l) { Set(l, 18, "388"); },
         BadLine("Not enough fields", 18)},
        {"sample beyond 32 bits",
         [](Lines& l) { Set(l, 17, "386,4294967296"); },
         {Box("'4294967296' is not a valid integer value")}},
        {"line of 999 characters", [](Lines& l) { Set(l, 3, LineOf(999)); }, BadLine("", 3)},
        {"line of 998 characters",
         [](Lines& l) { Set(l, 3, LineOf(998)); },
         {Log("Data load successful\n")}},
        // Values that would index past a table or size the buffers from nothing.
        {"RecLen 0", [](Lines& l) { Set(l, 4, "2,0,3,1000000,8,21,0,1,0,45,0,50,4,21"); },
         BadLine("Value out of range: RecLen", 4)},
        {"RecLen above the buffers",
         [](Lines& l) { Set(l, 4, "2,25001,3,1000000,8,21,0,1,0,45,0,50,4,21"); },
         BadLine("Value out of range: RecLen", 4)},
        {"RecLen -1", [](Lines& l) { Set(l, 4, "2,-1,3,1000000,8,21,0,1,0,45,0,50,4,21"); },
         BadLine("Value out of range: RecLen", 4)},
        {"Timebase 38", [](Lines& l) { Set(l, 4, "2,3,3,1000000,8,38,0,1,0,45,0,50,4,21"); },
         BadLine("Value out of range: Timebase", 4)},
        {"Timebase 65535", [](Lines& l) { Set(l, 4, "2,3,3,1000000,8,65535,0,1,0,45,0,50,4,21"); },
         BadLine("Value out of range: Timebase", 4)},
        {"TrigMode 5", [](Lines& l) { Set(l, 4, "2,3,3,1000000,8,21,0,5,0,45,0,50,4,21"); },
         BadLine("Value out of range: TrigMode", 4)},
        {"TrigSlope 2", [](Lines& l) { Set(l, 4, "2,3,3,1000000,8,21,0,1,2,45,0,50,4,21"); },
         BadLine("Value out of range: TrigSlope", 4)},
        {"TrigSrc -1", [](Lines& l) { Set(l, 4, "2,3,3,1000000,8,21,0,1,0,45,-1,50,4,21"); },
         BadLine("Value out of range: TrigSrc", 4)},
        {"TBcopy 40", [](Lines& l) { Set(l, 4, "2,3,3,1000000,8,21,0,1,0,45,0,50,4,40"); },
         BadLine("Value out of range: TBcopy", 4)},
        {"Vsen 17", [](Lines& l) { Set(l, 5, "7,17,"); },
         BadLine("Value out of range: Ch2Vsen", 5)},
        {"Cpl 4", [](Lines& l) { Set(l, 6, "4,0,"); }, BadLine("Value out of range: Ch1Cpl", 6)},
        {"VsenCopy -1", [](Lines& l) { Set(l, 10, "7,-1,"); },
         BadLine("Value out of range: Ch2VsenCopy", 10)},
    };
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts from a fresh copy of the good file, so changes never add up.
        std::vector<std::string> lines = GoodLines();
        c.Change(lines);
        const Load load = LoadText(Join(lines));
        // A case expects a scope exactly when its expected calls end with the success log line.
        const bool loads = c.Expected.back() == Log("Data load successful\n");
        EXPECT_EQ(load.Scope != nullptr, loads);
        EXPECT_EQ(load.Calls, Concat(OpeningLog(c.PastLine1), c.Expected));
    }
}

TEST(WaveformFile, ALastSampleLineWithoutLineEndIsAPrematureEnd) {
    std::string text = Join(GoodLines());
    text.resize(text.size() - 2);
    const Load load = LoadText(text);
    EXPECT_FALSE(load.Scope);
    EXPECT_EQ(load.Calls, Concat(OpeningLog(true), BadLine("Premetured EOF found", 19)));
}

// Files that load although they are not what the writer makes.
TEST(WaveformFile, TakesWhatItNeedsAndIgnoresTheRest) {
    std::vector<std::string> lines = GoodLines();
    Set(lines, 2, "16,0,0");
    Set(lines, 3, "Other,Keys");
    Set(lines, 4, "2,3,3,1000000,8,21,0,1,0,45,0,50,4,21,99,-99");
    Set(lines, 9, "five volts,ten,");
    for (int n = 12; n <= 16; ++n) Set(lines, n, "");
    // Columns past the channel count are ignored, however many there are.
    Set(lines, 17, "386,384,999");
    // More fields than the reader keeps positions for.
    Set(lines, 18, "388,387,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23");
    lines.push_back("not a sample line at all");
    const Load load = LoadText(Join(lines));
    ASSERT_TRUE(load.Scope);
    EXPECT_EQ(load.Scope->TBcopy, 21);
    EXPECT_EQ(std::vector<Sample>(load.Scope->Ch[1].BufA, load.Scope->Ch[1].BufA + 3),
              (std::vector<Sample>{384, 387, 32767}));
}

TEST(WaveformFile, ChannelCountAboveTwoMeansTwoAndOneTakesTheFirstColumnOnly) {
    std::vector<std::string> five = GoodLines();
    // A count of 5 is stored as 2, and both sample columns are taken.
    Set(five, 4, "5,3,3,1000000,8,21,0,1,0,45,0,50,4,21");
    const Load two = LoadText(Join(five));
    ASSERT_TRUE(two.Scope);
    EXPECT_EQ(two.Scope->ChnNum, 2);
    EXPECT_EQ(two.Scope->Ch[1].BufA[1], 387);

    // The count is an unsigned 16-bit field: values past the signed range are above 2 as well.
    for (const char* count : {"32768", "65535"}) {
        std::vector<std::string> wide = GoodLines();
        Set(wide, 4, std::string(count) + ",3,3,1000000,8,21,0,1,0,45,0,50,4,21");
        const Load load = LoadText(Join(wide));
        ASSERT_TRUE(load.Scope) << count;
        const Oscilloscope& s = *load.Scope;
        EXPECT_EQ(s.ChnNum, 2) << count;
        EXPECT_EQ(s.Ch[0].Vsen, 7) << count;
        EXPECT_EQ(s.Ch[1].Vpos, -30) << count;
        EXPECT_EQ(std::vector<Sample>(s.Ch[0].DispBuf, s.Ch[0].DispBuf + 3),
                  (std::vector<Sample>{386, 388, -390}))
            << count;
        EXPECT_EQ(std::vector<Sample>(s.Ch[1].DispBuf, s.Ch[1].DispBuf + 3),
                  (std::vector<Sample>{384, 387, 32767}))
            << count;
    }

    std::vector<std::string> one = GoodLines();
    Set(one, 4, "1,3,1,1000000,8,21,0,1,0,45,0,50,4,21");
    for (int n = 5; n <= 11; ++n) one[n - 1] = one[n - 1].substr(0, one[n - 1].find(','));
    // With one channel only the first value of each channel line is converted; 99999999999 would
    // otherwise be refused as beyond 32 bits.
    Set(one, 5, "8,99999999999");  // the second field is never converted
    Set(one, 17, "1");
    Set(one, 18, "2");
    Set(one, 19, "3");
    const Load single = LoadText(Join(one));
    ASSERT_TRUE(single.Scope);
    const Oscilloscope& s = *single.Scope;
    EXPECT_EQ(s.ChnNum, 1);
    EXPECT_EQ(s.Ch[0].Vsen, 8);
    EXPECT_EQ(std::vector<Sample>(s.Ch[0].DispBuf, s.Ch[0].DispBuf + 3),
              (std::vector<Sample>{1, 2, 3}));
    // Channel 2 keeps its construction settings and a flat trace at its 0 V level.
    const Oscilloscope fresh(LiveBufferCapacity);
    EXPECT_EQ(s.Ch[1].Vsen, fresh.Ch[1].Vsen);
    EXPECT_EQ(s.Ch[1].VsenCopy, fresh.Ch[1].Vsen);
    EXPECT_EQ(std::vector<Sample>(s.Ch[1].DispBuf, s.Ch[1].DispBuf + 3),
              std::vector<Sample>(3, fresh.Ch[1].Ref));
}

// A record no wider than the plot keeps an HPos inside it (the plot wraps round the record);
// otherwise HPos is brought within the record.
TEST(WaveformFile, HPosIsKeptInsideAShortRecordAndBroughtWithinALongerOne) {
    // The cases set the limit at 661 samples. A record of up to 661 keeps an HPos below RecLen and
    // resets one at or above RecLen to 0. A longer record caps HPos at RecLen - 661, so 750 gives
    // 89 and 662 gives 1.
    struct Case {
        int RecLen, HPos, Expected;
    };
    for (const Case& c : {Case{3, 2, 2}, Case{3, 3, 0}, Case{661, 660, 660}, Case{661, 661, 0},
                          Case{661, 65535, 0}, Case{662, 1, 1}, Case{662, 2, 1},
                          Case{750, 5000, 89}, Case{750, 65535, 89}, Case{750, 40, 40}}) {
        std::vector<std::string> lines = GoodLines();
        Set(lines, 4,
            "2," + std::to_string(c.RecLen) + ",3,1000000,8,21," + std::to_string(c.HPos) +
                ",1,0,45,0,50,4,21");
        lines.resize(16);
        for (int i = 0; i < c.RecLen; ++i) lines.push_back("1,2");
        const Load load = LoadText(Join(lines));
        ASSERT_TRUE(load.Scope);
        EXPECT_EQ(load.Scope->HPos, c.Expected) << c.RecLen << " " << c.HPos;
    }
}

// A scope whose every written value differs from the construction values.
void FillScope(Oscilloscope& scope) {
    ASSERT_TRUE(scope.AllocateBuffers(LiveBufferCapacity, true));
    scope.RecLen = 750;
    scope.ChnNum = 2;
    scope.ChnCfg = 1;
    scope.SampleRate = 3000000000u;  // beyond the signed range: written as its 32-bit pattern
    scope.Resolution = 12;
    scope.Timebase = 20;
    scope.HPos = 80;
    scope.TrigMode = 2;
    scope.TrigSlope = 1;
    scope.TrigLvl = -100;
    scope.TrigSrc = 1;
    scope.TrigPos = 75;
    scope.TrigSen = 10;
    scope.TBcopy = 25;
    const int16_t perChannel[2][6] = {{14, 2, -256, 99, 8, 0}, {1, 1, 256, -99, 16, 765}};
    for (int k = 0; k < 2; ++k) {
        ChannelState& c = scope.Ch[k];
        c.Vsen = perChannel[k][0];
        c.Cpl = perChannel[k][1];
        c.Vpos = perChannel[k][2];
        c.VposOfs = perChannel[k][3];
        c.VsenCopy = perChannel[k][4];
        c.Ref = perChannel[k][5];
    }
    scope.ModelName = "DSO-2";
    scope.MakerName = "Bench Maker";
    for (uint32_t i = 0; i < scope.RecLen; ++i) {
        // Channel 1 steps by 97 across the signed 16-bit range and channel 2 counts down from 765,
        // so a swapped, reordered or sign-flipped sample fails the comparison.
        scope.Ch[0].BufA[i] = static_cast<Sample>(i * 97 % 65536 - 32768);
        scope.Ch[1].BufA[i] = static_cast<Sample>(765 - i);
        scope.Ch[0].BufB[i] = scope.Ch[1].BufB[i] = 1;  // not the readable pair
    }
    // BufToggle 1 makes BufA the pair readers take, so only BufA's values are expected in the
    // file.
    scope.BufToggle = 1;
}

TEST(WaveformFile, AWrittenFileReadsBackAsTheSameWaveform) {
    TempFolder folder;
    const std::string path = folder.File("round.csv");
    Program program;
    RecordingWindow window;
    program.Window = &window;
    Oscilloscope written(LiveBufferCapacity);
    FillScope(written);
    program.ShownScope = &written;

    WriteWaveformFile(program, path);
    EXPECT_EQ(window.Calls(), std::vector<WindowCall>{Log(path + " saved")});
    const std::unique_ptr<Oscilloscope> read = ReadWaveformFile(program, path);
    ASSERT_TRUE(read);

    // Fields are widened to int64_t. The unsigned SampleRate of 3000000000, read back from its
    // negative 32-bit pattern, must therefore equal the written value.
    const auto header = [](const Oscilloscope& s) {
        return std::vector<int64_t>{s.ChnNum,   s.RecLen,  s.ChnCfg,   s.SampleRate, s.Resolution,
                                    s.Timebase, s.HPos,    s.TrigMode, s.TrigSlope,  s.TrigLvl,
                                    s.TrigSrc,  s.TrigPos, s.TrigSen,  s.TBcopy};
    };
    EXPECT_EQ(header(*read), header(written));
    for (int k = 0; k < 2; ++k) {
        const ChannelState& a = read->Ch[k];
        const ChannelState& b = written.Ch[k];
        EXPECT_EQ((std::vector<int>{a.Vsen, a.Cpl, a.Vpos, a.VposOfs, a.VsenCopy, a.Ref}),
                  (std::vector<int>{b.Vsen, b.Cpl, b.Vpos, b.VposOfs, b.VsenCopy, b.Ref}));
        EXPECT_EQ(std::vector<Sample>(a.BufA, a.BufA + 750),
                  std::vector<Sample>(b.BufA, b.BufA + 750));
        // After a read the display buffer holds the same samples as BufA.
        EXPECT_EQ(std::vector<Sample>(a.DispBuf, a.DispBuf + 750),
                  std::vector<Sample>(a.BufA, a.BufA + 750));
    }
    EXPECT_EQ(read->ModelName, "DSO-2");
    EXPECT_EQ(read->MakerName, "Bench Maker");
    const std::string firstLine = ReadWholeFile(path).substr(0, ReadWholeFile(path).find("\r\n"));
    EXPECT_EQ(firstLine,
              "OLWF,Waveform," + read->DateText + "," + read->TimeText + ",DSO-2,Bench Maker");
}

TEST(WaveformFile, WritesTheFixedLayoutFromTheReadablePair) {
    Oscilloscope scope(LiveBufferCapacity);
    FillScope(scope);
    scope.RecLen = 2;
    scope.BufToggle = 0;  // readers take BufB
    scope.Ch[1].BufB[1] = -7;
    // tm_year counts from 1900 and tm_mon from 0, so this is 2024-01-09 at 07:05:03.
    std::tm now{};
    now.tm_year = 124, now.tm_mon = 0, now.tm_mday = 9, now.tm_hour = 7, now.tm_min = 5,
    now.tm_sec = 3;
    EXPECT_EQ(FormatWaveformFile(scope, now),
              "OLWF,Waveform,2024-01-09,07:05:03,DSO-2,Bench Maker\r\n"
              "14,30,30\r\n"
              "ChnNum,RecLen,ChnCfg,SampleRate,Resolution,Timebase,HPos,TrigMode,TrigSlope,TrigLvl,"
              "TrigSrc,TrigPos,TrigSen,TBcopy\r\n"
              "2,2,1,-1294967296,12,20,80,2,1,-100,1,75,10,25\r\n"
              "14,1,\r\n2,1,\r\n-256,256,\r\n99,-99,\r\n5000,100000000,\r\n8,16,\r\n0,765,\r\n"
              "reserved,reserved\r\nreserved,reserved\r\nreserved,reserved\r\nreserved,reserved\r\n"
              "reserved,reserved\r\n"
              "1,1\r\n1,-7\r\n");
}

TEST(WaveformFile, AFileThatCannotBeOpenedOrWrittenIsReportedAndChangesNothing) {
    TempFolder folder;
    Program program;
    RecordingWindow window;
    program.Window = &window;
    Oscilloscope scope(LiveBufferCapacity);
    FillScope(scope);
    program.ShownScope = &scope;

    // A missing file, a folder and a file in a missing folder each show the same box and return
    // nothing.
    EXPECT_FALSE(ReadWaveformFile(program, folder.File("missing.csv")));
    EXPECT_FALSE(ReadWaveformFile(program, folder.Path()));  // not a plain file
    WriteWaveformFile(program, folder.File("missing/wave.csv"));
    const std::string path = folder.File("wave.csv");
    WriteWholeFile(path, "previous waveform\r\n");
    {
        // While in scope, FileSizeLimit makes writes past 4096 bytes fail. A 750-sample file is
        // larger than that, so this save fails.
        FileSizeLimit diskFull(4096);
        WriteWaveformFile(program, path);
    }
    EXPECT_EQ(window.Calls(),
              (std::vector<WindowCall>{Box("Can not open file."), Box("Can not open file."),
                                       Box("Can not open file."), Box("Can not write file.")}));
    // The failed save leaves the earlier content in place and no other file in the folder.
    EXPECT_EQ(ReadWholeFile(path), "previous waveform\r\n");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"wave.csv"});
}

// While the device streams, each record is written into the pair readers do not take and the
// pair is flipped, both under the display lock; a save in between takes one whole record.
TEST(WaveformFile, ASaveWhileRecordsArriveTakesOneWholeRecord) {
    TempFolder folder;
    Program program;
    RecordingWindow window;
    program.Window = &window;
    Oscilloscope live(LiveBufferCapacity);
    ASSERT_TRUE(live.AllocateBuffers(LiveBufferCapacity, true));
    live.RecLen = 750;
    program.LiveScope = &live;
    program.ShownScope = &live;

    std::atomic<bool> saving{true};
    // Inside one lock, each pass fills both writable buffers with one value and flips BufToggle.
    // The value cycles through 1 to 700, so a save that mixed two records would hold two values.
    std::thread device([&] {
        for (Sample record = 1; saving; record = static_cast<Sample>(record % 700 + 1)) {
            std::lock_guard lock(program.DisplayMutex);
            std::fill_n(live.WritableBuf(1), live.RecLen, record);
            std::fill_n(live.WritableBuf(2), live.RecLen, record);
            live.BufToggle = live.BufToggle ? 0 : 1;
        }
    });
    const int saves = 8;
    // These saves run while the device thread keeps flipping the pair.
    for (int save = 0; save < saves; ++save)
        WriteWaveformFile(program, folder.File(std::to_string(save) + ".csv"));
    saving = false;
    device.join();

    for (int save = 0; save < saves; ++save) {
        const auto saved = ReadWaveformFile(program, folder.File(std::to_string(save) + ".csv"));
        ASSERT_TRUE(saved);
        // Both channels are checked against channel 1's first sample, so all 1500 samples must
        // come from the same record.
        const Sample first = saved->Ch[0].BufA[0];
        for (int k = 0; k < 2; ++k)
            EXPECT_EQ(std::count(saved->Ch[k].BufA, saved->Ch[k].BufA + 750, first), 750) << save;
    }
}

}  // namespace
