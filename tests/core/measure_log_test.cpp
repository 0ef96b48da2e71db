/*
 * Tests the measurement log and the running statistics. MeasureLog writes a CSV header, then one
 * line per Write, with the time, seconds since start, record number, and each chosen measurement
 * for both channels. Empty fields stand where no value exists, with optional math columns last.
 * MeasureStatistics keeps count, min, max, mean and deviation per channel and measurement,
 * restarting when settings change. Its Take counts each record's picture once and drops pictures
 * taken before a Reset time.
 */
#include "measure/MeasureLog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <locale>
#include <string>
#include <vector>

#include "measure/MeasureStatistics.h"
#include "support/DecimalCommaLocale.h"
#include "support/FileFixtures.h"

namespace {

// A locale that writes numbers with a decimal comma, as many users' locales do.
struct DecimalComma : std::numpunct<char> {
    // A comma as decimal point and a dot grouping every three digits, so any locale-dependent
    // number formatting in the log would show up as "1.234,5".
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

// Only channel 1 gets values, so channel 2's columns stay empty.
ScopeMeasurements OneChannel(double frequency, double vpp) {
    ChannelMeasurements ch1;
    ch1.Values[static_cast<std::size_t>(Measurement::Frequency)] = frequency;
    ch1.Values[static_cast<std::size_t>(Measurement::PeakToPeak)] = vpp;
    ScopeMeasurements measured;
    measured.Channels[0] = ch1;
    return measured;
}

TEST(MeasureLog, OneFlushedLineOfPlainNumbersPerRecordInAnyLocale) {
    TempFolder locales;
    const std::string noDecimalCommaInC = UseDecimalCommaLocale(locales.Path());
    SCOPED_TRACE(noDecimalCommaInC);  // then the C++ locale alone has the decimal comma
    // The old global locale is kept so it can be put back before the checks, sparing later tests
    // the comma.
    const std::locale before = std::locale::global(std::locale(std::locale(), new DecimalComma));
    TempFolder folder;
    const std::string path = folder.File("log.csv");
    MeasureLog log;
    // The start's milliseconds end in 123, which the time column below adds to.
    const auto start = MeasureLog::Clock::time_point(std::chrono::milliseconds(1765835000123));
    ASSERT_TRUE(log.Start(path, {Measurement::Frequency, Measurement::PeakToPeak}, start));
    ScopeMeasurements first = OneChannel(1234.5, 0.001);
    // Removing the Vpp value leaves an empty CH1_Vpp_V field rather than a zero.
    first.Channels[0]->Values[static_cast<std::size_t>(Measurement::PeakToPeak)].reset();
    ASSERT_TRUE(log.Write(first, 1, start + std::chrono::milliseconds(250)));
    // 61500 ms gives Seconds 61.500, and 20.123 s plus 61.5 s carries into the next minute at
    // 21.623.
    ASSERT_TRUE(log.Write(OneChannel(1e7, 12.25), 2, start + std::chrono::milliseconds(61500)));
    // Each line is in the file before the log stops.
    const std::string text = ReadWholeFile(path);
    log.Stop();
    std::locale::global(before);
    UseClassicLocale();

    const std::vector<std::string> lines = Lines(text);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0],
              "Time,Seconds,Record,CH1_Frequency_Hz,CH1_Vpp_V,CH2_Frequency_Hz,CH2_Vpp_V");
    EXPECT_EQ(lines[1], "2025-12-15T21:43:20.373Z,0.250,1,1234.5,,,");
    // 1e7 is written as plain digits, not in exponent form.
    EXPECT_EQ(lines[2], "2025-12-15T21:44:21.623Z,61.500,2,10000000,12.25,,");
    EXPECT_EQ(text.back(), '\n');  // the last line ended too
}

TEST(MeasureLog, ColumnNamesCarryChannelKeyAndUnit) {
    EXPECT_EQ(LogColumnName(1, Measurement::Frequency), "CH1_Frequency_Hz");
    EXPECT_EQ(LogColumnName(2, Measurement::Overshoot), "CH2_Overshoot_pct");
    EXPECT_EQ(LogColumnName(1, Measurement::RiseTime), "CH1_RiseTime_s");
    EXPECT_EQ(LogColumnName(2, Measurement::EdgeCount), "CH2_Edges");
    EXPECT_EQ(LogColumnName(1, Measurement::ThdPlusNoise), "CH1_THDN_dB");
    EXPECT_EQ(LogColumnName(2, Measurement::FitEnob), "CH2_FitENOB_bits");
    EXPECT_EQ(LogColumnName(1, Measurement::FundamentalRms), "CH1_FundamentalRms_V");
}

TEST(MeasureLog, TheMathChannelsColumnsComeLastAndAProductsVoltsAreSquared) {
    // Only volt-based columns take the squared unit for a product; frequency keeps Hz.
    EXPECT_EQ(MathLogColumnName(Measurement::PeakToPeak, false), "MATH_Vpp_V");
    EXPECT_EQ(MathLogColumnName(Measurement::PeakToPeak, true), "MATH_Vpp_V2");
    EXPECT_EQ(MathLogColumnName(Measurement::Frequency, true), "MATH_Frequency_Hz");

    TempFolder folder;
    const std::string path = folder.File("log.csv");
    MeasureLog log;
    const auto start = MeasureLog::Clock::time_point(std::chrono::milliseconds(1765835000123));
    // The true in MathColumns gives the math Vpp column the squared unit, as at 717.
    ASSERT_TRUE(log.Start(path, {Measurement::Frequency, Measurement::PeakToPeak}, start,
                          MeasureLog::MathColumns{true}));
    const ScopeMeasurements math = OneChannel(500, 0.25);
    // The math channel's values come as the fourth argument; leaving it out, as at 728, leaves
    // both math fields empty.
    ASSERT_TRUE(log.Write(OneChannel(1000, 2), 1, start, math.Channels[0]));
    ASSERT_TRUE(log.Write(OneChannel(1000, 2), 2, start));  // the math channel had no value
    const std::vector<std::string> lines = Lines(ReadWholeFile(path));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0],
              "Time,Seconds,Record,CH1_Frequency_Hz,CH1_Vpp_V,CH2_Frequency_Hz,CH2_Vpp_V,"
              "MATH_Frequency_Hz,MATH_Vpp_V2");
    EXPECT_EQ(lines[1], "2025-12-15T21:43:20.123Z,0.000,1,1000,2,,,500,0.25");
    EXPECT_EQ(lines[2], "2025-12-15T21:43:20.123Z,0.000,2,1000,2,,,,");
}

TEST(MeasureLog, AFileThatCannotBeMadeStartsNoLog) {
    MeasureLog log;
    // The folder does not exist, so Start fails, the log stays inactive and Write is refused.
    EXPECT_FALSE(log.Start("/nonexistent-folder/log.csv", {Measurement::Max}, {}));
    EXPECT_FALSE(log.Active());
    EXPECT_FALSE(log.Write(OneChannel(1, 1), 1, {}));
}

TEST(MeasureStatistics, MinMaxMeanDeviationAndCountRestartWithTheSettings) {
    MeasureSettings settings;
    settings.Timebase = 21;
    MeasureStatistics statistics;
    for (const double f : {100.0, 300.0, 200.0}) statistics.Add(settings, OneChannel(f, 1));
    const RunningStatistics& frequency = statistics.Of(1, Measurement::Frequency);
    EXPECT_EQ(frequency.Count, 3u);
    EXPECT_EQ(frequency.Min, 100);
    EXPECT_EQ(frequency.Max, 300);
    EXPECT_DOUBLE_EQ(frequency.Mean, 200);
    // Deviations from 200 are -100, 100 and 0, so the variance is 20000 / 3, divided by the count
    // and not by count - 1.
    EXPECT_DOUBLE_EQ(*frequency.StdDev(), std::sqrt(20000.0 / 3));
    EXPECT_EQ(statistics.Of(2, Measurement::Frequency).Count, 0u);  // channel 2 was hidden
    EXPECT_EQ(statistics.Of(1, Measurement::Period).Count, 0u);     // never had a value

    settings.Vsen[0] = 9;
    // Changing channel 1's volts/div restarts the statistics, so 50 is the only value; the
    // reference taken earlier still sees the restart.
    statistics.Add(settings, OneChannel(50, 1));
    EXPECT_EQ(frequency.Count, 1u);
    EXPECT_EQ(frequency.Min, 50);
    statistics.Reset();
    EXPECT_EQ(frequency.Count, 0u);
    // With no values there is no deviation.
    EXPECT_FALSE(frequency.StdDev());
}

// Each record counts once; a redraw counts only where no records come, and nothing that was
// taken before a Reset counts after it.
TEST(MeasureStatistics, PicturesAddEachRecordOnceAndNothingFromBeforeAReset) {
    const MeasuredPicture::Clock::time_point start{std::chrono::seconds(100)};
    // Each picture's frequency is 1000 plus its second, so the mean shows which picture was
    // counted.
    const auto picture = [&](int16_t runState, int16_t vsen, bool newRecord, int second) {
        MeasuredPicture shown;
        shown.Settings.RunState = runState;
        shown.Settings.Vsen[0] = vsen;
        shown.Values = OneChannel(1000 + second, 1);
        shown.NewRecord = newRecord;
        shown.TakenAt = start + std::chrono::seconds(second);
        return shown;
    };
    MeasureStatistics statistics;
    const RunningStatistics& frequency = statistics.Of(1, Measurement::Frequency);

    // Running: the redraw after a volts/div change shows the record taken before it.
    statistics.Take(picture(Running, 6, true, 1));
    statistics.Take(picture(Running, 6, false, 2));
    EXPECT_EQ(frequency.Count, 1u);
    statistics.Take(picture(Running, 7, false, 3));
    EXPECT_EQ(frequency.Count, 1u);
    EXPECT_EQ(frequency.Mean, 1001);
    // The first new record under the new volts/div restarts the statistics, so only second 4
    // counts.
    statistics.Take(picture(Running, 7, true, 4));
    EXPECT_EQ(frequency.Count, 1u);
    EXPECT_EQ(frequency.Mean, 1004);

    // Records and redraws taken before a Reset and measured after it are left out.
    statistics.Reset(start + std::chrono::seconds(6));
    statistics.Take(picture(Running, 7, true, 5));
    statistics.Take(picture(Stopped, 7, false, 5));
    EXPECT_EQ(frequency.Count, 0u);
    statistics.Take(picture(Running, 7, true, 6));
    EXPECT_EQ(frequency.Count, 1u);

    // Stopped: the record on screen counts once, with the first picture of new settings.
    statistics.Take(picture(Stopped, 7, false, 7));
    statistics.Take(picture(Stopped, 7, false, 8));
    EXPECT_EQ(frequency.Count, 1u);
    EXPECT_EQ(frequency.Mean, 1007);
}

}  // namespace
