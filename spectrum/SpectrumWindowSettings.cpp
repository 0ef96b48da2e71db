/*
 * Reads and writes the Spectrum section of the settings file. Every value is stored as an integer:
 * enumerators by their value, booleans as 0 or 1, and the Kaiser beta in hundredths. Loading
 * clamps each value into its allowed range and takes a default for each missing key, so an
 * out-of-range value or an older file still gives usable settings. Saving loads the existing file
 * first and then writes only this section's keys.
 */
#include "spectrum/SpectrumWindowSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "files/IniFile.h"

namespace {

constexpr const char* Source = "Source";
constexpr const char* WindowKey = "Window";
constexpr const char* KaiserBeta = "KaiserBeta";  // in hundredths, written as an integer
constexpr const char* Unit = "Unit";
constexpr const char* AveragingKey = "Averaging";
constexpr const char* AveragedRecords = "AveragedRecords";
constexpr const char* PeakCount = "PeakCount";
constexpr const char* Peaks = "Peaks";
constexpr const char* Harmonics = "Harmonics";
constexpr const char* Markers = "Markers";
constexpr const char* LogFrequency = "LogFrequency";

// For example, a beta of 8.6 is stored as 860 and read back as 8.6.
constexpr int KaiserBetaSteps = 100;

// The enumerator at `value`, or the nearest of 0..last.
template <typename Enum>
Enum EnumWithin(int32_t value, Enum last) {
    // The enumerators must run without gaps from 0 to `last`. For example, -3 becomes 0, and a
    // value above `last` becomes `last`.
    return static_cast<Enum>(std::clamp<int32_t>(value, 0, static_cast<int32_t>(last)));
}

}  // namespace

SpectrumWindowSettings LoadSpectrumWindowSettings(const std::string& path) {
    const IniFile ini = IniFile::Load(path);
    const auto read = [&](const char* key, int32_t fallback) {
        return ini.ReadInteger(SpectrumSection, key, fallback);
    };
    SpectrumWindowSettings settings;
    settings.Geometry = ReadWindowPlace(ini, SpectrumSection);

    SpectrumOptions& options = settings.Options;
    // A missing key gives 0, the first enumerator.
    options.Source = EnumWithin(read(Source, 0), SpectrumSource::BetweenCursors);
    options.Window.kind =
        EnumWithin(read(WindowKey, int32_t(options.Window.kind)), WindowKind::Kaiser);
    // The stored integer is divided by 100 and clamped to 0..KaiserBetaMax. The fallback is the
    // default beta in hundredths, so a missing key keeps the default.
    options.Window.kaiserBeta = std::clamp(
        read(KaiserBeta, int32_t(std::lround(options.Window.kaiserBeta * KaiserBetaSteps))) /
            double(KaiserBetaSteps),
        0.0, KaiserBetaMax);
    options.Average.mode = EnumWithin(read(AveragingKey, 0), AveragingMode::MinimumHold);
    // The record count is clamped to 1..MostAveragedRecords, so a stored 0 becomes 1.
    options.Average.records =
        std::clamp(read(AveragedRecords, options.Average.records), 1, MostAveragedRecords);
    options.PeakCount = std::clamp(read(PeakCount, options.PeakCount), 1, MostPeaks);
    settings.Unit = EnumWithin(read(Unit, int32_t(settings.Unit)), SpectrumUnit::VoltsPerRootHz);
    settings.LogFrequency = read(LogFrequency, 0) != 0;
    // A missing Peaks key gives 1 and the other flags give 0, which matches the struct's defaults.
    settings.Peaks = read(Peaks, 1) != 0;
    settings.Harmonics = read(Harmonics, 0) != 0;
    settings.Markers = read(Markers, 0) != 0;
    return settings;
}

bool SaveSpectrumWindowSettings(const std::string& path, const SpectrumWindowSettings& settings) {
    IniFile ini = IniFile::Load(path);
    const auto write = [&](const char* key, int64_t value) {
        ini.WriteInteger(SpectrumSection, key, value);
    };
    // Without a known geometry, the place already in the file is left as it was.
    if (settings.Geometry) WriteWindowPlace(ini, SpectrumSection, *settings.Geometry);
    const SpectrumOptions& options = settings.Options;
    write(Source, int(options.Source));
    write(WindowKey, int(options.Window.kind));
    // Rounded to the nearest hundredth, the same scale that loading divides by.
    write(KaiserBeta, std::lround(options.Window.kaiserBeta * KaiserBetaSteps));
    write(AveragingKey, int(options.Average.mode));
    write(AveragedRecords, options.Average.records);
    write(PeakCount, options.PeakCount);
    write(Unit, int(settings.Unit));
    write(LogFrequency, settings.LogFrequency);
    write(Peaks, settings.Peaks);
    write(Harmonics, settings.Harmonics);
    write(Markers, settings.Markers);
    // Returns true only when the file was written.
    return ini.Save(path) == FileWriteResult::Written;
}
