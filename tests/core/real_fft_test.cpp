/*
 * Checks RealFft against the transform taken by its definition for many lengths, and checks that
 * RealFft and ComputeSpectrum give the same results when four threads call them at once over many
 * lengths.
 */
#include "analysis/RealFft.h"
#include "analysis/Spectrum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <thread>
#include <vector>

namespace {

// The transform by its definition, for checking.
std::vector<std::complex<double>> Dft(const std::vector<double>& x) {
    const std::size_t n = x.size();
    std::vector<std::complex<double>> bins(n / 2 + 1);
    // Only the n / 2 + 1 bins up to half the length are kept, as the transform of a real input
    // mirrors the rest; k × i % n keeps the angle within one turn.
    for (std::size_t k = 0; k < bins.size(); ++k)
        for (std::size_t i = 0; i < n; ++i)
            bins[k] += x[i] * std::polar(1.0, -2 * std::numbers::pi * double(k * i % n) / double(n));
    return bins;
}

std::vector<double> Ramp(int length) {
    std::vector<double> x;
    // Depends only on its length, so each thread rebuilds the very record its expected bins were
    // taken from.
    for (int i = 0; i < length; ++i) x.push_back(std::sin(0.37 * i * i) + 0.01 * i);
    return x;
}

void ExpectSameBins(const std::vector<std::complex<double>>& got,
                    const std::vector<std::complex<double>>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t k = 0; k < want.size(); ++k) EXPECT_LT(std::abs(got[k] - want[k]), 1e-9) << k;
}

TEST(RealFft, MatchesTheDefinitionForAnyLength) {
    // 1 and 2, the primes 17 and 97, lengths that are not powers of two, and 16 and 128.
    for (int length : {1, 2, 16, 17, 97, 100, 128, 1000}) {
        SCOPED_TRACE(length);
        const auto x = Ramp(length);
        ExpectSameBins(RealFft(x), Dft(x));
    }
    EXPECT_TRUE(RealFft({}).empty());
}

TEST(RealFft, ManyThreadsManyLengths) {
    // Longer records than the plans and windows kept add up to: they are made, shared and let
    // go while others run. The long ones are checked against their transform taken first.
    std::vector<int> lengths;
    for (int length = 16; length < 16 + 24; ++length) lengths.push_back(length * 7);
    std::vector<std::vector<std::complex<double>>> expected;
    for (int length : lengths) expected.push_back(Dft(Ramp(length)));
    // The direct transform takes n × n steps, too slow at these lengths, so RealFft run alone
    // gives the reference.
    for (int length : {90001, 100003, 110017}) {
        lengths.push_back(length);
        expected.push_back(RealFft(Ramp(length)));
    }

    std::vector<std::thread> threads;
    // Each thread counts into its own element, so no lock is needed.
    std::vector<int> mismatches(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 5; ++round)
                for (std::size_t i = 0; i < lengths.size(); ++i) {
                    // Threads start at different lengths and each round shifts the order, so the
                    // same length is often in use by several threads at once.
                    const std::size_t pick = (i * 5 + std::size_t(t) * 3 + std::size_t(round)) % lengths.size();
                    const auto record = Ramp(lengths[pick]);
                    const auto bins = RealFft(record);
                    for (std::size_t k = 0; k < bins.size(); ++k)
                        if (std::abs(bins[k] - expected[pick][k]) > 1e-9) ++mismatches[std::size_t(t)];
                    // The windows, made and shared the same way.
                    const WindowChoice window{WindowKind(pick % 7), 5};
                    const auto spectrum = ComputeSpectrum(record, 1000, window);
                    const auto again = ComputeSpectrum(record, 1000, window);
                    // Two runs of the same record must give exactly equal power, not just close
                    // values.
                    if (!spectrum || !again || spectrum->power != again->power) ++mismatches[std::size_t(t)];
                }
        });
    }
    for (auto& thread : threads) thread.join();
    for (int t = 0; t < 4; ++t) EXPECT_EQ(mismatches[std::size_t(t)], 0) << t;
}

}  // namespace
