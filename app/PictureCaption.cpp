/*
 * Builds a plot's caption from the oscilloscope's state. The lines run: program, device and time;
 * the two channels; timebase, trigger and record length; a cursor line only when a cursor is on;
 * then the caller's measurement lines. The title, creation time and software fields are filled
 * alongside for the picture's metadata. Names for pictures saved without a dialog come from the
 * local second, with a counter that grows until the path is free.
 */
#include "app/PictureCaption.h"

#include <array>
#include <filesystem>
#include <string_view>

#include "app/IsoDateTime.h"
#include "app/ReadoutValues.h"
#include "core/ProgramVersion.h"
#include "link/DeviceModels.h"
#include "model/Oscilloscope.h"
#include "model/ScaleTables.h"

namespace {

// Indexed by TrigSlope, with an empty view passed to TableEntry as the fallback for other values.
constexpr std::array<std::string_view, 2> SlopeLabels = {"Neg", "Pos"};
constexpr const char* Separator = " | ";

std::string FormatTime(const char* format, const std::tm& time) {
    char text[64];
    // strftime returns 0 when the text does not fit, which gives an empty string; the formats here
    // are far shorter than 64 bytes.
    const size_t length = std::strftime(text, sizeof text, format, &time);
    return std::string(text, length);
}

std::string ChannelText(const Oscilloscope& scope, int ch) {
    // Channels are numbered from 1, so CH1 is Ch[0].
    const ChannelState& channel = scope.Ch[ch - 1];
    return "CH" + std::to_string(ch) + " " + std::string(VsenLabel(channel.Vsen)) + " " +
           std::string(CplLabel(channel.Cpl)) + (scope.ChannelOn(ch) ? " ON" : " OFF");
}

std::string TriggerText(const Oscilloscope& scope) {
    const TrigLvlReadout level = TrigLvlReadoutOf(scope);
    return "Trigger " + std::string(TrigModeLabel(scope.TrigMode)) + ", slope " +
           std::string(TableEntry(SlopeLabels, scope.TrigSlope, std::string_view())) + ", source " +
           std::string(TrigSrcLabel(scope.TrigSrc)) + ", level " + level.Text + " " + level.Unit;
}

// "dT ...", "dV1 ...", "dV2 ..." for the cursors that are on; empty when none is.
std::string CursorText(const Oscilloscope& scope) {
    const std::pair<const char*, std::string> readouts[] = {
        {"dT ", TimeCursorReadout(scope)},
        {"dV1 ", VoltCursorReadout(scope, 1)},
        {"dV2 ", VoltCursorReadout(scope, 2)},
    };
    std::string text;
    for (const auto& [name, readout] : readouts) {
        // The separator goes only between readouts that are kept: with only dV2 on, the line
        // starts with "dV2 ".
        if (readout == ReadoutOff) continue;
        if (!text.empty()) text += Separator;
        text += name + readout;
    }
    return text;
}

}  // namespace

std::string DeviceOf(const Oscilloscope& scope) {
    // A DeviceModel of 0 falls back to the stored ModelName.
    if (scope.DeviceModel != 0) return std::string(ScopeUnitName(scope.DeviceModel));
    return scope.ModelName;
}

std::string PictureCaption::Description() const {
    std::string text;
    for (const std::string& line : Lines) {
        if (!text.empty()) text += '\n';
        text += line;
    }
    return text;
}

PictureCaption CaptionOf(const Oscilloscope& scope, const std::tm& now,
                         const std::vector<std::string>& measurementLines) {
    PictureCaption caption;
    caption.Software = ProgramNameAndVersion;
    caption.CreationTime = IsoDateTime(now);
    // Computed once, the device name appears in both the title and the first line.
    const std::string device = DeviceOf(scope);
    caption.Title = "ordelLab plot, " + device;

    caption.Lines.push_back(caption.Software + Separator + "Device " + device + Separator +
                            caption.CreationTime);
    caption.Lines.push_back(ChannelText(scope, 1) + Separator + ChannelText(scope, 2));
    caption.Lines.push_back("Timebase " + std::string(TimebaseLabel(scope.Timebase)) + Separator +
                            TriggerText(scope) + Separator + "Record length " +
                            std::to_string(scope.RecLen));
    // The caption has three settings lines, or four when a cursor is on, before the measurements.
    if (std::string cursors = CursorText(scope); !cursors.empty())
        caption.Lines.push_back(std::move(cursors));
    caption.Lines.insert(caption.Lines.end(), measurementLines.begin(), measurementLines.end());
    return caption;
}

std::tm LocalTimeNow() {
    const std::time_t clock = std::time(nullptr);
    std::tm now{};
    // localtime_r fills tm_gmtoff, which IsoDateTime reads for the offset.
    localtime_r(&clock, &now);
    return now;
}

std::string QuickSaveName(const std::tm& now, int number) {
    const std::string stem = FormatTime("ordelLab_%Y%m%d_%H%M%S", now);
    // The first picture of a second has no suffix; number 2 adds "_2".
    return stem + (number > 1 ? "_" + std::to_string(number) : std::string()) + ".png";
}

std::string QuickSavePath(const std::string& folder, const std::tm& now) {
    std::filesystem::path path;
    std::error_code unknown;  // a name that cannot be looked at is taken as free
    // The first name is always built before any check. The number then rises while the path
    // exists. If exists fails, it sets `unknown` and returns false, so that name is taken: with
    // the plain name and _2 present, the result ends in _3.
    for (int number = 1; number == 1 || std::filesystem::exists(path, unknown); ++number)
        path = std::filesystem::path(folder) / QuickSaveName(now, number);
    return path.string();
}
