#pragma once
// The settings kept between runs in "ordelLab.ini" beside the executable: the scope settings,
// display flags, cursors and record length (section "DSO") and the serial port choice (section
// "COMM"). Read once at start-up into the live scope, written once when the main window closes
// from the scope on screen.

#include <string>

class IniFile;
class Oscilloscope;
struct Program;

inline constexpr const char* SettingsFileName = "ordelLab.ini";
// A file of this name beside the executable keeps the settings there: the build writes one
// beside the program it builds, and a user may put one beside a portable copy.
inline constexpr const char* PortableMarkerName = "ordelLab.portable";

// `folder` + "/ordelLab.ini".
std::string SettingsPath(const std::string& folder);

// Applies every setting of the file to `scope` through its clamped setters, in the order that
// the clamps rely on, and sets the port name and bit rate of `program`. Missing sections, keys
// and values that are not integers give the defaults.
void ApplySettings(const IniFile& ini, Program& program, Oscilloscope& scope);
// Writes every setting of `scope` and the port choice of `program` into `ini`.
void StoreSettings(IniFile& ini, Program& program, const Oscilloscope& scope);

// Where the settings are kept: "ordelLab.ini" in `programFolder` (the executable's folder) when
// that folder holds the portable marker and is writable, so that a build folder or a portable
// copy keeps its own; otherwise (an installed program, whoever runs it, root too)
// $XDG_CONFIG_HOME/ordelLab/ordelLab.ini, with ~/.config standing in for an unset or relative
// $XDG_CONFIG_HOME. The folder of that file is made when missing.
std::string ChooseSettingsFile(const std::string& programFolder, const char* xdgConfigHome,
                               const char* home);
// A folder counts as writable when the system lets this process write into it and its mode
// grants someone write permission: a folder made read-only stays so even for root.
bool FolderWritable(const std::string& folder);

// The settings file `path`. A missing file gives the defaults.
void LoadSettingsFile(Program& program, Oscilloscope& scope, const std::string& path);
// Rewrites the file `path` as SaveSettings does.
bool SaveSettingsFile(Program& program, const Oscilloscope& scope, const std::string& path);

// The settings file in `folder` (the executable's folder). A missing file gives the defaults.
void LoadSettings(Program& program, Oscilloscope& scope, const std::string& folder);
// Rewrites the file, keeping whatever else a hand-edited file holds. When the file cannot be
// written the old one stays as it was, the user is shown "Unable to write to " + the path, and
// the result is false.
bool SaveSettings(Program& program, const Oscilloscope& scope, const std::string& folder);
