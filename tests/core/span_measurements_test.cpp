/*
 * Checks which samples a screen span covers, and that measurements over a sample range read each
 * channel and the math trace through the record's own channel settings.
 */
#include "viewer/SpanMeasurements.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int Vsen1V = 7;

TEST(SpanMeasurementsTest, TheSamplesInViewRunFromTheFirstColumnToTheLast) {
    struct Case {
        TimeWindow span;
        int columns;
        size_t length;
        SampleRange range;
    };
    // Each expected range runs from FirstSample rounded down to FirstSample + columns ×
    // SamplesPerColumn rounded up, cut at the length: 100.5 + 50 × 2 ends at 200.5, so samples 100
    // through 201 give 102.
    for (const Case& c :
         {Case{{100, 2}, 50, 1000, {100, 101}}, Case{{100.5, 2}, 50, 1000, {100, 102}},
          Case{{0, 25}, 40, 1001, {0, 1001}},
          Case{{900, 10}, 40, 1000, {900, 100}},  // past the end
          Case{{10.2, 0.05}, 10, 1000, {10, 2}},  // inside one sample
          Case{{0, 1}, 10, 0, {0, 0}}}) {
        SCOPED_TRACE(testing::Message() << c.span.FirstSample << " + " << c.columns << " x "
                                        << c.span.SamplesPerColumn);
        EXPECT_EQ(SamplesInView(c.span, c.columns, c.length), c.range);
    }
}

TEST(SpanMeasurementsTest, ChannelsAndMathAreMeasuredOverTheRangeThroughTheRecordsScale) {
    // CH1 at 1 V/div: 0 V for 100 samples, then 1 V for 100; CH2 kept nothing.
    HistoryRecord record;
    record.Settings.RecLen = 200;
    record.Settings.Channels[0] = {true, int16_t(Vsen1V), 0, 384, 0, 0};
    // Values of 384, the channel's fourth setting, read as 0 V, and the later values of 414 read
    // as 1 V, giving the levels in the comment above.
    record.Samples[0].assign(100, 384);
    record.Samples[0].resize(200, 414);

    const auto whole = MeasureRecord(record, MathOperation::NegateCh1, {0, 200});
    ASSERT_TRUE(whole[0]);
    EXPECT_NEAR(*(*whole[0])[Measurement::Mean], 0.5, 1e-9);
    EXPECT_FALSE(whole[1]);
    const auto late = MeasureRecord(record, MathOperation::NegateCh1, {100, 100});
    EXPECT_NEAR(*(*late[0])[Measurement::Mean], 1, 1e-9);
    ASSERT_TRUE(late[MathIndex]);
    EXPECT_NEAR(*(*late[MathIndex])[Measurement::Mean], -1, 0.01);
    // Without an operation, or with one that needs the missing channel, no math is measured.
    EXPECT_FALSE(MeasureRecord(record, std::nullopt, {0, 200})[MathIndex]);
    EXPECT_FALSE(MeasureRecord(record, MathOperation::Sum, {0, 200})[MathIndex]);
}

}  // namespace
