/*
 * Turns the figures of each channel's analysis into the text of the table. A single static table
 * pairs each row name with a function that picks one figure from a ChannelAnalysis and formats it.
 * SpectrumFigureNames and SpectrumFigureRows both walk that table, so the names and the rows come
 * in the same order. A figure that is absent or not finite becomes "---". Levels go through
 * LevelText in the chosen unit, with a UnitScale taken from the channel's spectrum.
 */
#include "spectrum/SpectrumFigureRows.h"

#include <cmath>
#include <functional>

#include "core/NumberFormat.h"
#include "measure/MeasureFormat.h"
#include "spectrum/SpectrumAxes.h"
#include "spectrum/SpectrumLevels.h"
#include "spectrum/SpectrumNames.h"

namespace {

constexpr const char* NoValue = "---";

// A value counts only when it is present and finite, so a NaN or an infinity from the analysis
// also shows as "---".
bool Defined(std::optional<double> value) {
    return value && std::isfinite(*value);
}

std::string Decibels(std::optional<double> value) {
    return Defined(value) ? FloatToStrF(*value, 6, 2) + " dB" : NoValue;
}

std::string Bits(std::optional<double> value) {
    return Defined(value) ? FloatToStrF(*value, 4, 2) + " bits" : NoValue;
}

std::string Volts(std::optional<double> value) {
    return Defined(value) ? EngineeringText(*value, "V") : NoValue;
}

std::string Hertz(std::optional<double> value) {
    // An undefined value is passed on as nullopt, which leaves its text to ShownValue.
    return ShownValue(MeasureUnit::Hertz, Defined(value) ? value : std::nullopt);
}

std::string Density(std::optional<double> value) {
    return Defined(value) ? EngineeringText(*value, "V/sqrt(Hz)") : NoValue;
}

struct Figure {
    std::string_view Name;
    std::function<std::string(const ChannelAnalysis&, const UnitScale&, SpectrumUnit)> Text;
};

// The table is built once, on the first call, and its order is the order of the rows.
const std::vector<Figure>& Figures() {
    static const std::vector<Figure> figures = {
        {"Fundamental", [](const ChannelAnalysis& a, const UnitScale&,
                           SpectrumUnit) { return Hertz(a.figures.fundamentalHz); }},
        {"Fundamental level",
         [](const ChannelAnalysis& a, const UnitScale& scale, SpectrumUnit unit) {
             // The fundamental's RMS volts are converted into the chosen unit with the channel's
             // scale. An absent level, or one that InUnit cannot give, shows as "---".
             return LevelText(a.figures.fundamentalVrms
                                  ? InUnit(*a.figures.fundamentalVrms, unit, scale)
                                  : std::nullopt,
                              unit);
         }},
        {"THD", [](const ChannelAnalysis& a, const UnitScale&,
                   SpectrumUnit) { return Decibels(a.figures.thdDb); }},
        {"THD+N", [](const ChannelAnalysis& a, const UnitScale&,
                     SpectrumUnit) { return Decibels(a.figures.thdPlusNDb); }},
        {"SNR", [](const ChannelAnalysis& a, const UnitScale&,
                   SpectrumUnit) { return Decibels(a.figures.snrDb); }},
        {"SINAD", [](const ChannelAnalysis& a, const UnitScale&,
                     SpectrumUnit) { return Decibels(a.figures.sinadDb); }},
        {"SFDR", [](const ChannelAnalysis& a, const UnitScale&,
                    SpectrumUnit) { return Decibels(a.figures.sfdrDb); }},
        {"Noise floor",
         [](const ChannelAnalysis& a, const UnitScale& scale, SpectrumUnit unit) {
             return LevelText(a.figures.noiseFloorVrms
                                  ? InUnit(*a.figures.noiseFloorVrms, unit, scale)
                                  : std::nullopt,
                              unit);
         }},
        {"Noise density", [](const ChannelAnalysis& a, const UnitScale&,
                             SpectrumUnit) { return Density(a.figures.noiseDensity); }},
        {"ENOB", [](const ChannelAnalysis& a, const UnitScale&,
                    SpectrumUnit) { return Bits(a.figures.enob); }},
        {"Fit frequency",
         [](const ChannelAnalysis& a, const UnitScale&, SpectrumUnit) {
             const auto& fit = a.sineFit.fit;
             // The fit rows read the sine fit; a channel without a fit shows "---" in each of
             // them.
             return Hertz(fit ? std::optional(fit->frequency) : std::nullopt);
         }},
        {"Fit amplitude",
         [](const ChannelAnalysis& a, const UnitScale&, SpectrumUnit) {
             const auto& fit = a.sineFit.fit;
             return Volts(fit ? std::optional(fit->amplitude) : std::nullopt);
         }},
        {"Fit residual RMS",
         [](const ChannelAnalysis& a, const UnitScale&, SpectrumUnit) {
             const auto& fit = a.sineFit.fit;
             return Volts(fit ? std::optional(fit->residualRms) : std::nullopt);
         }},
        {"Fit SINAD", [](const ChannelAnalysis& a, const UnitScale&,
                         SpectrumUnit) { return Decibels(a.sineFit.sinadDb); }},
        {"Fit ENOB", [](const ChannelAnalysis& a, const UnitScale&,
                        SpectrumUnit) { return Bits(a.sineFit.enob); }},
    };
    return figures;
}

}  // namespace

std::string LevelText(std::optional<double> level, SpectrumUnit unit) {
    if (!Defined(level)) return NoValue;
    // Decibel units get two decimals and the unit's name, as in "-20.00 dBV".
    if (InDecibels(unit)) return FloatToStrF(*level, 6, 2) + " " + std::string(UnitName(unit));
    // Other units go through EngineeringText for an SI prefix, with the suffix V/sqrt(Hz), Vpeak
    // or, for every other unit, Vrms.
    return EngineeringText(*level, unit == SpectrumUnit::VoltsPerRootHz ? "V/sqrt(Hz)"
                                   : unit == SpectrumUnit::Vpeak        ? "Vpeak"
                                                                        : "Vrms");
}

std::vector<std::string_view> SpectrumFigureNames() {
    std::vector<std::string_view> names;
    for (const Figure& figure : Figures()) names.push_back(figure.Name);
    return names;
}

std::vector<SpectrumFigureRow> SpectrumFigureRows(const ScopeSpectrumResult& result,
                                                  SpectrumUnit unit) {
    std::vector<SpectrumFigureRow> rows;
    for (const Figure& figure : Figures()) {
        // Both values start empty, and a channel with no analysis keeps its text empty.
        SpectrumFigureRow row{figure.Name, {}};
        // Only the first two entries of Channels and FullScaleVolts are read, so each must hold at
        // least two.
        for (std::size_t index = 0; index < 2; ++index) {
            const auto& channel = result.Channels[index];
            if (!channel) continue;
            // Without a spectrum, the scale keeps the channel's full-scale volts with a second
            // field of 0. With a spectrum, ScaleFor supplies that field from the spectrum.
            const UnitScale scale = channel->spectrum
                                        ? ScaleFor(*channel->spectrum, result.FullScaleVolts[index])
                                        : UnitScale{result.FullScaleVolts[index], 0};
            row.Values[index] = figure.Text(*channel, scale, unit);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}
