/*
 * Reads and writes the record viewer's section of an ini settings file, building each per-channel
 * key from a channel name and a field. Loading starts from fallbacks that match the ViewerSettings
 * defaults, takes the file's value where present, and clamps zoom, offset and persistence depth
 * into their ranges. Saving loads the file first so that other sections survive, then writes this
 * section's keys over it.
 */
#include "viewer/ViewerSettings.h"

#include <algorithm>
#include <cmath>

#include "files/IniFile.h"
#include "model/SampleUnits.h"
#include "viewer/Persistence.h"

namespace {

constexpr const char* Math = "Math";  // the operation's name, empty for none
constexpr const char* TimeCursors = "TimeCursors";
constexpr const char* FollowNewest = "FollowNewest";
constexpr const char* MeasureSpan = "MeasureSpan";
constexpr const char* Mode = "Mode";  // "Time" or "XY"
constexpr const char* PersistenceKey = "Persistence";
constexpr const char* XyVsen = "XyVsen";
constexpr const char* ReferenceInMainPlot = "ReferenceInMainPlot";
constexpr const char* XyModeName = "XY";
// Per channel, after its name: "CH1Zoom", "MathOffset", ...; zoom and offset in hundredths.
constexpr std::array<const char*, ViewerChannels> ChannelNames = {"CH1", "CH2", "Math"};
constexpr const char* Shown = "Shown";
constexpr const char* Zoom = "Zoom";
constexpr const char* Offset = "Offset";
constexpr const char* Cursors = "Cursors";
// Zoom and offset are stored as integers in hundredths, so a zoom of 1.5 is written as 150 and
// read back as 1.5.
constexpr double Hundredths = 100;

std::string Key(size_t channel, const char* what) {
    return std::string(ChannelNames[channel]) + what;
}

}  // namespace

ViewerSettings LoadViewerSettings(const std::string& path) {
    const IniFile ini = IniFile::Load(path);
    const auto read = [&](std::string_view key, int32_t fallback) {
        return ini.ReadInteger(ViewerSection, key, fallback);
    };
    ViewerSettings settings;
    settings.Geometry = ReadWindowPlace(ini, ViewerSection);
    settings.Math = MathOperationOf(ini.ReadString(ViewerSection, Math, ""));
    for (size_t k = 0; k < ViewerChannels; ++k) {
        ChannelView& channel = settings.Channels[k];
        channel.Shown = read(Key(k, Shown), 1) != 0;
        // The fallback of 100 reads as zoom 1; a stored 5 reads as 0.05 and is raised to
        // LeastViewerZoom, 0.1.
        channel.Zoom = std::clamp(read(Key(k, Zoom), int32_t(Hundredths)) / Hundredths,
                                  LeastViewerZoom, MostViewerZoom);
        channel.Offset =
            std::clamp(read(Key(k, Offset), 0) / Hundredths, -MostViewerOffset, MostViewerOffset);
    }
    settings.TimeCursors = read(TimeCursors, 0) != 0;
    for (size_t k = 0; k < 2; ++k) settings.VoltCursors[k] = read(Key(k, Cursors), 0) != 0;
    settings.FollowNewest = read(FollowNewest, 1) != 0;
    settings.MeasureSpan = read(MeasureSpan, 0) != 0;
    // Any value other than the exact XY name, including a missing key, selects the time view.
    settings.Mode =
        ini.ReadString(ViewerSection, Mode, "") == XyModeName ? ViewerMode::Xy : ViewerMode::Time;
    settings.PersistenceDepth = std::clamp<int32_t>(
        read(PersistenceKey, 1), Persistence::FewestRecords, Persistence::MostRecords);
    // A stored volts/div row is kept only if it maps to a positive volts/div; otherwise 0 asks for
    // the larger of the channels' scales.
    settings.XyVsen = VoltsPerDivision(read(XyVsen, 0)) > 0 ? read(XyVsen, 0) : 0;
    settings.ReferenceInMainPlot = read(ReferenceInMainPlot, 0) != 0;
    return settings;
}

bool SaveViewerSettings(const std::string& path, const ViewerSettings& settings) {
    IniFile ini = IniFile::Load(path);
    const auto write = [&](std::string_view key, int64_t value) {
        ini.WriteInteger(ViewerSection, key, value);
    };
    if (settings.Geometry) WriteWindowPlace(ini, ViewerSection, *settings.Geometry);
    ini.WriteString(ViewerSection, Math, settings.Math ? InfoOf(*settings.Math).Name : "");
    for (size_t k = 0; k < ViewerChannels; ++k) {
        const ChannelView& channel = settings.Channels[k];
        write(Key(k, Shown), channel.Shown);
        // lround turns the zoom back into whole hundredths, so any precision finer than 0.01 is
        // dropped on save.
        write(Key(k, Zoom), std::lround(channel.Zoom * Hundredths));
        write(Key(k, Offset), std::lround(channel.Offset * Hundredths));
    }
    write(TimeCursors, settings.TimeCursors);
    for (size_t k = 0; k < 2; ++k) write(Key(k, Cursors), settings.VoltCursors[k]);
    write(FollowNewest, settings.FollowNewest);
    write(MeasureSpan, settings.MeasureSpan);
    ini.WriteString(ViewerSection, Mode, settings.Mode == ViewerMode::Xy ? XyModeName : "Time");
    write(PersistenceKey, settings.PersistenceDepth);
    write(XyVsen, settings.XyVsen);
    write(ReferenceInMainPlot, settings.ReferenceInMainPlot);
    // Any result of Save other than Written is reported as false.
    return ini.Save(path) == FileWriteResult::Written;
}
