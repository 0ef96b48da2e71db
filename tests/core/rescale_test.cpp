#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/Oscilloscope.h"

namespace {

constexpr uint32_t Length = 750;

// A stopped live scope holding a 750-sample record in BufA, with different samples in BufB so a
// read of the wrong pair shows, and an Average per channel that no sample happens to hold.
class RescaleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scope.AllocateBuffers(LiveBufferCapacity, true));
        ASSERT_EQ(scope.SetRecLen(Length), Length);
        for (uint32_t i = 0; i < LiveBufferCapacity; ++i) {
            scope.Ch[0].BufA[i] = static_cast<Sample>(static_cast<int>(i * 37 % 765) - 200);
            scope.Ch[1].BufA[i] = static_cast<Sample>(765 - static_cast<int>(i * 13 % 765));
            scope.Ch[0].BufB[i] = scope.Ch[1].BufB[i] = -9999;
        }
        scope.BufToggle = 1;
        scope.Ch[0].Average = 4001;
        scope.Ch[1].Average = 4002;
        scope.Ch[1].Ref = 100;
        scope.CaptureSnapshot();
    }

    const Sample* Src(int ch) const { return scope.Ch[ch - 1].BufA; }
    const Sample* Shown(int ch) const { return scope.Ch[ch - 1].DispBuf; }

    void FillShown(Sample value) {
        for (ChannelState& channel : scope.Ch)
            std::fill(channel.DispBuf, channel.DispBuf + LiveBufferCapacity, value);
    }

    Oscilloscope scope{LiveBufferCapacity};
};

TEST_F(RescaleTest, SnapshotRecordsTheScalesAndCopiesTheReadablePair) {
    scope.Ch[0].Vsen = 7;
    scope.Ch[1].Vsen = 12;
    scope.Timebase = 20;
    scope.ChnCfg = 0;  // both channels are copied whatever is shown
    for (int16_t toggle : {1, 0}) {
        SCOPED_TRACE(toggle);
        FillShown(1234);
        scope.BufToggle = toggle;
        scope.CaptureSnapshot();
        EXPECT_EQ(scope.Ch[0].VsenCopy, 7);
        EXPECT_EQ(scope.Ch[1].VsenCopy, 12);
        EXPECT_EQ(scope.TBcopy, 20);
        for (int ch : {1, 2}) {
            const Sample* readable = scope.ReadableBuf(ch);
            for (uint32_t i = 0; i < Length; ++i) ASSERT_EQ(Shown(ch)[i], readable[i]) << i;
            EXPECT_EQ(Shown(ch)[Length], 1234);  // nothing past the record
        }
    }
}

TEST(RescaleAtStartUp, SnapshotOfTheDemonstrationTraceShowsItUnchanged) {
    Oscilloscope scope(LiveBufferCapacity);
    ASSERT_TRUE(scope.AllocateBuffers(LiveBufferCapacity, true));
    for (uint32_t i = 0; i < LiveBufferCapacity; ++i) {
        scope.Ch[0].BufA[i] = static_cast<Sample>(384 + i % 90);
        scope.Ch[1].BufA[i] = static_cast<Sample>(384 - i % 60);
    }
    scope.BufToggle = 1;
    scope.CaptureSnapshot();
    for (const ChannelState& channel : scope.Ch)
        for (uint32_t i = 0; i < LiveBufferCapacity; ++i)
            ASSERT_EQ(channel.DispBuf[i], channel.BufA[i]);
}

// Slowing the timebase compresses the record: every step-th sample, the rest filled with Average.
TEST_F(RescaleTest, HorizontalPassTakesEveryStepthSampleAndFillsTheTail) {
    struct Case {
        int16_t captured, current;
        uint32_t shown, step;
    };
    const Case cases[] = {
        {27, 26, 375, 2},  // 10us -> 20us
        {27, 28, 750, 1},  // 10us -> 5us: never stretched
        {27, 27, 750, 1},  // unchanged
        {20, 18, 150, 5},  // 2ms -> 10ms
        {20, 16, 30, 25},  // 2ms -> 50ms: 25 is a whole step
        {31, 25, 7, 100},  // 0.5us -> 50us
        // 50s -> 1min: r = 1.2 in single precision is a hair above 1.2, so 624 and not 625.
        {7, 6, 624, 1},
        {7, 5, 312, 2},  // 50s -> 2min: r = 2.4
        {37, 1, 0, 0},   // 5ns -> 50min: nothing left to show
        // Rows without a physical scale (the placeholder, outside the table): shown as captured.
        {0, 27, 750, 1},
        {27, 0, 750, 1},
        {99, 27, 750, 1},
        {27, 99, 750, 1},
        {-3, 27, 750, 1},
        {27, -3, 750, 1},
    };
    for (int16_t mode : {1, 2}) {
        for (const Case& c : cases) {
            SCOPED_TRACE("mode " + std::to_string(mode) + ": " + std::to_string(c.captured) +
                         " -> " + std::to_string(c.current));
            FillShown(1234);
            scope.TBcopy = c.captured;
            scope.Timebase = c.current;
            scope.Rescale(mode);
            for (int ch : {1, 2}) {
                for (uint32_t i = 0; i < c.shown; ++i)
                    ASSERT_EQ(Shown(ch)[i], Src(ch)[i * c.step]) << "channel " << ch << " at " << i;
                for (uint32_t i = c.shown; i < Length; ++i)
                    ASSERT_EQ(Shown(ch)[i], scope.Ch[ch - 1].Average)
                        << "channel " << ch << " at " << i;
                EXPECT_EQ(Shown(ch)[Length], 1234);
            }
        }
    }
}

// A ratio of 2.5: of 5 captured samples a..e the display gets a and (c + d) / 2.
TEST_F(RescaleTest, TwoAndAHalfTakesTheFirstAndTheMidpointOfEveryFive) {
    // Odd negative sums show truncation toward zero: (-4 + 1) / 2 is -1, not -2.
    scope.Ch[0].BufA[2] = -4;
    scope.Ch[0].BufA[3] = 1;
    scope.Ch[1].BufA[7] = 3;
    scope.Ch[1].BufA[8] = -8;
    const std::pair<int16_t, int16_t> pairs[] = {{20, 19}, {2, 1}, {29, 28}, {11, 10}};
    for (const auto& [captured, current] : pairs) {
        SCOPED_TRACE(std::to_string(captured) + " -> " + std::to_string(current));
        FillShown(1234);
        scope.TBcopy = captured;
        scope.Timebase = current;
        scope.Rescale(2);
        for (int ch : {1, 2}) {
            const Sample* src = Src(ch);
            for (uint32_t k = 0; k < 150; ++k) {
                ASSERT_EQ(Shown(ch)[2 * k], src[5 * k]) << k;
                ASSERT_EQ(Shown(ch)[2 * k + 1], (src[5 * k + 2] + src[5 * k + 3]) / 2) << k;
            }
            for (uint32_t i = 300; i < Length; ++i)
                ASSERT_EQ(Shown(ch)[i], scope.Ch[ch - 1].Average);
            EXPECT_EQ(Shown(ch)[Length], 1234);
        }
        EXPECT_EQ(Shown(1)[1], -1);
        EXPECT_EQ(Shown(2)[3], -2);
    }
}

TEST_F(RescaleTest, TwoAndAHalfWithARecordNotAMultipleOfFive) {
    scope.RecLen = 723;  // 723 / 2.5 = 289.2 -> 289 -> 144 pairs
    scope.TBcopy = 20;
    scope.Timebase = 19;
    scope.Rescale(2);
    EXPECT_EQ(Shown(1)[286], Src(1)[715]);
    EXPECT_EQ(Shown(1)[287], (Src(1)[717] + Src(1)[718]) / 2);
    for (uint32_t i = 288; i < 723; ++i) ASSERT_EQ(Shown(1)[i], scope.Ch[0].Average);
}

// Each sample d becomes trunc((d - Ref) / v) + Ref, v the ratio of the microvolt values.
TEST_F(RescaleTest, VerticalPassScalesAroundTheGroundLevel) {
    struct Case {
        int16_t captured, current;
        int offset;    // sample - Ref before
        int expected;  // sample after, relative to Ref unless saturated
        bool absolute;
    };
    const Case cases[] = {
        {7, 6, 60, 30, false},    // 1V -> 2V
        {7, 6, -31, -15, false},  // truncation toward zero
        {7, 6, 0, 0, false},
        {9, 10, 7, 14, false},   // 0.2V -> 0.1V
        {13, 12, -1, 0, false},  // 10mV -> 20mV
        {9, 9, 123, 123, false},
        // 5V -> 10mV: v is 0.002 in single precision, so one unit becomes 499, not 500.
        {5, 13, 1, 499, false},
        // Far off the plot: held at the end of the 16-bit range instead of wrapping back.
        {5, 13, 100, 32767, true},
        {5, 13, -100, -32768, true},
        // No physical scale (placeholder, empty row, outside the table): left as captured.
        {0, 7, 60, 60, false},
        {7, 0, 60, 60, false},
        {7, 17, 60, 60, false},
        {40, 7, -60, -60, false},
        {-1, 7, 60, 60, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.captured) + " -> " + std::to_string(c.current) + ", " +
                     std::to_string(c.offset));
        for (int ch : {1, 2}) {
            ChannelState& channel = scope.Ch[ch - 1];
            std::fill(channel.BufA, channel.BufA + Length,
                      static_cast<Sample>(channel.Ref + c.offset));
            channel.VsenCopy = c.captured;
            channel.Vsen = c.current;
        }
        scope.Rescale(1);
        for (int ch : {1, 2}) {
            const int16_t ref = scope.Ch[ch - 1].Ref;
            const int expected = c.absolute ? c.expected : ref + c.expected;
            for (uint32_t i = 0; i < Length; ++i)
                ASSERT_EQ(Shown(ch)[i], expected) << ch << ", " << i;
        }
    }
}

TEST_F(RescaleTest, TheFilledTailIsRescaledWithTheRest) {
    scope.Ch[0].Average = static_cast<int16_t>(scope.Ch[0].Ref + 61);
    scope.Ch[0].VsenCopy = 7;
    scope.Ch[0].Vsen = 6;
    scope.TBcopy = 27;
    scope.Timebase = 26;
    scope.Rescale(2);
    const int16_t ref = scope.Ch[0].Ref;
    EXPECT_EQ(Shown(1)[0], (Src(1)[0] - ref) / 2 + ref);
    EXPECT_EQ(Shown(1)[374], (Src(1)[748] - ref) / 2 + ref);
    for (uint32_t i = 375; i < Length; ++i) ASSERT_EQ(Shown(1)[i], ref + 30);
}

// Rescaling always starts from the captured record, so scale changes do not pile up error.
TEST_F(RescaleTest, ReturningToTheCaptureScaleRestoresTheRecord) {
    for (int16_t vsen : {6, 5, 13, 9}) {
        scope.Ch[0].Vsen = scope.Ch[1].Vsen = vsen;
        scope.Rescale(1);
    }
    for (int16_t timebase : {20, 3, 26}) {
        scope.Timebase = timebase;
        scope.Rescale(2);
    }
    scope.Ch[0].Vsen = scope.Ch[0].VsenCopy;
    scope.Ch[1].Vsen = scope.Ch[1].VsenCopy;
    scope.Timebase = scope.TBcopy;
    scope.Rescale(1);
    for (int ch : {1, 2})
        for (uint32_t i = 0; i < Length; ++i) ASSERT_EQ(Shown(ch)[i], Src(ch)[i]);
}

TEST_F(RescaleTest, OtherModesChangeNothing) {
    scope.Timebase = 26;
    scope.Ch[0].Vsen = 6;
    for (int16_t mode : {3, -1, 100, -32768}) {
        FillShown(1234);
        scope.Rescale(mode);
        for (int ch : {1, 2})
            for (uint32_t i = 0; i <= Length; ++i) ASSERT_EQ(Shown(ch)[i], 1234) << mode;
    }
}

// A loaded waveform: BufA and DispBuf only, with room for RecLen + 1 samples.
TEST(RescaleRecall, WithoutTheReadableBufferNothingIsTouched) {
    Oscilloscope recall(LiveBufferCapacity);
    recall.RecLen = Length;
    ASSERT_TRUE(recall.AllocateBuffers(Length + 1, false));
    std::fill(recall.Ch[0].DispBuf, recall.Ch[0].DispBuf + Length + 1, 77);
    recall.BufToggle = 0;  // would name BufB, which a recall lacks
    for (int16_t mode : {0, 1, 2}) recall.Rescale(mode);
    recall.CaptureSnapshot();
    for (uint32_t i = 0; i <= Length; ++i) ASSERT_EQ(recall.Ch[0].DispBuf[i], 77);
}

// A record length written past the room of the buffers (a file or a device may say so) is cut
// to the room; the address sanitizer watches the ends.
TEST(RescaleRecall, RecordLengthBeyondTheRoomIsCutToTheRoom) {
    Oscilloscope recall(LiveBufferCapacity);
    recall.RecLen = Length;
    ASSERT_TRUE(recall.AllocateBuffers(Length + 1, false));
    for (uint32_t i = 0; i <= Length; ++i) recall.Ch[0].BufA[i] = static_cast<Sample>(i);
    recall.BufToggle = 1;
    recall.RecLen = 5000;
    recall.Ch[0].Average = -7;
    recall.Rescale(0);
    for (uint32_t i = 0; i <= Length; ++i)
        ASSERT_EQ(recall.Ch[0].DispBuf[i], static_cast<Sample>(i));

    recall.TBcopy = 27;
    recall.Timebase = 26;
    recall.Rescale(2);
    for (uint32_t i = 0; i < 375; ++i)
        ASSERT_EQ(recall.Ch[0].DispBuf[i], static_cast<Sample>(2 * i));
    EXPECT_EQ(recall.Ch[0].DispBuf[375], -7);  // 751 / 2 = 375.5: 375 shown
    EXPECT_EQ(recall.Ch[0].DispBuf[Length], -7);
}

}  // namespace
