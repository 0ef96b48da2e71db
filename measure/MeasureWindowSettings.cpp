/*
 * Loads and saves the measurement window's state in the INI file's MeasureSection: its position, a
 * shown flag under each measurement's key, and whether statistics are on. Saving loads the file
 * first and writes these keys into it.
 */
#include "measure/MeasureWindowSettings.h"

#include <climits>

#include "files/IniFile.h"

namespace {

constexpr const char* Left = "Left";
constexpr const char* Top = "Top";
constexpr const char* Statistics = "Statistics";

}  // namespace

MeasureWindowSettings LoadMeasureWindowSettings(const std::string& path) {
    const IniFile ini = IniFile::Load(path);
    MeasureWindowSettings settings;
    // INT_MIN marks a missing key, so a position is taken only when both Left and Top are present.
    const int32_t left = ini.ReadInteger(MeasureSection, Left, INT_MIN);
    const int32_t top = ini.ReadInteger(MeasureSection, Top, INT_MIN);
    if (left != INT_MIN && top != INT_MIN) settings.Position = {left, top};
    for (const MeasurementInfo& info : Measurements)
        settings.Shown[static_cast<std::size_t>(info.Kind)] =
            ini.ReadInteger(MeasureSection, info.Key, 1) != 0;
    settings.Statistics = ini.ReadInteger(MeasureSection, Statistics, 0) != 0;
    return settings;
}

bool SaveMeasureWindowSettings(const std::string& path, const MeasureWindowSettings& settings) {
    IniFile ini = IniFile::Load(path);
    // With no known position, Left and Top are not written, and the file keeps whatever it had.
    if (settings.Position) {
        ini.WriteInteger(MeasureSection, Left, settings.Position->Left);
        ini.WriteInteger(MeasureSection, Top, settings.Position->Top);
    }
    for (const MeasurementInfo& info : Measurements)
        ini.WriteInteger(MeasureSection, info.Key,
                         settings.Shown[static_cast<std::size_t>(info.Kind)]);
    ini.WriteInteger(MeasureSection, Statistics, settings.Statistics);
    return ini.Save(path) == FileWriteResult::Written;
}
