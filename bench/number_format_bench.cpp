// FloatToStrF as the readouts and the Measurements window call it. Goal: under 0.3 us a number.
//
// BM_FloatToStrF: readout-sized values (1e-4 to 1e4, either sign) at the window's formats: six
// significant digits with two or three decimals, whole counts with eighteen.
// BM_FloatToStrFHuge: values above 1e20, which no readout shows, rounded on their whole decimal
// expansion (up to 309 digits).

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "core/NumberFormat.h"

namespace {

std::vector<double> Values(double lowestPower, double highestPower) {
    std::mt19937_64 random(42);
    std::uniform_real_distribution<double> power(lowestPower, highestPower);
    std::vector<double> values(1024);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = (i % 2 ? -1 : 1) * std::pow(10.0, power(random));
    return values;
}

// state.range(0), state.range(1): precision and decimals.
void BM_FloatToStrF(benchmark::State& state) {
    const std::vector<double> values = Values(-4, 4);
    const auto precision = int(state.range(0));
    const auto digits = int(state.range(1));
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FloatToStrF(values[next], precision, digits));
        next = (next + 1) % values.size();
    }
}
BENCHMARK(BM_FloatToStrF)
    ->Args({6, 2})
    ->Args({6, 3})
    ->Args({18, 0})
    ->ArgNames({"precision", "digits"})
    ->Unit(benchmark::kNanosecond);

void BM_FloatToStrFHuge(benchmark::State& state) {
    const std::vector<double> values = Values(20, 308);
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FloatToStrF(values[next], 6, 2));
        next = (next + 1) % values.size();
    }
}
BENCHMARK(BM_FloatToStrFHuge)->Unit(benchmark::kNanosecond);

}  // namespace
