/*
 * Builds the text names of the analysis choices from the tables in the header, and the caption
 * line that joins them with the unit and the frequencies shown.
 */
#include "spectrum/SpectrumNames.h"

#include <charconv>

std::string_view NameOf(SpectrumSource source) {
    // at() throws std::out_of_range for an enumerator past the table instead of reading beyond it.
    return SourceNames.at(static_cast<std::size_t>(source));
}

std::string NameOf(const WindowChoice& window) {
    std::string name(WindowNames.at(static_cast<std::size_t>(window.kind)));
    if (window.kind != WindowKind::Kaiser) return name;
    std::array<char, 16> beta{};
    // Up to four significant digits in general format, with no trailing zeros: 9.0 becomes "9" and
    // 8.6 becomes "8.6".
    const auto result = std::to_chars(beta.data(), beta.data() + beta.size(), window.kaiserBeta,
                                      std::chars_format::general, 4);
    return name + " (beta " + std::string(beta.data(), result.ptr) + ")";
}

std::string NameOf(const Averaging& averaging) {
    std::string name(AveragingNames.at(static_cast<std::size_t>(averaging.mode)));
    // Only power and exponential averaging add their record count to the name.
    if (averaging.mode == AveragingMode::Power || averaging.mode == AveragingMode::Exponential)
        name += ", " + std::to_string(averaging.records) + " records";
    return name;
}

bool InDecibels(SpectrumUnit unit) {
    return unit == SpectrumUnit::dBV || unit == SpectrumUnit::dBu || unit == SpectrumUnit::dBm ||
           unit == SpectrumUnit::dBFS;
}

std::vector<std::string> SpectrumCaptionLines(const ScopeSpectrumResult& result, SpectrumUnit unit,
                                              const FrequencyAxis& shown) {
    const SpectrumOptions& options = result.Options;
    std::string line = "Spectrum: " + std::string(NameOf(options.Source)) + " | " +
                       NameOf(options.Window) + " | " + std::string(UnitName(unit)) +
                       " | averaging " + NameOf(options.Average);
    // The running count is added only while some averaging is chosen.
    if (options.Average.mode != AveragingMode::None)
        line += " (" + std::to_string(result.Averaged) + " so far)";
    line +=
        " | shown " + EngineeringText(shown.Low, "Hz") + " to " + EngineeringText(shown.High, "Hz");
    if (shown.Logarithmic) line += " (logarithmic)";
    // A single line, returned in a vector so that callers can treat it like several.
    return {line};
}
