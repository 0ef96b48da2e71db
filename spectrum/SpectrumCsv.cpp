/*
 * Builds a spectrum result's CSV text: the comment lines, a header with one column per channel
 * that has a spectrum, then one row per bin of the first such channel. Each channel's bins are
 * turned into levels once, up front, so that each row only indexes into those columns.
 */
#include "spectrum/SpectrumCsv.h"

#include <array>
#include <charconv>
#include <cmath>

#include "spectrum/SpectrumLevels.h"
#include "spectrum/SpectrumNames.h"

namespace {

// Nine significant digits keep every bin of the longest record apart.
constexpr int FrequencyDigits = 9;
constexpr int LevelDigits = 7;

void AppendNumber(std::string& out, double value, int digits) {
    // A NaN or infinite level writes nothing, which leaves an empty field between its commas.
    if (!std::isfinite(value)) return;
    std::array<char, 32> text{};
    // std::to_chars ignores the locale, so the decimal separator is '.' on every system; general
    // format keeps at most `digits` significant digits.
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value,
                                      std::chars_format::general, digits);
    out.append(text.data(), result.ptr);
}

}  // namespace

std::string FormatSpectrumCsv(const ScopeSpectrumResult& result, SpectrumUnit unit,
                              const std::vector<std::string>& comments) {
    std::string out;
    for (const std::string& comment : comments) out += "# " + comment + "\n";
    out += "frequency_Hz";
    std::vector<std::vector<double>> columns;
    const Spectrum* first = nullptr;
    for (std::size_t index = 0; index < result.Channels.size(); ++index) {
        const auto& channel = result.Channels[index];
        if (!channel || !channel->spectrum) continue;
        if (first == nullptr) first = &*channel->spectrum;
        columns.push_back(BinLevels(*channel->spectrum, unit, result.FullScaleVolts[index]));
        out += ",CH" + std::to_string(index + 1) + "_" + std::string(NameOf(unit));
    }
    out += "\n";
    // With no channel that has a spectrum, the text ends after the header and holds no rows.
    if (first == nullptr) return out;
    // The rows follow the first channel's bin count and bin spacing. For example, bin 3 at 2.5 Hz
    // per bin is written as 7.5. A shorter column of another channel leaves its fields empty past
    // its end.
    for (std::size_t bin = 0; bin < first->power.size(); ++bin) {
        AppendNumber(out, double(bin) * first->BinHz(), FrequencyDigits);
        for (const std::vector<double>& levels : columns) {
            out += ',';
            if (bin < levels.size()) AppendNumber(out, levels[bin], LevelDigits);
        }
        out += '\n';
    }
    return out;
}
