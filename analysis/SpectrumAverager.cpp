/*
 * Combines successive spectra bin by bin in the mode held in averaging_. Power mode builds block
 * means in block_ and publishes them to shown_. The other modes update shown_ directly. A spectrum
 * of another shape resets all state first, so combined vectors always match in length.
 */
#include "analysis/SpectrumAverager.h"

#include <algorithm>

SpectrumAverager::SpectrumAverager(Averaging averaging) {
    Reset(averaging);
}

void SpectrumAverager::Reset(Averaging averaging) {
    averaging.records = std::clamp(averaging.records, 1, MostAveragedRecords);
    averaging_ = averaging;
    Reset();
}

void SpectrumAverager::Reset() {
    shown_.reset();
    block_.reset();
    blockCount_ = 0;
    blockFilled_ = false;
    shownCount_ = 0;
}

void SpectrumAverager::AddToBlock(const Spectrum& spectrum) {
    if (blockCount_ == 0) {
        block_ = spectrum;
    } else {
        auto& mean = block_->power;
        for (std::size_t k = 0; k < mean.size(); ++k)
            mean[k] += (spectrum.power[k] - mean[k]) / (blockCount_ + 1);
    }
    ++blockCount_;
    // Before the first block fills, the growing mean is shown. After that, shown_ changes only
    // when a block completes: with records 4, records 5 to 7 leave the mean of 1 to 4 shown.
    if (!blockFilled_ || blockCount_ == averaging_.records) {
        shown_ = block_;
        shownCount_ = blockCount_;
    }
    if (blockCount_ == averaging_.records) {
        blockFilled_ = true;
        blockCount_ = 0;
    }
}

const Spectrum& SpectrumAverager::Add(const Spectrum& spectrum) {
    if (shown_ && !shown_->SameShape(spectrum)) Reset();
    if (averaging_.mode == AveragingMode::Power) {
        AddToBlock(spectrum);
        return *shown_;
    }
    if (!shown_ || averaging_.mode == AveragingMode::None) {
        shown_ = spectrum;
        shownCount_ = 1;
        return *shown_;
    }
    auto& shown = shown_->power;
    const auto& next = spectrum.power;
    switch (averaging_.mode) {
    case AveragingMode::Exponential: {
        shownCount_ = std::min(shownCount_ + 1, averaging_.records);
        // Weight 1/count gives a plain mean until count reaches records, then stays 1/records.
        const double weight = 1.0 / shownCount_;
        for (std::size_t k = 0; k < shown.size(); ++k) shown[k] += (next[k] - shown[k]) * weight;
        break;
    }
    case AveragingMode::PeakHold:
        for (std::size_t k = 0; k < shown.size(); ++k) shown[k] = std::max(shown[k], next[k]);
        ++shownCount_;
        break;
    case AveragingMode::MinimumHold:
        for (std::size_t k = 0; k < shown.size(); ++k) shown[k] = std::min(shown[k], next[k]);
        ++shownCount_;
        break;
    case AveragingMode::None:
    case AveragingMode::Power: break;
    }
    return *shown_;
}
