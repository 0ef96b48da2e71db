#include "analysis/RealFft.h"

#include <fftw3.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>

namespace {

// FFTW's planner is not thread-safe; only executing a plan is.
std::mutex plannerMutex;

struct FftwFree {
    void operator()(void* p) const { fftw_free(p); }
};
using DoubleBuffer = std::unique_ptr<double[], FftwFree>;
using ComplexBuffer = std::unique_ptr<fftw_complex[], FftwFree>;

class Plan {
public:
    explicit Plan(int length) : length_(length) {
        // Planned on arrays of FFTW's own alignment; executed on others of the same alignment.
        DoubleBuffer in(static_cast<double*>(fftw_malloc(sizeof(double) * std::size_t(length))));
        ComplexBuffer out(
            static_cast<fftw_complex*>(fftw_malloc(sizeof(fftw_complex) * std::size_t(length / 2 + 1))));
        plan_ = fftw_plan_dft_r2c_1d(length, in.get(), out.get(), FFTW_ESTIMATE);
    }
    ~Plan() {
        std::lock_guard lock(plannerMutex);
        fftw_destroy_plan(plan_);
    }
    Plan(const Plan&) = delete;
    Plan& operator=(const Plan&) = delete;

    int Length() const { return length_; }
    void Execute(double* in, fftw_complex* out) const { fftw_execute_dft_r2c(plan_, in, out); }

private:
    int length_;
    fftw_plan plan_;
};

// Plans are made once per length; the few used last are kept.
std::shared_ptr<const Plan> PlanFor(int length) {
    constexpr std::size_t MostKept = 8;
    static std::deque<std::shared_ptr<const Plan>> kept;
    std::shared_ptr<const Plan> evicted;  // let go after the lock: its destructor takes it
    std::lock_guard lock(plannerMutex);
    auto found = std::find_if(kept.begin(), kept.end(),
                              [length](const auto& plan) { return plan->Length() == length; });
    if (found != kept.end()) return *found;
    auto plan = std::make_shared<const Plan>(length);
    kept.push_front(plan);
    if (kept.size() > MostKept) {
        evicted = std::move(kept.back());
        kept.pop_back();
    }
    return plan;
}

}  // namespace

std::vector<std::complex<double>> RealFft(std::span<const double> samples) {
    const int length = int(samples.size());
    if (length == 0) return {};
    const auto plan = PlanFor(length);
    DoubleBuffer in(static_cast<double*>(fftw_malloc(sizeof(double) * std::size_t(length))));
    const std::size_t bins = samples.size() / 2 + 1;
    ComplexBuffer out(static_cast<fftw_complex*>(fftw_malloc(sizeof(fftw_complex) * bins)));
    std::memcpy(in.get(), samples.data(), sizeof(double) * std::size_t(length));
    plan->Execute(in.get(), out.get());
    std::vector<std::complex<double>> result(bins);
    for (std::size_t k = 0; k < bins; ++k) result[k] = {out[k][0], out[k][1]};
    return result;
}
