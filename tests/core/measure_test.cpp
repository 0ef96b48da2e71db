/*
 * Checks the channel measurements against records whose answers are known, first by calling
 * MeasureChannel directly on synthetic sample vectors, then through an Oscilloscope whose display
 * buffer is filled and read back by TakeMeasureInput and MeasureScope. The generators build
 * squares, a seeded noisy square, sines and triangles in sample units around Ref, and Scale turns
 * units into volts as (units - Ref) * VoltsPerUnit and sample counts into seconds. Each Case pairs
 * a record with Expected values, where an empty Value means the measurement must have none. The
 * fixture tests change the start of the shown span, the time cursors and the channel configuration
 * between calls, and each call takes its input from the scope afresh.
 */
#include "measure/ChannelMeasure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "app/ReadoutValues.h"
#include "measure/MeasureFormat.h"
#include "measure/MeasureInput.h"
#include "model/Oscilloscope.h"

namespace {

// With Ref between them, Low is -0.84 V and High is 0.96 V, so a square between them has an
// amplitude of 1.8 V.
constexpr int Low = 300, High = 480;  // sample units
constexpr int Ref = 384;
constexpr double VoltsPerUnit = 0.01;
constexpr double SecondsPerSample = 1e-6;
// The fields are the reference level, volts per unit and seconds per sample; a later test gives no
// volts and no seconds, to see which measurements survive without them.
const ChannelScale Scale{Ref, VoltsPerUnit, SecondsPerSample};

// For example Volts(480) = (480 - 384) * 0.01 = 0.96.
double Volts(double units) {
    return (units - Ref) * VoltsPerUnit;
}

// A square of `period` samples, high for the first `high` of each, starting `phase` samples into
// a period.
std::vector<Sample> Square(int count, int period, int high, int phase = 0, int low = Low,
                           int top = High) {
    std::vector<Sample> samples;
    // A sample is high when (i + phase) % period < high; Square(90, 60, 30) is high for 0..29, low
    // for 30..59 and high again for 60..89.
    for (int i = 0; i < count; ++i)
        samples.push_back(Sample((i + phase) % period < high ? top : low));
    return samples;
}

// The number of level changes of a record that has two levels.
double Transitions(const std::vector<Sample>& samples) {
    double count = 0;
    // Each unequal neighbouring pair is one change; Square(661, 60, 30) changes at 30, 60, ...,
    // 660, which is 22 changes. The count is a double so it can stand as an expected measurement.
    for (std::size_t i = 1; i < samples.size(); ++i) count += samples[i] != samples[i - 1];
    return count;
}

std::vector<Sample> WithOvershoot(std::vector<Sample> samples, int overshoot) {
    // Raises only the first sample of each rising step. Going from the end backwards compares each
    // sample with a predecessor that has not been raised yet; with an overshoot of 18 on the
    // 300/480 square, the first high sample of each later period becomes 498.
    for (std::size_t i = samples.size() - 1; i > 0; --i)
        if (samples[i] > samples[i - 1]) samples[i] = Sample(samples[i] + overshoot);
    return samples;
}

// Slow edges (4 samples) with noise of up to 2 units either way, from a fixed generator.
std::vector<Sample> NoisySquare(int count, int period) {
    std::vector<Sample> samples;
    uint32_t state = 12345;
    for (int i = 0; i < count; ++i) {
        // The level is High for the first half of the period and Low for the second, except that
        // phases 0 to 3 climb in fifths from Low: 336, 372, 408 and 444, then 480 from phase 4.
        const int phase = i % period;
        double level = phase < period / 2 ? High : Low;
        if (phase < 4) level = Low + (High - Low) * (phase + 1) / 5.0;
        // A linear congruential step from a fixed seed, so the noise is the same on every run.
        state = state * 1664525u + 1013904223u;
        // state >> 29 keeps the top three bits (0 to 7), % 5 maps them to 0 to 4, and - 2 centres
        // them, giving noise of -2 to +2 units.
        samples.push_back(Sample(std::lround(level) + int(state >> 29) % 5 - 2));
    }
    return samples;
}

// Whole periods of a sine that starts at its trough.
std::vector<Sample> Sine(int count, int period, double amplitude) {
    std::vector<Sample> samples;
    for (int i = 0; i < count; ++i)
        samples.push_back(
            Sample(std::lround(Ref - amplitude * std::cos(2 * std::numbers::pi * i / period))));
    return samples;
}

// Whole periods of a triangle that starts at its trough.
std::vector<Sample> Triangle(int count, int period, int amplitude) {
    std::vector<Sample> samples;
    for (int i = 0; i < count; ++i) {
        const double phase = double(i % period) / period;
        // phase runs from 0 to just under 1, and 1 - 4 * |phase - 0.5| is -1 at phase 0 and +1 at
        // phase 0.5; with period 100 and amplitude 6 that gives 378 at i = 0 and 390 at i = 50.
        samples.push_back(Sample(std::lround(Ref + amplitude * (1 - 4 * std::fabs(phase - 0.5)))));
    }
    return samples;
}

// One expected reading of a case; Tolerance is the bound passed to EXPECT_NEAR and goes unused
// when Value is empty.
struct Expected {
    Measurement Kind;
    std::optional<double> Value;  // nothing: no value
    double Tolerance = 1e-9;
};

struct Case {
    const char* Name;
    std::vector<Sample> Samples;
    std::vector<Expected> Values;
    // Compared with the measured Clipped flag of every case, so the cases that leave it false
    // expect an unclipped record.
    bool Clipped = false;
};

TEST(MeasureChannel, SyntheticRecordsOfKnownAnswers) {
    // 661 samples are eleven periods of 60 and one more sample, the same length as the span
    // TakeMeasureInput takes in the wrap-around test below.
    const std::vector<Sample> square = Square(661, 60, 30);
    const std::vector<Sample> noisy = NoisySquare(661, 60);  // the edges of `square`
    const double sineAmplitude = 150;
    // Six whole periods of 100 samples; the expected EdgeCount of 12 is one rising and one falling
    // crossing per period.
    const std::vector<Sample> sine = Sine(600, 100, sineAmplitude);
    // Its edges are a fall at 30 and a rise at 60, so there is one whole low pulse but no
    // rising-to-rising span: Period, Frequency and duty have no value while NegativeWidth is 30
    // samples.
    const std::vector<Sample> cycleAndAHalf = Square(90, 60, 30);  // high, low, high
    // Signals a few counts tall, where the level band takes in much of each half.
    const std::vector<Sample> smallSine = Sine(600, 100, 6);
    const std::vector<Sample> smallTriangle = Triangle(600, 100, 6);
    const std::vector<Sample> midTriangle = Triangle(600, 100, 12);
    // A square between 380 and 388 whose first sample of each rise becomes 389; the loop below
    // lowers the first sample of each fall from 380 to 379, so one count of shoot is measured
    // against an amplitude of 8 counts, which is 12.5 %.
    std::vector<Sample> smallSquare = WithOvershoot(Square(661, 60, 30, 0, Ref - 4, Ref + 4), 1);
    // The condition needs the sample to equal Ref - 4 and to be lower than the one before; once it
    // is lowered to 379, the next sample, 380, is higher and is left alone.
    for (std::size_t i = 1; i < smallSquare.size(); ++i)
        if (smallSquare[i] < smallSquare[i - 1] && smallSquare[i] == Ref - 4) smallSquare[i]--;
    // Without flat levels Top and Base are the extremes, so neither shoot is measured.
    const auto extremesAsLevels = [](int amplitude) {
        return std::vector<Expected>{{Measurement::Top, Volts(Ref + amplitude)},
                                     {Measurement::Base, Volts(Ref - amplitude)},
                                     {Measurement::Overshoot, 0},
                                     {Measurement::Undershoot, 0}};
    };
    // 0.96 - (-0.84) = 1.8 V.
    const double amplitude = Volts(High) - Volts(Low);
    // In the 50 % square the duty tolerance, 100 / 60, is one sample in percent of the period, and
    // the frequency tolerance is the step from a period of 60 samples to one of 59: about 16949 -
    // 16667 = 282 Hz. Top and Base must be exact (tolerance 0). The overshoot case adds (480 -
    // 300) / 10 = 18 units, 10 % of the amplitude, which also raises Max to Volts(498).
    const Case cases[] = {
        {"50 % square",
         square,
         {{Measurement::Top, Volts(High), 0},
          {Measurement::Base, Volts(Low), 0},
          {Measurement::Amplitude, amplitude},
          {Measurement::Max, Volts(High)},
          {Measurement::PeakToPeak, amplitude},
          {Measurement::PositiveDuty, 50, 100.0 / 60},
          {Measurement::NegativeDuty, 50, 100.0 / 60},
          {Measurement::Period, 60 * SecondsPerSample, SecondsPerSample},
          {Measurement::Frequency, 1 / (60 * SecondsPerSample),
           1 / (59 * SecondsPerSample) - 1 / (60 * SecondsPerSample)},
          {Measurement::PositiveWidth, 30 * SecondsPerSample, SecondsPerSample},
          {Measurement::EdgeCount, Transitions(square)},
          {Measurement::Overshoot, 0},
          {Measurement::Undershoot, 0},
          {Measurement::RiseTime, 0.8 * SecondsPerSample, 1e-12},
          {Measurement::FallTime, 0.8 * SecondsPerSample, 1e-12},
          {Measurement::CycleMean, (Volts(High) + Volts(Low)) / 2, 1e-12}}},
        {"square with 10 % overshoot",
         WithOvershoot(square, (High - Low) / 10),
         {{Measurement::Top, Volts(High), 0},
          {Measurement::Base, Volts(Low), 0},
          {Measurement::Overshoot, 10, 1e-9},
          {Measurement::Undershoot, 0},
          {Measurement::Max, Volts(High + (High - Low) / 10)}}},
        {"sine of known RMS",
         sine,
         {{Measurement::AcRms, sineAmplitude / std::sqrt(2) * VoltsPerUnit, 0.005},
          {Measurement::Rms, sineAmplitude / std::sqrt(2) * VoltsPerUnit, 0.005},
          {Measurement::CycleRms, sineAmplitude / std::sqrt(2) * VoltsPerUnit, 0.005},
          {Measurement::Mean, 0, 0.005},
          {Measurement::Top, sineAmplitude * VoltsPerUnit},
          {Measurement::Base, -sineAmplitude * VoltsPerUnit},
          {Measurement::Period, 100 * SecondsPerSample, 0.1 * SecondsPerSample},
          {Measurement::EdgeCount, 12}}},
        {"sine of 6 counts", smallSine, extremesAsLevels(6)},
        {"triangle of 6 counts", smallTriangle, extremesAsLevels(6)},
        {"triangle of 12 counts", midTriangle, extremesAsLevels(12)},
        {"square of 8 counts with a count of overshoot and undershoot",
         smallSquare,
         {{Measurement::Top, Volts(Ref + 4), 0.05 * VoltsPerUnit},
          {Measurement::Base, Volts(Ref - 4), 0.05 * VoltsPerUnit},
          {Measurement::Max, Volts(Ref + 5)},
          {Measurement::Min, Volts(Ref - 5)},
          {Measurement::Overshoot, 100.0 / 8, 1}}},
        {"square with noise of 2 units",
         noisy,
         {{Measurement::EdgeCount, Transitions(square)},
          {Measurement::Period, 60 * SecondsPerSample, 0.5 * SecondsPerSample},
          // The middle is crossed half way up the edges of 4 samples.
          {Measurement::PositiveDuty, 100 * 28.0 / 60, 2},
          {Measurement::Top, Volts(High), 2 * VoltsPerUnit},
          {Measurement::Base, Volts(Low), 2 * VoltsPerUnit}}},
        {"one and a half cycles",
         cycleAndAHalf,
         {{Measurement::Period, std::nullopt},
          {Measurement::Frequency, std::nullopt},
          {Measurement::PositiveDuty, std::nullopt},
          {Measurement::CycleMean, std::nullopt},
          {Measurement::NegativeWidth, 30 * SecondsPerSample, 1e-12},
          {Measurement::EdgeCount, 2}}},
        {"clipped square",
         Square(661, 60, 30, 0, SampleFloor, SampleCeiling),
         {{Measurement::PeakToPeak, SampleCeiling * VoltsPerUnit}},
         true},
        {"DC line",
         std::vector<Sample>(661, 400),
         {{Measurement::Frequency, std::nullopt},
          {Measurement::Period, std::nullopt},
          {Measurement::RiseTime, std::nullopt},
          {Measurement::FallTime, std::nullopt},
          {Measurement::Overshoot, std::nullopt},
          {Measurement::EdgeCount, 0},
          {Measurement::Amplitude, 0},
          {Measurement::Top, Volts(400)},
          {Measurement::Mean, Volts(400)},
          {Measurement::AcRms, 0}}},
    };
    for (const Case& c : cases) {
        // Each case is measured once, with the same Scale.
        const ChannelMeasurements measured = MeasureChannel(c.Samples, Scale);
        EXPECT_EQ(measured.Clipped, c.Clipped) << c.Name;
        for (const Expected& e : c.Values) {
            const auto value = measured[e.Kind];
            const std::string what = std::string(c.Name) + ": " + std::string(InfoOf(e.Kind).Name);
            if (!e.Value) {
                // gtest evaluates the streamed message only when the expectation fails, so *value
                // is read only when a value is present.
                EXPECT_FALSE(value) << what << " = " << *value;
                continue;
            }
            // ASSERT ends the whole test at the first missing value, leaving the remaining cases
            // unchecked, but it keeps the next line from reading an empty optional.
            ASSERT_TRUE(value) << what;
            EXPECT_NEAR(*value, *e.Value, e.Tolerance) << what;
        }
    }
}

TEST(MeasureChannel, NoSamplesGiveNoValueAtAll) {
    const ChannelMeasurements measured = MeasureChannel({}, Scale);
    // Every slot of Values must be empty, not zero.
    for (const auto& value : measured.Values) EXPECT_FALSE(value);
    // A missing value is shown as three dashes.
    EXPECT_EQ(ShownValue(MeasureUnit::Volt, measured[Measurement::Max]), "---");
}

TEST(MeasureChannel, UnknownScalesLeaveOnlyRatiosAndCounts) {
    // With neither volts per unit nor seconds per sample, values in volts and in seconds or hertz
    // are absent, while the duty ratio and the edge count, which need neither, remain.
    const ChannelMeasurements measured =
        MeasureChannel(Square(661, 60, 30), ChannelScale{Ref, std::nullopt, std::nullopt});
    EXPECT_FALSE(measured[Measurement::Max]);
    EXPECT_FALSE(measured[Measurement::Frequency]);
    ASSERT_TRUE(measured[Measurement::PositiveDuty]);
    EXPECT_NEAR(*measured[Measurement::PositiveDuty], 50, 1e-9);
    EXPECT_TRUE(measured[Measurement::EdgeCount]);
}

class ScopeMeasureTest : public ::testing::Test {
protected:
    ScopeMeasureTest() : scope(LiveBufferCapacity) {
        // Channel 1 alone is on (ChnCfg 1) and the scope is stopped; the channel's reference is
        // Ref, so volts match Volts above.
        scope.AllocateBuffers(LiveBufferCapacity, true);
        scope.RunState = Stopped;
        scope.ChnCfg = 1;
        scope.Ch[0].Ref = Ref;
    }
    void Fill(const std::vector<Sample>& samples) {
        // RecLen follows the vector's length; the vector must fit in the buffers allocated with
        // LiveBufferCapacity.
        scope.RecLen = uint32_t(samples.size());
        std::copy(samples.begin(), samples.end(), scope.Ch[0].DispBuf);
    }
    // The input is taken from the scope on every call, so changes to HPos, cursors or flags
    // between calls are seen; dereferencing channel 1's result requires channel 1 to be on.
    ChannelMeasurements Ch1() { return *MeasureScope(TakeMeasureInput(scope)).Channels[0]; }

    Oscilloscope scope;
};

TEST_F(ScopeMeasureTest, GatedBetweenTheTimeCursors) {
    // A period of 40 samples up to 3000, of 80 after it.
    std::vector<Sample> samples = Square(3000, 40, 20);
    // 3000 is a whole number of 40-sample periods (75), so the join falls at a period boundary.
    const std::vector<Sample> slower = Square(3000, 80, 40);
    samples.insert(samples.end(), slower.begin(), slower.end());
    Fill(samples);
    scope.Timebase = 25;  // 50us/DIV: 5/3 us per sample
    // 50 us per division over 30 samples per division gives 5/3 us per sample.
    const double sample = 50e-6 / 30;

    // Without cursors the span starts at sample 100, far inside the 40-sample part.
    scope.HPos = 100;
    ASSERT_TRUE(Ch1()[Measurement::Period]);
    EXPECT_NEAR(*Ch1()[Measurement::Period], 40 * sample, 1e-12);

    scope.Flags |= TimeCursorsOn;
    scope.CursorT1 = 4000;
    // The cursors are given in reverse order; the gate still spans 3200 to 4000 inclusive, 801
    // samples, all in the 80-sample part.
    scope.CursorT2 = 3200;
    EXPECT_EQ(TakeMeasureInput(scope).Channels[0].Samples.size(), 801u);
    ASSERT_TRUE(Ch1()[Measurement::Period]);
    EXPECT_NEAR(*Ch1()[Measurement::Period], 80 * sample, 1e-12);
}

TEST_F(ScopeMeasureTest, ShownSpanWrapsRoundTheRecordAsThePlotDoes) {
    std::vector<Sample> samples(1000, Low);
    samples[999] = High;
    samples[5] = High + 3;
    Fill(samples);
    scope.HPos = 990;  // shows 990..999 then 0..650
    const MeasureInput input = TakeMeasureInput(scope);
    ASSERT_EQ(input.Channels[0].Samples.size(), 661u);
    // 990..999 come first, so input index 9 is record sample 999 and index 15 is sample 5 after
    // wrapping.
    EXPECT_EQ(input.Channels[0].Samples[9], High);
    EXPECT_EQ(input.Channels[0].Samples[15], High + 3);
    // 1005 is past the RecLen of 1000, so the span starts at 1005 - 1000 = 5.
    scope.HPos = 1005;  // taken round the ring: from 5
    EXPECT_EQ(TakeMeasureInput(scope).Channels[0].Samples[0], High + 3);
    // ChnCfg 2 turns channel 1 off, and its measurement comes back empty.
    scope.ChnCfg = 2;
    EXPECT_FALSE(MeasureScope(TakeMeasureInput(scope)).Channels[0]);
}

// Two points of a record measured as the cursor readouts measure them: the levels of a square
// against the voltage cursors put on them, one period against the time cursors put on two rising
// crossings.
TEST_F(ScopeMeasureTest, TwoPointsAgreeWithTheCursorReadouts) {
    struct Case {
        int16_t vsen, timebase;
    };
    for (const Case c : {Case{7, 25}, Case{9, 21}, Case{11, 28}, Case{13, 18}}) {
        // Rising crossings fall on whole samples: low, middle, high.
        std::vector<Sample> samples = Square(1200, 60, 30, 0);
        // Setting the first sample of each period to the midpoint 390 puts each rising crossing of
        // the middle exactly on samples 0, 60, 120, and so on.
        for (std::size_t i = 0; i < samples.size(); i += 60) samples[i] = (High + Low) / 2;
        Fill(samples);
        scope.Ch[0].Vsen = c.vsen;
        scope.Timebase = c.timebase;
        // Clears the cursor flags left on by the previous pass so the measurement is not gated.
        scope.Flags = 0;
        const ChannelMeasurements measured = Ch1();

        // Voltage cursor values count down from the zero level: value 385 - sample.
        scope.Ch1Vcursor1 = Sample(385 - High);
        scope.Ch1Vcursor2 = Sample(385 - Low);
        // 120 and 180 are two rising crossings, one period of 60 samples apart.
        scope.CursorT1 = 120;
        scope.CursorT2 = 180;
        scope.Flags = Ch1VcursorsOn | TimeCursorsOn;
        // The peak-to-peak value shown in volts must read as the same text as channel 1's voltage
        // cursor readout, on every scale row.
        EXPECT_EQ(ShownValue(MeasureUnit::Volt, measured[Measurement::PeakToPeak]),
                  VoltCursorReadout(scope, 1))
            << c.vsen;
        const std::string time = TimeCursorReadout(scope);
        // The time readout is the period followed by the frequency in brackets.
        EXPECT_EQ(time, ShownValue(MeasureUnit::Second, measured[Measurement::Period]) + " [ " +
                            ShownValue(MeasureUnit::Hertz, measured[Measurement::Frequency]) + " ]")
            << c.timebase;
    }
}

}  // namespace
