/*
 * Maps window kinds, spectrum units and averaging modes to their text names through three constant
 * tables, and maps names back without regard to letter case. NameOf scans a table for an enum
 * value and KindNamed scans it for a name, so both directions always agree with one table.
 * WindowChoiceText normalises the choice before writing a Kaiser window's beta. AveragingText adds
 * a clamped record count only for the two modes that average over records.
 */
#include "analysis/SpectrumNames.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <utility>

namespace {

// Changing a name here changes both what WindowName writes and what WindowKindByName accepts.
constexpr std::array<std::pair<WindowKind, std::string_view>, 7> WindowNames = {{
    {WindowKind::Rectangular, "rectangular"},
    {WindowKind::Hann, "hann"},
    {WindowKind::Hamming, "hamming"},
    {WindowKind::Blackman, "blackman"},
    {WindowKind::BlackmanHarris, "blackman-harris"},
    {WindowKind::FlatTop, "flat-top"},
    {WindowKind::Kaiser, "kaiser"},
}};

// Matching ignores case, so UnitByName("DBFS") gives dBFS and "dbv" gives dBV.
constexpr std::array<std::pair<SpectrumUnit, std::string_view>, 7> UnitNames = {{
    {SpectrumUnit::Vrms, "Vrms"},
    {SpectrumUnit::Vpeak, "Vpeak"},
    {SpectrumUnit::dBV, "dBV"},
    {SpectrumUnit::dBu, "dBu"},
    {SpectrumUnit::dBm, "dBm"},
    {SpectrumUnit::dBFS, "dBFS"},
    {SpectrumUnit::VoltsPerRootHz, "V/sqrt(Hz)"},
}};

// Two names contain a space, and the space must match too: "peakhold" finds nothing.
constexpr std::array<std::pair<AveragingMode, std::string_view>, 5> AveragingNames = {{
    {AveragingMode::None, "none"},
    {AveragingMode::Power, "power"},
    {AveragingMode::Exponential, "exponential"},
    {AveragingMode::PeakHold, "peak hold"},
    {AveragingMode::MinimumHold, "minimum hold"},
}};

// Strings of different length are never equal. The cast to unsigned char keeps tolower defined for
// bytes above 127.
bool SameLetters(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

template <typename Kind, std::size_t N>
std::string_view NameOf(const std::array<std::pair<Kind, std::string_view>, N>& names, Kind kind) {
    // An enum value missing from the table gives an empty view.
    for (const auto& [each, name] : names)
        if (each == kind) return name;
    return {};
}

template <typename Kind, std::size_t N>
std::optional<Kind> KindNamed(const std::array<std::pair<Kind, std::string_view>, N>& names,
                              std::string_view name) {
    // The first entry that matches wins. An unknown name gives nullopt.
    for (const auto& [kind, each] : names)
        if (SameLetters(each, name)) return kind;
    return std::nullopt;
}

// Shortest text of `value` with '.' as the decimal separator in every locale.
std::string Number(double value) {
    char text[32];
    // With no format, to_chars writes the shortest text that reads back to the same double: 9.0
    // gives "9" and 8.5 gives "8.5". Every such text fits in 32 bytes.
    const auto end = std::to_chars(text, text + sizeof text, value);
    return std::string(text, end.ptr);
}

}  // namespace

std::string_view WindowName(WindowKind kind) {
    return NameOf(WindowNames, kind);
}

std::optional<WindowKind> WindowKindByName(std::string_view name) {
    return KindNamed(WindowNames, name);
}

std::string WindowChoiceText(WindowChoice choice) {
    // Normalising first keeps the text within range: a beta of 55 reads "kaiser beta 40", and a
    // NaN beta reads "kaiser beta 0".
    choice = Normalised(choice);
    std::string text(WindowName(choice.kind));
    if (choice.kind == WindowKind::Kaiser) text += " beta " + Number(choice.kaiserBeta);
    return text;
}

std::string_view UnitName(SpectrumUnit unit) {
    return NameOf(UnitNames, unit);
}

std::optional<SpectrumUnit> UnitByName(std::string_view name) {
    return KindNamed(UnitNames, name);
}

std::string_view AveragingName(AveragingMode mode) {
    return NameOf(AveragingNames, mode);
}

std::string AveragingText(Averaging averaging) {
    // The count is clamped before it is written, so 0 records reads "power of 1 records".
    const std::string records = std::to_string(std::clamp(averaging.records, 1, MostAveragedRecords));
    // The modes without a count, and any value the switch does not list, fall through to the plain
    // name.
    switch (averaging.mode) {
    case AveragingMode::Power: return "power of " + records + " records";
    case AveragingMode::Exponential: return "exponential over " + records + " records";
    case AveragingMode::None:
    case AveragingMode::PeakHold:
    case AveragingMode::MinimumHold: break;
    }
    return std::string(AveragingName(averaging.mode));
}
