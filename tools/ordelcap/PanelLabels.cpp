/*
 * Turns front-panel labels into row indices of the scale tables and voltage text into volts. Each
 * label is matched by comparing it, lower-cased and without a trailing "/div", with each table row
 * treated the same way. Volts are converted to the trigger level's units from the row's microvolts
 * per division.
 */
#include "tools/ordelcap/PanelLabels.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <string>

#include "model/ScaleTables.h"

namespace {

constexpr std::string_view PerDivision = "/div";
// Trigger level units in one division of the screen.
constexpr int UnitsPerDivision = 30;

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// The label without its "/DIV", in lower case.
std::string Bare(std::string_view label) {
    std::string bare = Lower(label);
    // A label that is only "/div" keeps it, so it never becomes empty.
    if (bare.size() > PerDivision.size() && bare.ends_with(PerDivision))
        bare.resize(bare.size() - PerDivision.size());
    return bare;
}

template <std::size_t N>
std::optional<int16_t> RowOf(const std::array<std::string_view, N>& labels, std::string_view label,
                             std::size_t firstRow) {
    const std::string wanted = Bare(label);
    // An empty label gives none rather than matching anything.
    if (wanted.empty()) return std::nullopt;
    // The first matching row wins; timebase and vsen start at row 1, so row 0 can never be asked
    // for.
    for (std::size_t row = firstRow; row < N; ++row)
        if (!labels[row].empty() && Bare(labels[row]) == wanted) return static_cast<int16_t>(row);
    return std::nullopt;
}

}  // namespace

std::optional<int16_t> TimebaseOfLabel(std::string_view label) {
    return RowOf(TimebaseLabels, label, 1);
}

std::optional<int16_t> VsenOfLabel(std::string_view label) {
    return RowOf(VsenLabels, label, 1);
}

std::optional<int16_t> TrigModeOfLabel(std::string_view label) {
    return RowOf(TrigModeLabels, label, 0);
}

std::optional<double> VoltsOfText(std::string_view text) {
    const std::string lower = Lower(text);
    double scale = 1.0;
    std::string_view number = lower;
    // "mv" is tested before "v" because it ends in "v" too. For example, "-200mV" becomes "-200"
    // with scale 0.001, giving -0.2.
    if (number.ends_with("mv")) {
        scale = 0.001;
        number.remove_suffix(2);
    } else if (number.ends_with("v")) {
        number.remove_suffix(1);
    }
    // std::from_chars does not accept a leading '+', so it is removed here.
    if (!number.empty() && number.front() == '+') number.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // Text left after the number, as in "1.5x", and infinite or NaN values give none.
    if (number.empty() || error != std::errc{} || end != number.data() + number.size() ||
        !std::isfinite(value))
        return std::nullopt;
    return value * scale;
}

int32_t TrigLvlOfVolts(double volts, int vsen) {
    const double microvoltsPerDivision = VsenMicrovoltsValue(vsen);
    if (microvoltsPerDivision <= 0) return 0;
    // For example, 0.5 V on a row of 100000 µV/div gives 0.5e6 / 1e5 * 30 = 150 units. The ±1e6
    // bound keeps the rounding and the int32 cast in range.
    const double units = volts * 1e6 / microvoltsPerDivision * UnitsPerDivision;
    // Far beyond any limit; the setter clamps the rest.
    return static_cast<int32_t>(std::lround(std::fmax(std::fmin(units, 1e6), -1e6)));
}
