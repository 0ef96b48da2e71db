/*
 * Unit tests for the Oscilloscope model, run with GoogleTest and GoogleMock. A fixture builds one
 * instance at LiveBufferCapacity, and the first tests check its construction values.
 * ClampedSettings builds a table of named set/get lambdas, Find looks entries up in it, and
 * table-driven tests use it to drive each clamped setter. Further tests cover how the record
 * length, the allocated buffer room, HPos and the time cursors interact. Others cover the reset of
 * limits and capabilities, using a mock WindowPort to observe the callback, and which of the two
 * sample buffers readers and writers receive. Limits are public fields, so tests widen, narrow or
 * invert them directly before calling setters.
 */
#include "model/Oscilloscope.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/WindowPort.h"

namespace {

// Each test gets a freshly constructed instance, so settings or limits changed by one test never
// carry into another.
class OscilloscopeTest : public ::testing::Test {
protected:
    Oscilloscope scope{LiveBufferCapacity};
};

TEST_F(OscilloscopeTest, FreshRecordHoldsTheConstructionValues) {
    EXPECT_EQ(scope.RecLen, 25000u);
    // HPos comes from the capacity passed to the constructor, and the two time cursors start 100
    // and 200 past it (12270 and 12370).
    EXPECT_EQ(scope.HPos, 12170);
    EXPECT_EQ(scope.CursorT1, 12270);
    EXPECT_EQ(scope.CursorT2, 12370);

    EXPECT_EQ(scope.Ch[0].Vsen, 9);
    EXPECT_EQ(scope.Ch[1].Vsen, 6);
    EXPECT_EQ(scope.Ch[0].Cpl, 0);
    EXPECT_EQ(scope.Ch[1].Cpl, 1);
    EXPECT_EQ(scope.Ch[0].Vpos, 30);
    EXPECT_EQ(scope.Ch[1].Vpos, -30);
    for (const ChannelState& channel : scope.Ch) {
        EXPECT_EQ(channel.VsenCopy, channel.Vsen);
        EXPECT_EQ(channel.VposOfs, 0);
        EXPECT_EQ(channel.Average, 384);
        EXPECT_EQ(channel.Ref, 384);
        // No buffer exists until AllocateBuffers is called, which the UsableRecLen test below
        // relies on.
        EXPECT_EQ(channel.BufA, nullptr);
        EXPECT_EQ(channel.BufB, nullptr);
        EXPECT_EQ(channel.DispBuf, nullptr);
    }

    EXPECT_EQ(scope.ChnNum, 2);
    EXPECT_EQ(scope.ChnCfg, 3);
    EXPECT_EQ(scope.SampleRate, 1000000u);
    EXPECT_EQ(scope.Resolution, 8);
    EXPECT_EQ(scope.Timebase, 27);
    EXPECT_EQ(scope.TBcopy, 27);
    EXPECT_EQ(scope.TrigMode, 1);
    EXPECT_EQ(scope.TrigSlope, 0);
    EXPECT_EQ(scope.TrigLvl, 45);
    EXPECT_EQ(scope.TrigSrc, 0);
    EXPECT_EQ(scope.TrigPos, 50);
    EXPECT_EQ(scope.BufToggle, 0);
    EXPECT_EQ(scope.RunState, Disconnected);
    EXPECT_EQ(scope.Flags, 0);
    EXPECT_EQ(scope.Ch1Vcursor1, -50);
    EXPECT_EQ(scope.Ch1Vcursor2, 50);
    EXPECT_EQ(scope.Ch2Vcursor1, -50);
    EXPECT_EQ(scope.Ch2Vcursor2, 50);
    EXPECT_EQ(scope.DeviceModel, 0);
    EXPECT_EQ(scope.ModelName, "N/A");
    EXPECT_EQ(scope.MakerName, "Ordel Tech Ltd.");
    EXPECT_EQ(scope.Title, "");
    EXPECT_EQ(scope.TimeText, "");
    EXPECT_EQ(scope.DateText, "");
}

TEST(OscilloscopeConstruction, HPosIsComputedInSixteenBits) {
    Oscilloscope small(600);  // 300 - 330 wraps
    // HPos = 300 - 330 = -30, stored modulo 65536 as 65506.
    EXPECT_EQ(small.HPos, 65506);
    // 65506 + 100 = 65606 narrows to int16 as 70, so the cursor is derived from the wrapped HPos
    // rather than from -30.
    EXPECT_EQ(small.CursorT1, static_cast<int16_t>(65506 + 100));
}

// One clamped setting: how to set it and read it back.
struct Setting {
    std::string name;
    // Returns what the setter reports as stored, so a test can compare it with what the getter
    // reads back.
    std::function<int(Oscilloscope&, int16_t)> set;
    std::function<int(const Oscilloscope&)> get;
};

// Builds five entries per channel, named with suffix 1 or 2, plus seven global ones. Channel
// lambdas capture ch by value, so each entry stays bound to its own channel.
std::vector<Setting> ClampedSettings() {
    std::vector<Setting> settings;
    for (int ch : {1, 2}) {
        const std::string n = std::to_string(ch);
        settings.push_back({"Vsen" + n,
                            [ch](Oscilloscope& s, int16_t v) { return s.SetVsen(ch, v); },
                            [ch](const Oscilloscope& s) { return s.GetVsen(ch); }});
        settings.push_back({"Cpl" + n, [ch](Oscilloscope& s, int16_t v) { return s.SetCpl(ch, v); },
                            [ch](const Oscilloscope& s) { return s.GetCpl(ch); }});
        settings.push_back({"Vpos" + n,
                            [ch](Oscilloscope& s, int16_t v) { return s.SetVpos(ch, v); },
                            [ch](const Oscilloscope& s) { return s.GetVpos(ch); }});
        // Ref has no getter here, so the read side looks at the channel record directly; ch - 1
        // turns the 1-based channel number into an array index.
        settings.push_back({"Ref" + n, [ch](Oscilloscope& s, int16_t v) { return s.SetRef(ch, v); },
                            [ch](const Oscilloscope& s) { return s.Ch[ch - 1].Ref; }});
        settings.push_back({"VposOfs" + n,
                            [ch](Oscilloscope& s, int16_t v) { return s.SetVposOfs(ch, v); },
                            [ch](const Oscilloscope& s) { return s.GetVposOfs(ch); }});
    }
    settings.push_back({"Timebase", [](Oscilloscope& s, int16_t v) { return s.SetTimebase(v); },
                        [](const Oscilloscope& s) { return s.GetTimebase(); }});
    settings.push_back({"TrigMode", [](Oscilloscope& s, int16_t v) { return s.SetTrigMode(v); },
                        [](const Oscilloscope& s) { return s.GetTrigMode(); }});
    settings.push_back({"TrigSlope", [](Oscilloscope& s, int16_t v) { return s.SetTrigSlope(v); },
                        [](const Oscilloscope& s) { return s.GetTrigSlope(); }});
    settings.push_back({"TrigSrc", [](Oscilloscope& s, int16_t v) { return s.SetTrigSrc(v); },
                        [](const Oscilloscope& s) { return s.GetTrigSrc(); }});
    settings.push_back({"TrigPos", [](Oscilloscope& s, int16_t v) { return s.SetTrigPos(v); },
                        [](const Oscilloscope& s) { return s.GetTrigPos(); }});
    settings.push_back({"TrigLvl", [](Oscilloscope& s, int16_t v) { return s.SetTrigLvl(v); },
                        [](const Oscilloscope& s) { return s.GetTrigLvl(); }});
    settings.push_back({"TrigSen", [](Oscilloscope& s, int16_t v) { return s.SetTrigSen(v); },
                        [](const Oscilloscope& s) { return s.GetTrigSen(); }});
    return settings;
}

// Throws std::invalid_argument on an unknown name, so a misspelt case name fails the test instead
// of being skipped.
const Setting& Find(const std::vector<Setting>& settings, const std::string& name) {
    for (const Setting& s : settings)
        if (s.name == name) return s;
    throw std::invalid_argument(name);
}

TEST_F(OscilloscopeTest, SettersClampToTheDefaultLimitsWithSignedComparisons) {
    struct Case {
        std::string setting;
        int16_t value;
        int16_t stored;
    };
    // Each case gives a raw value and the value that must be stored, covering below, above and
    // inside the default range. For example, TrigSen -32768 becomes the minimum 2 and 32767 the
    // maximum 40, and Vsen2 -1 becomes 5, which shows the comparisons are signed.
    const Case cases[] = {
        {"Vsen1", 20, 13},     {"Vsen2", 1, 5},         {"Vsen1", 7, 7},
        {"Vsen2", -1, 5},      {"Cpl1", 3, 2},          {"Cpl2", -4, 0},
        {"Cpl1", 1, 1},        {"Vpos1", 300, 256},     {"Vpos2", -300, -256},
        {"Vpos1", -17, -17},   {"Ref1", -1, 0},         {"Ref2", 766, 765},
        {"Ref1", 400, 400},    {"VposOfs1", 257, 256},  {"VposOfs2", -257, -256},
        {"VposOfs2", -3, -3},  {"Timebase", 2, 3},      {"Timebase", 33, 32},
        {"Timebase", -1, 3},   {"Timebase", 30, 30},    {"TrigMode", 3, 2},
        {"TrigMode", -1, 0},   {"TrigSlope", 2, 1},     {"TrigSlope", -2, 0},
        {"TrigSrc", 2, 1},     {"TrigSrc", -1, 0},      {"TrigPos", 101, 100},
        {"TrigPos", -1, 0},    {"TrigPos", 37, 37},     {"TrigLvl", -400, -384},
        {"TrigLvl", 385, 384}, {"TrigLvl", -100, -100}, {"TrigSen", 1, 2},
        {"TrigSen", 41, 40},   {"TrigSen", -32768, 2},  {"TrigSen", 32767, 40},
    };
    const std::vector<Setting> settings = ClampedSettings();
    for (const Case& c : cases) {
        // All cases share one assertion site, so the trace labels any failure with its setting and
        // value.
        SCOPED_TRACE(c.setting + " <- " + std::to_string(c.value));
        const Setting& setting = Find(settings, c.setting);
        // The setter's return and the getter's value must both equal the clamped result, so a
        // setter that reports one value and stores another fails.
        EXPECT_EQ(setting.set(scope, c.value), c.stored);
        EXPECT_EQ(setting.get(scope), c.stored);
    }
}

// A device that leaves a pair with its minimum above its maximum: the test made last wins, which
// is the minimum for Vsen and Cpl (maximum tested first) and the maximum for all others.
TEST_F(OscilloscopeTest, InvertedLimitPairEndsAtTheTestMadeLast) {
    struct Inversion {
        std::string setting;
        Relaxed<int16_t>* min;
        Relaxed<int16_t>* max;
        int16_t expected;
    };
    auto& s = scope;
    // Vsen1 and Vsen2 share VsenMin and VsenMax, so both channels see the same inversion.
    const Inversion inversions[] = {
        {"Vsen1", &s.VsenMin, &s.VsenMax, 14},
        {"Vsen2", &s.VsenMin, &s.VsenMax, 14},
        {"Cpl1", &s.CplMin, &s.CplMax, 14},
        {"Vpos1", &s.VposMin, &s.VposMax, 13},
        {"Ref2", &s.RefMin, &s.RefMax, 13},
        {"VposOfs1", &s.VposOfsMin, &s.VposOfsMax, 13},
        {"Timebase", &s.TimebaseMin, &s.TimebaseMax, 13},
        {"TrigMode", &s.TrigModeMin, &s.TrigModeMax, 13},
        {"TrigSlope", &s.TrigSlopeMin, &s.TrigSlopeMax, 13},
        {"TrigSrc", &s.TrigSrcMin, &s.TrigSrcMax, 13},
        {"TrigPos", &s.TrigPosMin, &s.TrigPosMax, 13},
        {"TrigLvl", &s.TrigLvlMin, &s.TrigLvlMax, 13},
        {"TrigSen", &s.TrigSenMin, &s.TrigSenMax, 13},
    };
    const std::vector<Setting> settings = ClampedSettings();
    for (const Inversion& inversion : inversions) {
        *inversion.min = 14;
        *inversion.max = 13;
        const Setting& setting = Find(settings, inversion.setting);
        for (int16_t value : {-500, 0, 13, 14, 500}) {
            SCOPED_TRACE(inversion.setting + " <- " + std::to_string(value));
            EXPECT_EQ(setting.set(scope, value), inversion.expected);
        }
        // Restores the default limits before the next entry, so only one pair is inverted at a
        // time.
        scope.ResetLimits();
    }
}

TEST_F(OscilloscopeTest, BadChannelNumberGivesMinusOneAndChangesNothing) {
    const std::vector<Setting> settings = ClampedSettings();
    // 0, 3 and -1 lie outside the channel numbers 1 and 2, and every channel-taking accessor must
    // report -1 or nullptr for them.
    for (int bad : {0, 3, -1}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(scope.SetVsen(bad, 7), -1);
        EXPECT_EQ(scope.GetVsen(bad), -1);
        EXPECT_EQ(scope.SetCpl(bad, 1), -1);
        EXPECT_EQ(scope.GetCpl(bad), -1);
        EXPECT_EQ(scope.SetVpos(bad, 10), -1);
        EXPECT_EQ(scope.GetVpos(bad), -1);
        EXPECT_EQ(scope.SetRef(bad, 10), -1);
        EXPECT_EQ(scope.SetVposOfs(bad, 10), -1);
        EXPECT_EQ(scope.GetVposOfs(bad), -1);
        EXPECT_EQ(scope.Channel(bad), nullptr);
        EXPECT_EQ(scope.ReadableBuf(bad), nullptr);
        EXPECT_EQ(scope.WritableBuf(bad), nullptr);
    }
    // An untouched instance supplies the construction values, which shows the rejected calls wrote
    // nothing to either channel.
    Oscilloscope fresh(LiveBufferCapacity);
    for (int ch = 0; ch < 2; ++ch) {
        EXPECT_EQ(scope.Ch[ch].Vsen, fresh.Ch[ch].Vsen);
        EXPECT_EQ(scope.Ch[ch].Cpl, fresh.Ch[ch].Cpl);
        EXPECT_EQ(scope.Ch[ch].Vpos, fresh.Ch[ch].Vpos);
        EXPECT_EQ(scope.Ch[ch].Ref, fresh.Ch[ch].Ref);
        EXPECT_EQ(scope.Ch[ch].VposOfs, fresh.Ch[ch].VposOfs);
    }
}

TEST_F(OscilloscopeTest, RecordLengthClampsUnsigned) {
    // Default limits are 720..24000. 0xFFFFFFFF ends at the maximum, which shows an unsigned
    // comparison: read as signed it would be -1 and land on the minimum.
    EXPECT_EQ(scope.SetRecLen(100), 720u);
    EXPECT_EQ(scope.SetRecLen(30000), 24000u);
    EXPECT_EQ(scope.SetRecLen(0xFFFFFFFFu), 24000u);
    EXPECT_EQ(scope.SetRecLen(750), 750u);
    EXPECT_EQ(scope.GetRecLen(), 750u);
}

// A device may allow a record longer than the buffers hold; the record length stays within them.
TEST_F(OscilloscopeTest, RecordLengthNeverExceedsTheBuffers) {
    // Raised above what the buffers will hold, so that the buffer room, not the limit, is what
    // caps the length.
    scope.RecLenMax = 60000;
    EXPECT_EQ(scope.SetRecLen(30000), 30000u);  // no buffers yet: nothing to overrun
    ASSERT_TRUE(scope.AllocateBuffers(LiveBufferCapacity, true));
    EXPECT_EQ(scope.RecLen, 25000u);  // cut when the buffers arrive
    EXPECT_EQ(scope.SetRecLen(30000), 25000u);
    EXPECT_EQ(scope.SetRecLen(24999), 24999u);
    // With the minimum above the room, the result is still the room of 25000, not the minimum.
    scope.RecLenMin = 40000;  // even a minimum above the room
    EXPECT_EQ(scope.SetRecLen(100), 25000u);
    EXPECT_EQ(scope.UsableRecLen(), 25000u);

    // UsableRecLen caps whatever RecLen holds at the buffer room, even when RecLen was set without
    // SetRecLen.
    scope.RecLen = 50000;  // written directly, as a file or a device might
    EXPECT_EQ(scope.UsableRecLen(), 25000u);
}

TEST_F(OscilloscopeTest, UsableRecLenIsZeroWithoutBuffers) {
    EXPECT_EQ(scope.UsableRecLen(), 0u);
}

TEST_F(OscilloscopeTest, HPosKeepsThePlotInsideTheRecord) {
    struct Case {
        uint32_t recLen;
        int32_t value;
        uint16_t stored;
    };
    // The upper bound is RecLen minus 661, and 0 when RecLen is 661 or less. So 750 gives 89, 662
    // gives 1, 24000 gives 23339 and 720 allows up to 59. The int32 input is clamped before it is
    // stored as uint16, so -70000 gives 0.
    const Case cases[] = {
        {750, -5, 0},          {750, 500, 89},        {750, 89, 89},      {750, 88, 88},
        {661, 100, 0},         {720, 0, 0},           {662, 1, 1},        {662, 2, 1},
        {24000, 30000, 23339}, {24000, 12170, 12170}, {24000, -70000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.recLen) + ", " + std::to_string(c.value));
        scope.RecLen = c.recLen;
        EXPECT_EQ(scope.SetHPos(c.value), c.stored);
        EXPECT_EQ(scope.GetHPos(), c.stored);
    }
    scope.RecLen = 500;
    // 500 is below 661, so every value collapses to 0.
    for (int32_t value : {0, 5, 400, 70000}) EXPECT_EQ(scope.SetHPos(value), 0);
}

TEST_F(OscilloscopeTest, TimeCursorsStayOnTheRecordWhateverHPos) {
    struct Case {
        uint32_t recLen;
        int16_t value;
        int16_t stored;
    };
    // Cursors clamp to 0..RecLen-1: 800 gives 749 at RecLen 750, 32767 gives 23999 at 24000, and
    // an empty record gives 0.
    const Case cases[] = {
        {750, 800, 749}, {750, -3, 0},    {750, 750, 749},       {750, 749, 749},
        {750, 0, 0},     {750, 300, 300}, {24000, 32767, 23999}, {0, 5, 0},
    };
    // HPos is fixed at 89 to show the cursor range does not shift with it.
    scope.HPos = 89;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.recLen) + ", " + std::to_string(c.value));
        scope.RecLen = c.recLen;
        EXPECT_EQ(scope.SetCursorT1(c.value), c.stored);
        EXPECT_EQ(scope.CursorT1, c.stored);
        EXPECT_EQ(scope.SetCursorT2(c.value), c.stored);
        EXPECT_EQ(scope.CursorT2, c.stored);
    }
}

TEST_F(OscilloscopeTest, VoltageCursorsClampAndStoreOnlyForAValidChannel) {
    // Channels 5 and 0 are invalid. The value is still clamped to -256..256 and returned, but none
    // of the four stored cursors moves from its construction value.
    EXPECT_EQ(scope.SetVcursor1(5, 300), 256);
    EXPECT_EQ(scope.SetVcursor2(0, -300), -256);
    EXPECT_EQ(scope.Ch1Vcursor1, -50);
    EXPECT_EQ(scope.Ch1Vcursor2, 50);
    EXPECT_EQ(scope.Ch2Vcursor1, -50);
    EXPECT_EQ(scope.Ch2Vcursor2, 50);

    // For channels 1 and 2, Vcursor1 and Vcursor2 each write their own field.
    EXPECT_EQ(scope.SetVcursor1(1, 300), 256);
    EXPECT_EQ(scope.SetVcursor2(1, -20), -20);
    EXPECT_EQ(scope.SetVcursor1(2, -257), -256);
    EXPECT_EQ(scope.SetVcursor2(2, 70), 70);
    EXPECT_EQ(scope.Ch1Vcursor1, 256);
    EXPECT_EQ(scope.Ch1Vcursor2, -20);
    EXPECT_EQ(scope.Ch2Vcursor1, -256);
    EXPECT_EQ(scope.Ch2Vcursor2, 70);
}

// Limits a device widens past the scale tables never let a setter store an index without a row.
TEST_F(OscilloscopeTest, TableIndicesStayInsideTheTablesWhateverTheLimits) {
    struct Case {
        int16_t min, max, value, vsen, timebase;
    };
    // With the limits widened, Vsen never exceeds 16 and Timebase never exceeds 37, and neither
    // drops below 0. In the 20..25 case Vsen still gives 16, so the table bound wins over a device
    // minimum above it.
    const Case cases[] = {
        {0, 40, 30, 16, 30}, {0, 40, -3, 0, 0},     {20, 25, 22, 16, 22},
        {-5, 100, -5, 0, 0}, {-5, 100, 99, 16, 37}, {0, 100, 37, 16, 37},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max) + " <- " +
                     std::to_string(c.value));
        // Both settings get the same limits in each case, so one value probes both tables.
        scope.VsenMin = scope.TimebaseMin = c.min;
        scope.VsenMax = scope.TimebaseMax = c.max;
        EXPECT_EQ(scope.SetVsen(1, c.value), c.vsen);
        EXPECT_EQ(scope.SetTimebase(c.value), c.timebase);
    }
}

// Counts calls to EnableChannelGroups made through the WindowPort interface.
class EnableRecorder : public WindowPort {
public:
    MOCK_METHOD(void, EnableChannelGroups, (), (override));
};

TEST_F(OscilloscopeTest, ResetLimitsRestoresLimitsAndCapabilitiesButNotSettings) {
    // Settings, capabilities and limits are all changed first; only the settings should survive
    // the reset.
    scope.SetTimebase(30);
    scope.SetVsen(2, 12);
    scope.DeviceModel = 4;
    scope.ChnNum = 1;
    scope.ChnCfg = 1;
    scope.Ch1VsenEnabled = scope.Ch1CplEnabled = scope.Ch2VsenEnabled = 0;
    scope.Ch2CplEnabled = scope.TrigSrcEnabled = 0;
    scope.VsenMax = 16;
    scope.TimebaseMin = 0;
    scope.RecLenMax = 60000;
    scope.TrigLvlMin = 0;

    EnableRecorder window;
    scope.Window = &window;
    // ResetLimits must notify the attached window exactly once, and GoogleMock checks the count
    // when window is destroyed.
    EXPECT_CALL(window, EnableChannelGroups()).Times(1);
    scope.ResetLimits();

    EXPECT_EQ(scope.Timebase, 30);
    EXPECT_EQ(scope.Ch[1].Vsen, 12);
    EXPECT_EQ(scope.DeviceModel, 0);
    EXPECT_EQ(scope.ChnNum, 2);
    EXPECT_EQ(scope.ChnCfg, 3);
    for (uint8_t enabled : {scope.Ch1VsenEnabled, scope.Ch1CplEnabled, scope.Ch2VsenEnabled,
                            scope.Ch2CplEnabled, scope.TrigSrcEnabled})
        EXPECT_EQ(enabled, 1);

    // A fresh instance supplies the default limit values to compare against.
    Oscilloscope fresh(LiveBufferCapacity);
    EXPECT_EQ(scope.VsenMax, 13);
    EXPECT_EQ(scope.TimebaseMin, 3);
    EXPECT_EQ(scope.RecLenMax, 24000u);
    EXPECT_EQ(scope.TrigLvlMin, -384);
    // Pointers to members let one loop compare every Relaxed<int16_t> limit pair with the fresh
    // instance; the record length limits are checked on their own as unsigned values.
    const Relaxed<int16_t> Oscilloscope::*pairs[] = {
        &Oscilloscope::VsenMax,      &Oscilloscope::VsenMin,      &Oscilloscope::VposOfsMax,
        &Oscilloscope::VposOfsMin,   &Oscilloscope::CplMax,       &Oscilloscope::CplMin,
        &Oscilloscope::VposMax,      &Oscilloscope::VposMin,      &Oscilloscope::TimebaseMax,
        &Oscilloscope::TimebaseMin,  &Oscilloscope::TrigModeMax,  &Oscilloscope::TrigModeMin,
        &Oscilloscope::TrigSlopeMax, &Oscilloscope::TrigSlopeMin, &Oscilloscope::TrigSrcMax,
        &Oscilloscope::TrigSrcMin,   &Oscilloscope::TrigLvlMax,   &Oscilloscope::TrigLvlMin,
        &Oscilloscope::TrigPosMax,   &Oscilloscope::TrigPosMin,   &Oscilloscope::TrigSenMax,
        &Oscilloscope::TrigSenMin,   &Oscilloscope::RefMax,       &Oscilloscope::RefMin,
    };
    for (auto pair : pairs) EXPECT_EQ(scope.*pair, fresh.*pair);
    EXPECT_EQ(scope.RecLenMin, 720u);
}

TEST_F(OscilloscopeTest, DefaultLimits) {
    struct Pair {
        int min, max, expectedMin, expectedMax;
    };
    // Each pair is copied into int so the unsigned record length limits can share the table with
    // the int16 ones.
    const Pair pairs[] = {
        {scope.VsenMin, scope.VsenMax, 5, 13},
        {scope.VposOfsMin, scope.VposOfsMax, -256, 256},
        {scope.CplMin, scope.CplMax, 0, 2},
        {scope.VposMin, scope.VposMax, -256, 256},
        {scope.TimebaseMin, scope.TimebaseMax, 3, 32},
        {scope.TrigModeMin, scope.TrigModeMax, 0, 2},
        {scope.TrigSlopeMin, scope.TrigSlopeMax, 0, 1},
        {scope.TrigSrcMin, scope.TrigSrcMax, 0, 1},
        {scope.TrigLvlMin, scope.TrigLvlMax, -384, 384},
        {scope.TrigPosMin, scope.TrigPosMax, 0, 100},
        {scope.TrigSenMin, scope.TrigSenMax, 2, 40},
        {scope.RefMin, scope.RefMax, 0, 765},
        {static_cast<int>(scope.RecLenMin), static_cast<int>(scope.RecLenMax), 720, 24000},
    };
    for (const Pair& p : pairs) {
        EXPECT_EQ(p.min, p.expectedMin);
        EXPECT_EQ(p.max, p.expectedMax);
    }
}

TEST_F(OscilloscopeTest, BuffersAreZeroedOwnedAndReplaced) {
    // Passing true gives all three buffers per channel, zero-filled, and sets both BufRoom and
    // RecLen to the requested size.
    ASSERT_TRUE(scope.AllocateBuffers(1000, true));
    EXPECT_EQ(scope.RecLen, 1000u);
    for (const ChannelState& channel : scope.Ch) {
        ASSERT_NE(channel.BufA, nullptr);
        ASSERT_NE(channel.BufB, nullptr);
        ASSERT_NE(channel.DispBuf, nullptr);
        EXPECT_EQ(channel.BufRoom, 1000u);
        for (uint32_t i = 0; i < 1000; ++i) {
            EXPECT_EQ(channel.BufA[i], 0);
            EXPECT_EQ(channel.BufB[i], 0);
            EXPECT_EQ(channel.DispBuf[i], 0);
        }
    }
    // A recall's shape: BufA and DispBuf only, the old buffers freed (the leak checker watches).
    ASSERT_TRUE(scope.AllocateBuffers(751, false));
    // Passing false leaves BufB null, while BufA and DispBuf take the new size of 751 and RecLen
    // follows it.
    for (const ChannelState& channel : scope.Ch) {
        EXPECT_NE(channel.BufA, nullptr);
        EXPECT_EQ(channel.BufB, nullptr);
        EXPECT_NE(channel.DispBuf, nullptr);
        EXPECT_EQ(channel.BufRoom, 751u);
    }
    EXPECT_EQ(scope.RecLen, 751u);
}

TEST_F(OscilloscopeTest, ReadersTakeBufAWhenBufToggleIsSet) {
    ASSERT_TRUE(scope.AllocateBuffers(720, true));
    // Any nonzero BufToggle, including -1 and 2, makes readers get BufA and writers get BufB; zero
    // swaps them, so the two never receive the same buffer.
    for (int16_t toggle : {0, 1, -1, 2}) {
        scope.BufToggle = toggle;
        for (int ch : {1, 2}) {
            const ChannelState& channel = scope.Ch[ch - 1];
            EXPECT_EQ(scope.ReadableBuf(ch), toggle ? channel.BufA : channel.BufB);
            EXPECT_EQ(scope.WritableBuf(ch), toggle ? channel.BufB : channel.BufA);
        }
    }
}

}  // namespace
