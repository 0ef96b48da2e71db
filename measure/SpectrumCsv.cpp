/*
 * Builds the whole spectrum file as one string, in the order comments, header, rows, and hands it
 * to SafeFileWrite.
 */
#include "measure/SpectrumCsv.h"

#include <cmath>

#include "analysis/SpectrumNames.h"
#include "core/ProgramVersion.h"
#include "measure/MeasureFormat.h"

namespace {

// Writes one "# key: value" line, such as "# source: whole record".
void Comment(std::string& text, const std::string& key, const std::string& value) {
    text += "# " + key + ": " + value + "\n";
}

}  // namespace

std::string SpectrumColumnName(int ch, SpectrumUnit unit) {
    return "CH" + std::to_string(ch) + "_" + std::string(UnitName(unit));
}

std::string FormatSpectrumCsv(const SpectrumCsv& csv) {
    std::string text = std::string("# ") + ProgramNameAndVersion + " spectrum\n";
    Comment(text, "source", csv.source);
    // The first channel's spectrum alone gives the window, sample rate and record length lines and
    // the number of rows. With no channels, only the header line follows the comments.
    const Spectrum* first = csv.channels.empty() ? nullptr : &csv.channels.front().spectrum;
    if (first != nullptr) Comment(text, "window", WindowChoiceText(first->window));
    Comment(text, "units", std::string(UnitName(csv.unit)));
    Comment(text, "averaging", AveragingText(csv.averaging));
    if (first != nullptr) {
        Comment(text, "sample rate", PlainNumber(first->sampleRate) + " Hz");
        Comment(text, "record length", std::to_string(first->recordLength));
    }
    for (const std::string& note : csv.notes) text += "# " + note + "\n";

    text += "frequency_Hz";
    for (const SpectrumCsvChannel& channel : csv.channels)
        text += "," + SpectrumColumnName(channel.channel, csv.unit);
    text += "\n";
    if (first == nullptr) return text;
    for (std::size_t bin = 0; bin < first->power.size(); ++bin) {
        // A bin's frequency is its index times the bin spacing: bin 3 at 10 Hz per bin gives 30.
        text += PlainNumber(double(bin) * first->BinHz());
        for (const SpectrumCsvChannel& channel : csv.channels) {
            const Spectrum& spectrum = channel.spectrum;
            text += ",";
            // A channel with fewer bins than the first leaves its field empty but keeps the comma,
            // so the columns stay aligned.
            if (bin >= spectrum.power.size()) continue;
            // The bandwidth passed on is the spectrum's equivalent noise bins times the bin width
            // in hertz.
            const UnitScale scale{channel.fullScaleVolts, spectrum.enbwBins * spectrum.BinHz()};
            text += PlainNumber(InUnit(std::sqrt(spectrum.power[bin]), csv.unit, scale));
        }
        text += "\n";
    }
    return text;
}

FileWriteResult WriteSpectrumCsv(const std::string& path, const SpectrumCsv& csv) {
    return SafeFileWrite(path, FormatSpectrumCsv(csv));
}
