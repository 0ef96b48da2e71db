#pragma once
// Spectra of successive records combined, bin by bin, in power.

#include <optional>

#include "analysis/Spectrum.h"

enum class AveragingMode { None, Power, Exponential, PeakHold, MinimumHold };

struct Averaging {
    AveragingMode mode = AveragingMode::None;
    int records = 10;  // Power and Exponential: taken within 1..MostAveragedRecords
    bool operator==(const Averaging&) const = default;
};

inline constexpr int MostAveragedRecords = 1000;

class SpectrumAverager {
public:
    explicit SpectrumAverager(Averaging averaging = {});

    // Starts again, with `averaging` from now on.
    void Reset(Averaging averaging);
    void Reset();

    // Adds the spectrum of the next record and gives the combined one. A spectrum of another
    // length, window or sample rate than those before starts the averaging again.
    //  Power: the mean of the records since the last full block of `records`; once a block is
    //         full its mean is shown until the next block is full.
    //  Exponential: the mean of the records so far up to `records`, then each new one weighs
    //         1/records.
    const Spectrum& Add(const Spectrum& spectrum);

    // Records combined in what Add gave last.
    int Count() const { return shownCount_; }

private:
    void AddToBlock(const Spectrum& spectrum);

    Averaging averaging_;
    std::optional<Spectrum> shown_;
    int shownCount_ = 0;
    std::optional<Spectrum> block_;  // Power: the mean of the block being filled
    int blockCount_ = 0;
    bool blockFilled_ = false;  // a full block has been shown
};
