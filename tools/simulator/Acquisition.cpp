#include "tools/simulator/Acquisition.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "model/ScaleTables.h"

namespace ordelsim {

namespace {

constexpr double DefaultSampleInterval = 1e-6;  // 10 us/div, for a table row without a scale
constexpr double LongestSignalPeriod = 1e-3;    // the triangle's
constexpr long MaxTriggerSearchSteps = 200000;
constexpr int StoredRecordSeed = 1000;
constexpr int CrossingRefinements = 20;  // halvings of the sample interval around a crossing

double VoltsPerDivision(int vsen) {
    const double microvolts = VsenMicrovoltsValue(vsen);
    return microvolts > 0.0 ? microvolts / 1e6 : 1.0;
}

// ADC counts of a voltage on a channel, before rounding and clipping.
double CountsOf(double volts, SignalKind kind, int channel, const DeviceSettings& s) {
    if (s.Cpl[channel] == 1) volts -= MeanVolts(kind);
    return s.Ref[channel] + volts * AdcCountsPerDivision / VoltsPerDivision(s.Vsen[channel]);
}

uint8_t ToAdc(double counts) {
    return static_cast<uint8_t>(std::clamp(std::lround(counts), 0L, 255L));
}

uint8_t Digitise(SignalKind kind, const ToneSignal& tone, int channel, const DeviceSettings& s,
                 double seconds, SignalNoise& noise) {
    if (s.Cpl[channel] == 2) return ToAdc(s.Ref[channel]);  // GND: the input is grounded
    const double volts = CleanVolts(kind, seconds, tone) + noise.Volts(kind);
    return ToAdc(CountsOf(volts, kind, channel, s));
}

// `samples` samples a sample interval apart, sample `anchorIndex` taken at `anchorTime`.
ChannelSamples Record(const std::array<SignalKind, 2>& kinds, const ToneSignal& tone,
                      const DeviceSettings& s, double anchorTime, int anchorIndex, int samples,
                      SignalNoise& noise) {
    const double dt = SampleInterval(s);
    ChannelSamples record;
    record.Ch1.resize(static_cast<size_t>(samples));
    record.Ch2.resize(static_cast<size_t>(samples));
    for (int i = 0; i < samples; ++i) {
        const double t = anchorTime + (i - anchorIndex) * dt;
        record.Ch1[static_cast<size_t>(i)] = Digitise(kinds[0], tone, 0, s, t, noise);
        record.Ch2[static_cast<size_t>(i)] = Digitise(kinds[1], tone, 1, s, t, noise);
    }
    return record;
}

}  // namespace

double SampleInterval(const DeviceSettings& settings) {
    const double nanoseconds = TimebaseNanosecondsValue(settings.Timebase);
    return nanoseconds > 0.0 ? nanoseconds * 1e-9 / AdcCountsPerDivision : DefaultSampleInterval;
}

Acquisition::Acquisition(SignalKind channel1, SignalKind channel2, uint32_t seed, bool addNoise,
                         ToneSignal tone)
    : kinds_{channel1, channel2},
      tone_(std::move(tone)),
      noise_(seed, addNoise, tone_.NoiseRms),
      addNoise_(addNoise) {}

std::optional<ChannelSamples> Acquisition::Capture(const DeviceSettings& settings, double seconds,
                                                   int samples) {
    if (const auto crossing = FindTrigger(settings, seconds, samples)) {
        return Record(kinds_, tone_, settings, *crossing, settings.TrigPos * samples / 100,
                      samples, noise_);
    }
    if (settings.TrigMode != 0) return std::nullopt;  // NORMAL and SINGLE wait for a trigger
    return Record(kinds_, tone_, settings, seconds, 0, samples, noise_);
}

std::array<uint8_t, 2> Acquisition::Sample(const DeviceSettings& settings, double seconds) {
    return {Digitise(kinds_[0], tone_, 0, settings, seconds, noise_),
            Digitise(kinds_[1], tone_, 1, settings, seconds, noise_)};
}

ChannelSamples Acquisition::StoredRecord(int buffer, const DeviceSettings& settings,
                                         int samples) const {
    const std::array<SignalKind, 2> kinds{static_cast<SignalKind>(buffer % 4),
                                          static_cast<SignalKind>((buffer + 2) % 4)};
    SignalNoise noise(static_cast<uint32_t>(StoredRecordSeed + buffer), addNoise_);
    return Record(kinds, tone_, settings, 0.0, 0, samples, noise);
}

// The trigger comparator sees the clean signal; it re-arms only after the signal has moved
// the hysteresis away from the level on the far side. The crossing is found to a millionth of
// a sample, at the first instant the signal is through the level, so that the sample at the
// trigger point is through it too, even on a step.
std::optional<double> Acquisition::FindTrigger(const DeviceSettings& s, double from,
                                               int samples) const {
    const int channel = s.TrigSrc;
    const SignalKind kind = kinds_[static_cast<size_t>(channel)];
    if (s.Cpl[channel] == 2) return std::nullopt;
    const double dt = SampleInterval(s);
    const double level = s.TrigLevel;
    const double hysteresis = std::max(1, s.TrigSen) / 2.0;
    const bool rising = s.TrigSlope == 1;
    const long steps =
        std::min(MaxTriggerSearchSteps,
                 std::max(2L * samples, static_cast<long>(2.0 * LongestSignalPeriod / dt)));

    const auto through = [&](double t) {
        const double counts = CountsOf(CleanVolts(kind, t, tone_), kind, channel, s);
        return rising ? counts >= level : counts <= level;
    };
    bool armed = false;
    for (long k = 0; k < steps; ++k) {
        const double t = from + static_cast<double>(k) * dt;
        if (armed && through(t)) {
            double before = t - dt;
            double after = t;
            for (int i = 0; i < CrossingRefinements; ++i) {
                const double middle = (before + after) / 2.0;
                (through(middle) ? after : before) = middle;
            }
            return after;
        }
        const double counts = CountsOf(CleanVolts(kind, t, tone_), kind, channel, s);
        if (rising ? counts <= level - hysteresis : counts >= level + hysteresis) armed = true;
    }
    return std::nullopt;
}

}  // namespace ordelsim
