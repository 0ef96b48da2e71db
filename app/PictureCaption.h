#pragma once
// What a picture or a spreadsheet export of the plot says about it: the program, the device,
// the date and time, every setting that shapes the record, the cursor readouts that are on and
// the measurements shown. The lines go under the plot in a picture, into its text chunks and,
// as comments, on top of a spreadsheet export.

#include <ctime>
#include <string>
#include <vector>

class Oscilloscope;

struct PictureCaption {
    std::vector<std::string> Lines;
    std::string Title;         // "ordelLab plot, " + the device
    std::string CreationTime;  // local date and time, ISO 8601 with the offset from UTC
    std::string Software;      // program name and version
    // The lines joined by line feeds.
    std::string Description() const;
};

// The caption of `scope` at local time `now` (tm_gmtoff gives the offset from UTC). The
// measurement lines, when the measurements are shown, follow the settings.
PictureCaption CaptionOf(const Oscilloscope& scope, const std::tm& now,
                         const std::vector<std::string>& measurementLines = {});

// The model of the connected device ("VS320"), or of the device a loaded record came from.
std::string DeviceOf(const Oscilloscope& scope);

// The local time now, with its offset from UTC.
std::tm LocalTimeNow();
// "ordelLab_YYYYMMDD_HHMMSS.png": the name of a picture saved at `now` without a dialog; from
// the second picture of that second on, "ordelLab_YYYYMMDD_HHMMSS_2.png" and so on.
std::string QuickSaveName(const std::tm& now, int number = 1);
// The path in `folder` of a picture saved at `now` without a dialog: the first of those names
// that no file has yet.
std::string QuickSavePath(const std::string& folder, const std::tm& now);
