/*
 * Turns chosen measurements into caption text. MeasurementCaptionLines and MathCaptionLine both
 * hand each channel to CaptionLine. CaptionLine joins the kinds in the order given, each as its
 * key and a value formatted by ShownValue, or by PlainNumber for squared volts.
 */
#include "measure/MeasureCaption.h"

#include "measure/MeasureFormat.h"

namespace {

// "NAME Key value | Key value"; a squared volt is written as a plain number of V^2, which a
// prefixed unit would misstate.
std::string CaptionLine(const std::string& name, const std::vector<Measurement>& kinds,
                        const ChannelMeasurements& channel, bool squaredVolts) {
    std::string line = name;
    const char* separator = " ";
    for (const Measurement kind : kinds) {
        const MeasurementInfo& info = InfoOf(kind);
        // Squared formatting needs a value to be present; a missing volt value still goes through
        // ShownValue and shows as "---".
        const bool squared = squaredVolts && info.Unit == MeasureUnit::Volt && channel[kind];
        line +=
            separator + std::string(info.Key) + " " +
            (squared ? PlainNumber(channel[kind]) + " V^2" : ShownValue(info.Unit, channel[kind]));
        separator = " | ";
    }
    return line;
}

}  // namespace

std::vector<std::string> MeasurementCaptionLines(const std::vector<Measurement>& kinds,
                                                 const ScopeMeasurements& measured) {
    std::vector<std::string> lines;
    // Channels 1 and 2 are Channels[0] and [1]. A hidden channel, or an empty list of kinds, gives
    // no line, so the result can be empty.
    for (int ch = 1; ch <= 2; ++ch) {
        const auto& channel = measured.Channels[size_t(ch - 1)];
        if (!channel || kinds.empty()) continue;
        lines.push_back(CaptionLine("CH" + std::to_string(ch), kinds, *channel, false));
    }
    return lines;
}

std::string MathCaptionLine(const std::vector<Measurement>& kinds, const ChannelMeasurements& math,
                            bool squaredVolts) {
    return CaptionLine("MATH", kinds, math, squaredVolts);
}
