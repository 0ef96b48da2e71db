#include "analysis/SineFit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "analysis/Spectrum.h"

namespace {

using std::numbers::pi;

// cos and sin of omega * t for each sample, t counted from the middle of the record, by
// rotation; taken afresh every so many samples so rounding does not build up.
template <typename Visit>
void ForEachPhasor(std::size_t count, double omega, Visit visit) {
    constexpr std::size_t Fresh = 1024;
    const double middle = (double(count) - 1) / 2, perCount = 1.0 / double(count);
    const double stepCosine = std::cos(omega), stepSine = std::sin(omega);
    double cosine = 0, sine = 0;
    for (std::size_t n = 0; n < count; ++n) {
        if (n % Fresh == 0) {
            cosine = std::cos(omega * (double(n) - middle));
            sine = std::sin(omega * (double(n) - middle));
        }
        visit(n, cosine, sine, (double(n) - middle) * perCount);
        const double nextCosine = cosine * stepCosine - sine * stepSine;
        sine = sine * stepCosine + cosine * stepSine;
        cosine = nextCosine;
    }
}

// The least-squares solution of the normal equations `m` theta = `v`; none if they are singular.
template <std::size_t N>
std::optional<std::array<double, N>> Solve(std::array<std::array<double, N>, N> m,
                                           std::array<double, N> v) {
    constexpr std::size_t size = N;
    double largest = 0;
    for (std::size_t i = 0; i < size; ++i) largest = std::max(largest, std::abs(m[i][i]));
    if (!(largest > 0) || !std::isfinite(largest)) return std::nullopt;
    for (std::size_t col = 0; col < size; ++col) {
        std::size_t pivot = col;
        for (std::size_t row = col + 1; row < size; ++row)
            if (std::abs(m[row][col]) > std::abs(m[pivot][col])) pivot = row;
        if (std::abs(m[pivot][col]) <= largest * 1e-13) return std::nullopt;
        std::swap(m[pivot], m[col]);
        std::swap(v[pivot], v[col]);
        for (std::size_t row = col + 1; row < size; ++row) {
            const double factor = m[row][col] / m[col][col];
            for (std::size_t k = col; k < size; ++k) m[row][k] -= factor * m[col][k];
            v[row] -= factor * v[col];
        }
    }
    std::array<double, N> theta{};
    for (std::size_t row = size; row-- > 0;) {
        double sum = v[row];
        for (std::size_t k = row + 1; k < size; ++k) sum -= m[row][k] * theta[k];
        theta[row] = sum / m[row][row];
    }
    return theta;
}

struct SineTerms {
    double a = 0, b = 0, c = 0;  // a cos + b sin + c
    double frequencyStep = 0;    // of omega, times the record length (four-parameter step)
    double recordSquares = 0;    // sum of the squared samples
    double residualSquares = 0;  // what the fitted terms leave of them, squared and summed
};

// The least-squares a, b, c at `omega` (three columns), and with four, the step of omega too:
// the model linearised around `previous`'s a and b.
template <std::size_t Columns>
std::optional<SineTerms> FitTerms(std::span<const double> volts, double omega,
                                  const SineTerms& previous) {
    std::array<std::array<double, Columns>, Columns> m{};
    std::array<double, Columns> v{};
    double squares = 0;
    ForEachPhasor(volts.size(), omega, [&](std::size_t n, double cosine, double sine, double t) {
        std::array<double, Columns> u;
        u[0] = cosine;
        u[1] = sine;
        u[2] = 1.0;
        if constexpr (Columns == 4) u[3] = t * (previous.b * cosine - previous.a * sine);
        const double x = volts[n];
#pragma GCC unroll 4
        for (std::size_t i = 0; i < Columns; ++i) {
#pragma GCC unroll 4
            for (std::size_t j = i; j < Columns; ++j) m[i][j] += u[i] * u[j];
            v[i] += u[i] * x;
        }
        squares += x * x;
    });
    for (std::size_t i = 0; i < Columns; ++i)
        for (std::size_t j = 0; j < i; ++j) m[i][j] = m[j][i];
    const auto theta = Solve(m, v);
    if (!theta) return std::nullopt;
    SineTerms terms{(*theta)[0], (*theta)[1], (*theta)[2], 0.0, squares, squares};
    if constexpr (Columns == 4) terms.frequencyStep = (*theta)[3];
    // Least squares leave x.x - theta.(U^T x) of the record.
    for (std::size_t i = 0; i < Columns; ++i) terms.residualSquares -= (*theta)[i] * v[i];
    return terms;
}

}  // namespace

std::optional<SineFit> FitSine(std::span<const double> volts, double sampleRate,
                               double startFrequency) {
    const std::size_t count = volts.size();
    if (count < std::size_t(MinimumSpectrumLength) || !(sampleRate > 0) ||
        !std::isfinite(sampleRate) || !(startFrequency > 0) || !(startFrequency < sampleRate / 2))
        return std::nullopt;
    if (!std::all_of(volts.begin(), volts.end(), [](double v) { return std::isfinite(v); }))
        return std::nullopt;

    double omega = 2 * pi * startFrequency / sampleRate;
    auto terms = FitTerms<3>(volts, omega, {});
    bool converged = false;
    for (int iteration = 0; terms && !converged && iteration < MostSineFitIterations;
         ++iteration) {
        terms = FitTerms<4>(volts, omega, *terms);
        if (!terms) break;
        omega += terms->frequencyStep / double(count);
        if (!(omega > 0 && omega < pi)) return std::nullopt;
        // Done when the step turns the phase across the whole record by a micro-radian: the sine
        // then moves by a millionth of its amplitude, far below any converter's noise.
        converged = std::abs(terms->frequencyStep) < 1e-6;
    }
    if (!terms || !converged) return std::nullopt;

    // The residual the last solution left, unless it is lost in the rounding of that
    // difference (a fit better than 90 dB): then taken sample by sample.
    double squares = terms->residualSquares;
    if (!(squares > terms->recordSquares * 1e-9)) {
        squares = 0;
        ForEachPhasor(count, omega, [&](std::size_t n, double cosine, double sine, double) {
            const double residual = volts[n] - (terms->a * cosine + terms->b * sine + terms->c);
            squares += residual * residual;
        });
    }
    SineFit fit;
    fit.frequency = omega * sampleRate / (2 * pi);
    fit.amplitude = std::hypot(terms->a, terms->b);
    fit.offset = terms->c;
    const double middle = (double(count) - 1) / 2;
    fit.phase = std::remainder(-omega * middle - std::atan2(terms->b, terms->a), 2 * pi);
    fit.residualRms = std::sqrt(squares / double(count));
    for (double value : {fit.frequency, fit.amplitude, fit.offset, fit.phase, fit.residualRms})
        if (!std::isfinite(value)) return std::nullopt;
    return fit;
}
