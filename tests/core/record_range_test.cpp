// The measurements and the averaged spectrum over a range of history records: each record read
// through its own settings (a record at another volts/div reads right beside the others), the
// statistics of the range, the math channel, and the records outside the range left out.

#include "history/RecordRange.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "model/SampleUnits.h"

namespace {

constexpr int16_t Row0p2V = 9;   // "0.2V/DIV"
constexpr int16_t Row2V = 6;     // "2V/DIV"
constexpr int16_t Row10us = 27;  // "10us/DIV"
constexpr uint32_t Length = 1000;
constexpr int Period = 100;  // samples

// Channel 1 a sine of `units` sample units around 384 at `vsen`, channel 2 flat at 0 V.
HistoryRecord SineRecord(int16_t vsen, int units) {
    HistoryRecord record;
    record.Settings.RecLen = Length;
    record.Settings.Timebase = Row10us;
    record.Settings.Channels[0] = {true, vsen, 0, 384, 0, 0};
    record.Settings.Channels[1] = {true, Row0p2V, 0, 384, 0, 0};
    for (uint32_t n = 0; n < Length; ++n)
        record.Samples[0].push_back(
            Sample(384 + std::lround(units * std::sin(2 * std::numbers::pi * n / Period))));
    record.Samples[1].assign(Length, 384);
    return record;
}

// Records 1 and 2: the same 30-unit sine at 0.2 V/div (0.4 V peak to peak) and at 2 V/div (4 V);
// record 3, outside the range asked for, a 60-unit sine at 0.2 V/div.
std::vector<HistoryEntry> ThreeRecords() {
    RecordHistory history;
    EXPECT_TRUE(history.Add(SineRecord(Row0p2V, 30)));
    EXPECT_TRUE(history.Add(SineRecord(Row2V, 30)));
    EXPECT_TRUE(history.Add(SineRecord(Row0p2V, 60)));
    return history.Entries();
}

TEST(RecordRange, ReadsFromAndToOrOneRecord) {
    EXPECT_EQ(RecordRangeOf("2-5"), (RecordRange{2, 5}));
    EXPECT_EQ(RecordRangeOf("7"), (RecordRange{7, 7}));
    EXPECT_EQ(RecordRangeOf("3-3"), (RecordRange{3, 3}));
    for (const char* bad : {"", "5-2", "-3", "3-", "a-b", "1-2-3", "1,2", " 1-2"})
        EXPECT_FALSE(RecordRangeOf(bad)) << bad;
    EXPECT_TRUE((RecordRange{}).Holds(0));
    EXPECT_TRUE((RecordRange{}).Holds(UINT64_MAX));
}

TEST(RecordRange, MeasuresEachRecordThroughItsOwnScaleIntoStatistics) {
    std::vector<uint64_t> seen;
    const RangeMeasurements range =
        MeasureRecords(ThreeRecords(), {1, 2}, {MathOperation::Ch1MinusCh2, {}},
                       [&](const HistoryRecord& record, const ScopeMeasurements& measured,
                           const std::optional<ChannelMeasurements>& math) {
                           seen.push_back(record.Number);
                           EXPECT_TRUE(measured.Channels[0] && measured.Channels[1] && math);
                       });
    EXPECT_EQ(seen, (std::vector<uint64_t>{1, 2}));
    EXPECT_EQ(range.Records, 2u);
    EXPECT_EQ(range.ChannelRecords, (std::array<uint64_t, 2>{2, 2}));
    EXPECT_EQ(range.MathRecords, 2u);

    // 0.4 V and 4 V peak to peak: min, max, mean and the deviation of the two.
    for (const RunningStatistics* vpp :
         {&range.Of(1, Measurement::PeakToPeak),
          &range.Math[static_cast<size_t>(Measurement::PeakToPeak)]}) {
        EXPECT_EQ(vpp->Count, 2u);
        EXPECT_NEAR(vpp->Min, 0.4, 1e-3);
        EXPECT_NEAR(vpp->Max, 4.0, 1e-2);
        EXPECT_NEAR(vpp->Mean, 2.2, 1e-2);
        ASSERT_TRUE(vpp->StdDev());
        EXPECT_NEAR(*vpp->StdDev(), 1.8, 1e-2);
    }
    const double hertz = 1 / (Period * Divisions(SecondsPerDivision(Row10us)));
    const RunningStatistics& frequency = range.Of(1, Measurement::Frequency);
    EXPECT_EQ(frequency.Count, 2u);
    EXPECT_NEAR(frequency.Min, hertz, hertz * 1e-3);
    EXPECT_NEAR(frequency.Max, hertz, hertz * 1e-3);
    // Channel 2 is flat at 0 V in every record.
    EXPECT_NEAR(range.Of(2, Measurement::Max).Max, 0.0, 1e-9);

    EXPECT_EQ(MeasureRecords(ThreeRecords(), {4, 9}, {}).Records, 0u);
    EXPECT_EQ(MeasureRecords(ThreeRecords(), {}, {}).Of(1, Measurement::PeakToPeak).Count, 3u);
}

TEST(RecordRange, AveragesTheSpectraOfTheRangeInPower) {
    const RangeSpectra spectra =
        AverageSpectrum(ThreeRecords(), {1, 2}, {MathOperation::NegateCh1, {}});
    ASSERT_TRUE(spectra.Channels[0] && spectra.Channels[1] && spectra.Math);
    EXPECT_EQ(spectra.Channels[0]->Records, 2);
    // A sine of 0.2 V and one of 2 V: mean squares of 0.02 and 2 V², 1.01 on average.
    const Spectrum& ch1 = spectra.Channels[0]->Power;
    EXPECT_NEAR(BandPower(ch1, 0, int(ch1.power.size()) - 1), 1.01, 0.02);
    const Spectrum& math = spectra.Math->Power;
    EXPECT_NEAR(BandPower(math, 0, int(math.power.size()) - 1), 1.01, 0.02);
    EXPECT_EQ(spectra.Math->FullScaleVolts, 0);
    // The full scale is that of the last record's volts/div: 256 steps of 2 V / 10 each.
    EXPECT_NEAR(spectra.Channels[0]->FullScaleVolts, 256 * 3 * Divisions(VoltsPerDivision(Row2V)),
                1e-9);
    EXPECT_NEAR(BandPower(spectra.Channels[1]->Power, 0, int(ch1.power.size()) - 1), 0, 1e-12);

    EXPECT_FALSE(AverageSpectrum(ThreeRecords(), {4, 9}, {}).Channels[0]);
}

}  // namespace
