#include "analysis/RealFft.h"

#include <fftw3.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "analysis/KeptByLength.h"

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
        ComplexBuffer out(static_cast<fftw_complex*>(
            fftw_malloc(sizeof(fftw_complex) * std::size_t(length / 2 + 1))));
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

// Plans are made once per length and kept while the kept lengths add up to a few full records
// (cursor-gated spans come in any length).
std::shared_ptr<const Plan> PlanFor(int length) {
    constexpr std::size_t MostKeptSamples = std::size_t{1} << 18;
    static KeptByLength<int, Plan> kept(MostKeptSamples);
    std::vector<std::shared_ptr<const Plan>> released;  // let go after the lock: it is taken then
    std::lock_guard lock(plannerMutex);
    if (auto plan = kept.Find(length)) return plan;
    auto plan = std::make_shared<const Plan>(length);
    released = kept.Keep(length, std::size_t(length), plan);
    return plan;
}

// What a thread transforms in: FFTW's alignment, grown to the longest record it has taken.
struct TransformBuffers {
    DoubleBuffer in;
    ComplexBuffer out;
    std::size_t room = 0;

    void Reserve(std::size_t length) {
        if (length <= room) return;
        in.reset(static_cast<double*>(fftw_malloc(sizeof(double) * length)));
        out.reset(static_cast<fftw_complex*>(fftw_malloc(sizeof(fftw_complex) * (length / 2 + 1))));
        room = length;
    }
};

}  // namespace

std::vector<std::complex<double>> RealFft(std::span<const double> samples) {
    const int length = int(samples.size());
    if (length == 0) return {};
    const auto plan = PlanFor(length);
    thread_local TransformBuffers buffers;
    buffers.Reserve(samples.size());
    std::memcpy(buffers.in.get(), samples.data(), sizeof(double) * samples.size());
    plan->Execute(buffers.in.get(), buffers.out.get());
    std::vector<std::complex<double>> result(samples.size() / 2 + 1);
    for (std::size_t k = 0; k < result.size(); ++k)
        result[k] = {buffers.out[k][0], buffers.out[k][1]};
    return result;
}
