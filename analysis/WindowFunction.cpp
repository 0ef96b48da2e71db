/*
 * Builds window sample tables, their gain figures and a closed-form main-lobe kernel used to read
 * tones between bins. Cosine-sum windows come from coefficient tables and Kaiser windows from a
 * Bessel series. MakeWindow sums the samples into coherent gain and ENBW. SharedWindow keys
 * finished windows by normalised kind, beta and length under one mutex, builds them outside the
 * lock and looks again before storing. WindowKernel and LobeHalfWidth read the same coefficients
 * or clamped beta, so they describe the window that was sampled.
 */
#include "analysis/WindowFunction.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>
#include <tuple>
#include <utility>
#include <vector>

#include "analysis/KeptByLength.h"

namespace {

using std::numbers::pi;

// Cosine-sum windows: w[n] = a0 - a1 cos(2 pi n/N) + a2 cos(4 pi n/N) - ...
std::span<const double> CosineTerms(WindowKind kind) {
    static constexpr double rectangular[] = {1.0};
    static constexpr double hann[] = {0.5, 0.5};
    static constexpr double hamming[] = {0.54, 0.46};
    static constexpr double blackman[] = {0.42, 0.5, 0.08};
    static constexpr double blackmanHarris[] = {0.35875, 0.48829, 0.14128, 0.01168};
    static constexpr double flatTop[] = {0.21557895, 0.41663158, 0.277263158, 0.083578947,
                                         0.006947368};
    switch (kind) {
    case WindowKind::Rectangular: return rectangular;
    case WindowKind::Hann: return hann;
    case WindowKind::Hamming: return hamming;
    case WindowKind::Blackman: return blackman;
    case WindowKind::BlackmanHarris: return blackmanHarris;
    case WindowKind::FlatTop: return flatTop;
    // Kaiser has no coefficients. Every caller here handles Kaiser before it touches the span, so
    // the empty span is never indexed.
    case WindowKind::Kaiser: break;
    }
    return {};
}

double KaiserBeta(WindowChoice choice) {
    const double beta = choice.kaiserBeta;
    // A non-finite beta becomes 0 and one above the limit becomes 40.
    return std::isfinite(beta) ? std::clamp(beta, 0.0, KaiserBetaMax) : 0.0;
}

// Modified Bessel function of the first kind, order 0, by its power series.
double BesselI0(double x) {
    double sum = 1, term = 1;
    const double quarterSquare = x * x / 4;
    // Each term is the previous one times (x²/4)/k². The loop stops once a term falls below 1e-17
    // of the sum, or after 500 terms.
    for (int k = 1; k < 500 && term > sum * 1e-17; ++k) {
        term *= quarterSquare / (double(k) * k);
        sum += term;
    }
    return sum;
}

// sin(pi x) / (pi x), given sin(pi x).
double Sinc(double x, double sinePiX) {
    // Uses the limit 1 near zero, where sine over x would be 0/0.
    return std::abs(x) < 1e-12 ? 1.0 : sinePiX / (pi * x);
}

// sinh(sqrt(b^2 - x^2)) / sqrt(b^2 - x^2), continued past x = b as sin(...)/(...).
double KaiserLobe(double beta, double x) {
    const double d = beta * beta - x * x;
    const double r = std::sqrt(std::abs(d));
    // Both branches tend to 1 as d approaches 0, so the value is taken directly there.
    if (r < 1e-9) return 1.0;
    return d > 0 ? std::sinh(r) / r : std::sin(r) / r;
}

std::vector<double> WindowSamples(WindowChoice choice, int length) {
    std::vector<double> w(static_cast<std::size_t>(length));
    if (choice.kind == WindowKind::Kaiser) {
        const double beta = KaiserBeta(choice);
        const double scale = 1.0 / BesselI0(beta);
        for (int n = 0; n < length; ++n) {
            // u starts at -1 and stops short of +1, so the window is periodic: sample 0 is
            // 1/I0(beta), the window's edge value.
            const double u = 2.0 * n / length - 1.0;
            w[std::size_t(n)] = BesselI0(beta * std::sqrt(std::max(0.0, 1.0 - u * u))) * scale;
        }
        return w;
    }
    const auto terms = CosineTerms(choice.kind);
    for (int n = 0; n < length; ++n) {
        double value = 0;
        for (std::size_t m = 0; m < terms.size(); ++m) {
            const double sign = m % 2 == 0 ? 1.0 : -1.0;
            // Dividing by length rather than length-1 makes the window periodic. A Hann window of
            // 4 samples is 0, 0.5, 1, 0.5.
            value += sign * terms[m] * std::cos(2 * pi * double(m) * n / length);
        }
        w[std::size_t(n)] = value;
    }
    return w;
}

Window MakeWindow(WindowChoice choice, int length) {
    Window window;
    window.samples = WindowSamples(choice, length);
    double sum = 0, squares = 0;
    for (double w : window.samples) {
        sum += w;
        squares += w * w;
    }
    // Example: a Hann window gives 0.5 and a rectangular window gives 1.
    window.coherentGain = sum / length;
    // ENBW is N·Σw²/(Σw)². A rectangular window gives 1 bin and a Hann window about 1.5 bins.
    window.enbwBins = sum > 0 ? length * squares / (sum * sum) : 1.0;
    window.lobeHalfWidth = LobeHalfWidth(choice);
    return window;
}

}  // namespace

WindowChoice Normalised(WindowChoice choice) {
    choice.kaiserBeta = choice.kind == WindowKind::Kaiser ? KaiserBeta(choice) : 0.0;
    return choice;
}

std::shared_ptr<const Window> SharedWindow(WindowChoice choice, int length) {
    using Key = std::tuple<WindowKind, double, int>;
    // The budget counts samples, not windows.
    constexpr std::size_t MostKeptSamples = std::size_t{1} << 18;
    static std::mutex mutex;
    static KeptByLength<Key, Window> kept(MostKeptSamples);

    choice = Normalised(choice);
    const Key key{choice.kind, choice.kaiserBeta, length};
    {
        std::lock_guard lock(mutex);
        // Only the lookup is locked, so building a long window does not hold up callers that find
        // theirs.
        if (auto window = kept.Find(key)) return window;
    }
    auto window = std::make_shared<const Window>(MakeWindow(choice, length));
    std::vector<std::shared_ptr<const Window>> released;  // freed after the lock
    std::lock_guard lock(mutex);
    if (auto made = kept.Find(key)) return made;  // another thread made it meanwhile
    // Each window costs its length in the budget.
    released = kept.Keep(key, std::size_t(length), window);
    return window;
}

double WindowKernel(WindowChoice choice, double bins) {
    if (choice.kind == WindowKind::Kaiser) {
        const double beta = KaiserBeta(choice);
        // Dividing by the value at 0 makes the kernel 1 on the tone's own bin.
        return std::abs(KaiserLobe(beta, pi * bins) / KaiserLobe(beta, 0));
    }
    // sin(pi (x -+ m)) is (-1)^m sin(pi x): one sine for every term.
    const auto terms = CosineTerms(choice.kind);
    const double sine = std::sin(pi * bins);
    double value = terms[0] * Sinc(bins, sine), signedSine = sine;
    for (std::size_t m = 1; m < terms.size(); ++m) {
        signedSine = -signedSine;
        value += terms[m] / 2 *
                 (Sinc(bins - double(m), signedSine) + Sinc(bins + double(m), signedSine));
    }
    // Dividing by a0 makes the kernel 1 at 0 bins. For Hann at 0.5 bins: 0.5·0.637 + 0.25·(0.637 −
    // 0.212) ≈ 0.424, divided by 0.5 gives about 0.849.
    return std::abs(value / terms[0]);
}

int LobeHalfWidth(WindowChoice choice) {
    if (choice.kind == WindowKind::Kaiser) {
        const double beta = KaiserBeta(choice);
        // The Kaiser lobe first reaches zero where (π x)² = β² + π². For beta 9, sqrt(1 + 81/π²) ≈
        // 3.03, which gives 4. The 1e-9 keeps an exact integer from rounding up.
        return int(std::ceil(std::sqrt(1 + beta * beta / (pi * pi)) - 1e-9));
    }
    // A cosine sum of K terms has its first zero K bins out: rectangular 1, Hann 2,
    // Blackman-Harris 4.
    return int(CosineTerms(choice.kind).size());
}
