/*
 * Converts the physical values that commands take and give into the scope's settings: volts or
 * seconds per division into a row of a scale table, and levels between volts and sample units.
 * RowOfScale reports its failures through the ScpiCall it is given.
 */
#include "remote/ScaleRows.h"

#include <algorithm>
#include <cmath>

#include "model/SampleUnits.h"
#include "model/ScaleTables.h"
#include "remote/ScpiCall.h"
#include "remote/ScpiErrors.h"

namespace {

// Rows of one table read as the same scale when they differ by less than this part.
constexpr double SameScale = 1e-6;
constexpr double UnitsPerDivision = 30;

}  // namespace

std::optional<int16_t> RowOfScale(double value, int lowest, int highest, double (*scaleOfRow)(int),
                                  ScpiCall& call) {
    double smallest = HUGE_VAL;
    double largest = 0;
    for (int row = lowest; row <= highest; ++row) {
        const double scale = scaleOfRow(row);
        if (scale <= 0) continue;
        if (std::fabs(scale - value) <= SameScale * scale) return static_cast<int16_t>(row);
        smallest = std::min(smallest, scale);
        largest = std::max(largest, scale);
    }
    const bool within = value >= smallest * (1 - SameScale) && value <= largest * (1 + SameScale);
    call.Fail(within ? ScpiError::IllegalParameterValue : ScpiError::DataOutOfRange);
    return std::nullopt;
}

double VoltsPerDivisionOf(int vsen) {
    return VsenMicrovoltsValue(vsen) * 1e-6;
}

double SecondsPerDivisionOf(int timebase) {
    return TimebaseNanosecondsValue(timebase) * 1e-9;
}

double VoltsOfUnits(int units, int vsen) {
    return Divisions(units) * VoltsPerDivisionOf(vsen);
}

std::optional<long> UnitsOfVolts(double volts, int vsen) {
    const double perDivision = VoltsPerDivisionOf(vsen);
    if (perDivision <= 0) return std::nullopt;
    // For example, 0.5 V on a 0.2 V/div row is 2.5 divisions, which is 75 units.
    const double units = volts / perDivision * UnitsPerDivision;
    // Far beyond any limit, so that the caller's range check refuses it.
    return std::lround(std::clamp(units, -1e6, 1e6));
}
