#include "measure/MeasureCaption.h"

#include "measure/MeasureFormat.h"

std::vector<std::string> MeasurementCaptionLines(const std::vector<Measurement>& kinds,
                                                 const ScopeMeasurements& measured) {
    std::vector<std::string> lines;
    for (int ch = 1; ch <= 2; ++ch) {
        const auto& channel = measured.Channels[size_t(ch - 1)];
        if (!channel || kinds.empty()) continue;
        std::string line = "CH" + std::to_string(ch);
        const char* separator = " ";
        for (const Measurement kind : kinds) {
            const MeasurementInfo& info = InfoOf(kind);
            line +=
                separator + std::string(info.Key) + " " + ShownValue(info.Unit, (*channel)[kind]);
            separator = " | ";
        }
        lines.push_back(std::move(line));
    }
    return lines;
}
