/*
 * Synthesises test signals in volts as sums of cosine tones or seeded Gaussian noise, and
 * quantises volts to 8-bit counts like the device's converter.
 */
#include "support/SineRecords.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

std::vector<double> SineRecord(int length, double sampleRate, std::span<const Tone> tones,
                               double offset) {
    // Every sample starts at the offset and each tone is added on top.
    std::vector<double> volts(static_cast<std::size_t>(length), offset);
    for (const Tone& tone : tones)
        for (int n = 0; n < length; ++n)
            volts[std::size_t(n)] += tone.amplitude *
                std::cos(2 * std::numbers::pi * tone.frequency * n / sampleRate + tone.phase);
    return volts;
}

std::vector<std::uint8_t> EightBitCounts(std::span<const double> volts, double voltsPerCount,
                                         double zeroCount) {
    std::vector<std::uint8_t> counts;
    for (double v : volts)
        counts.push_back(std::uint8_t(std::clamp(std::round(v / voltsPerCount + zeroCount), 0.0, 255.0)));
    return counts;
}

std::vector<double> WhiteNoise(int length, double sigma, unsigned seed) {
    // A fixed seed makes the sequence repeat from run to run; with zero mean the standard
    // deviation sigma is also the RMS.
    std::mt19937_64 generator(seed);
    std::normal_distribution<double> normal(0.0, sigma);
    std::vector<double> noise(static_cast<std::size_t>(length));
    for (double& v : noise) v = normal(generator);
    return noise;
}
