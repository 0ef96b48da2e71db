/*
 * Maps the scope and port settings to and from an INI file and picks where that file lives.
 * ApplySettings reads each key with a default and feeds it through the scope's setters in an order
 * where later clamps depend on earlier values; StoreSettings writes the same keys back from the
 * fields. The Load and Save wrappers take a folder or a full path; saving loads the file first and
 * reports a failure through the program's window. ChooseSettingsFile prefers a marked, writable
 * program folder and otherwise a per-user config folder.
 */
#include "app/SettingsFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "core/Program.h"
#include "files/IniFile.h"
#include "model/Oscilloscope.h"

namespace {

constexpr const char* Dso = "DSO";
constexpr const char* Comm = "COMM";

// Most settings are kept as their low 16 bits taken as a signed number, so "65557" reads as 21.
int16_t ReadShort(const IniFile& ini, const char* key, int16_t fallback) {
    return static_cast<int16_t>(ini.ReadInteger(Dso, key, fallback));
}

struct ChannelKeys {
    const char* Vsen;
    const char* Vpos;
    const char* VposOfs;
    const char* Ref;
    const char* Cpl;
};
// Index 0 holds channel 1's keys and index 1 channel 2's; both loops index it with ch - 1.
constexpr ChannelKeys ChannelKeyNames[2] = {
    {"Ch1Vsen", "Ch1Vpos", "Ch1VposOfs", "Ch1Ref", "Ch1Cpl"},
    {"Ch2Vsen", "Ch2Vpos", "Ch2VposOfs", "Ch2Ref", "Ch2Cpl"},
};

}  // namespace

std::string SettingsPath(const std::string& folder) {
    // An empty folder gives the bare file name, which the system resolves against the current
    // working directory.
    if (folder.empty()) return SettingsFileName;
    // A trailing slash is not doubled: "/opt/app/" gives "/opt/app/ordelLab.ini".
    if (folder.back() == '/') return folder + SettingsFileName;
    return folder + "/" + SettingsFileName;
}

void ApplySettings(const IniFile& ini, Program& program, Oscilloscope& scope) {
    scope.SetTimebase(ReadShort(ini, "Timebase", 21));
    // Clamped against the record length in force now; the HPos refresh at the end of start-up
    // brings it within the record length loaded below.
    scope.SetHPos(ini.ReadInteger(Dso, "Hpos", 0));

    for (int ch = 1; ch <= 2; ++ch) {
        const ChannelKeys& keys = ChannelKeyNames[ch - 1];
        scope.SetVsen(ch, ReadShort(ini, keys.Vsen, 7));
        scope.SetVpos(ch, ReadShort(ini, keys.Vpos, 60));
        scope.SetVposOfs(ch, ReadShort(ini, keys.VposOfs, 0));
        scope.SetRef(ch, ReadShort(ini, keys.Ref, 384));
        scope.SetCpl(ch, ReadShort(ini, keys.Cpl, 0));
    }

    scope.SetTrigMode(ReadShort(ini, "TrigMode", 0));
    scope.SetTrigSlope(ReadShort(ini, "TrigSlope", 0));
    scope.SetTrigLvl(ReadShort(ini, "TrigLvl", 0));
    scope.SetTrigSrc(ReadShort(ini, "TrigSrc", 0));
    scope.SetTrigSen(ReadShort(ini, "TrigSen", 4));
    scope.SetTrigPos(ReadShort(ini, "TrigPos", 25));

    // Read as a full integer, not through ReadShort, so the record length is not cut to 16 bits.
    scope.SetRecLen(static_cast<uint32_t>(ini.ReadInteger(Dso, "RecLen", 750)));
    // Flags keep only the low 16 bits of the stored number.
    scope.Flags = static_cast<uint16_t>(ini.ReadInteger(Dso, "Flags", 0));
    // The time cursors clamp against the record length just loaded.
    scope.SetCursorT1(ReadShort(ini, "CursorT1", 100));
    scope.SetCursorT2(ReadShort(ini, "CursorT2", 200));
    scope.SetVcursor1(1, ReadShort(ini, "Ch1Vcursor1", -50));
    scope.SetVcursor2(1, ReadShort(ini, "Ch1Vcursor2", 50));
    scope.SetVcursor1(2, ReadShort(ini, "Ch2Vcursor1", -50));
    scope.SetVcursor2(2, ReadShort(ini, "Ch2Vcursor2", 50));

    program.SetPortName(ini.ReadString(Comm, "Port", "COM4"));
    program.BaudRate = static_cast<uint32_t>(ini.ReadInteger(Comm, "Baudrate", 38400));
}

void StoreSettings(IniFile& ini, Program& program, const Oscilloscope& scope) {
    ini.WriteInteger(Dso, "Timebase", scope.Timebase);
    ini.WriteInteger(Dso, "Hpos", scope.HPos);
    for (int ch = 1; ch <= 2; ++ch) {
        const ChannelKeys& keys = ChannelKeyNames[ch - 1];
        const ChannelState& channel = scope.Ch[ch - 1];
        ini.WriteInteger(Dso, keys.Vsen, channel.Vsen);
        ini.WriteInteger(Dso, keys.Vpos, channel.Vpos);
        ini.WriteInteger(Dso, keys.VposOfs, channel.VposOfs);
        ini.WriteInteger(Dso, keys.Ref, channel.Ref);
        ini.WriteInteger(Dso, keys.Cpl, channel.Cpl);
    }
    ini.WriteInteger(Dso, "TrigMode", scope.TrigMode);
    ini.WriteInteger(Dso, "TrigSlope", scope.TrigSlope);
    ini.WriteInteger(Dso, "TrigLvl", scope.TrigLvl);
    ini.WriteInteger(Dso, "TrigSrc", scope.TrigSrc);
    ini.WriteInteger(Dso, "TrigSen", scope.TrigSen);
    ini.WriteInteger(Dso, "TrigPos", scope.TrigPos);
    ini.WriteInteger(Dso, "Flags", scope.Flags);
    ini.WriteInteger(Dso, "CursorT1", scope.CursorT1);
    ini.WriteInteger(Dso, "CursorT2", scope.CursorT2);
    ini.WriteInteger(Dso, "Ch1Vcursor1", scope.Ch1Vcursor1);
    ini.WriteInteger(Dso, "Ch1Vcursor2", scope.Ch1Vcursor2);
    ini.WriteInteger(Dso, "Ch2Vcursor1", scope.Ch2Vcursor1);
    ini.WriteInteger(Dso, "Ch2Vcursor2", scope.Ch2Vcursor2);
    // Keys are read by name, so RecLen written last still loads before the cursors that clamp
    // against it.
    ini.WriteInteger(Dso, "RecLen", scope.RecLen);

    ini.WriteString(Comm, "Port", program.SelectedPortName());
    // Written as the signed 32-bit number it is read back as.
    ini.WriteInteger(Comm, "Baudrate", static_cast<int32_t>(program.BaudRate.load()));
}

bool FolderWritable(const std::string& folder) {
    struct stat info {};
    // A path that cannot be examined or is not a directory is not writable.
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
    // This mode check comes before access(), which grants root write access whatever the mode bits
    // say.
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return false;
    return access(folder.c_str(), W_OK) == 0;
}

std::string ChooseSettingsFile(const std::string& programFolder, const char* xdgConfigHome,
                               const char* home) {
    std::error_code error;
    // The error_code overload makes a failing check count as no marker instead of throwing.
    const bool portable =
        std::filesystem::exists(std::filesystem::path(programFolder) / PortableMarkerName, error);
    if (portable && FolderWritable(programFolder)) return SettingsPath(programFolder);
    std::filesystem::path config;
    // Only an absolute XDG_CONFIG_HOME is taken; an empty or relative one falls back to HOME, and
    // an empty or unset HOME to the root, giving "/.config".
    if (xdgConfigHome != nullptr && xdgConfigHome[0] == '/')
        config = xdgConfigHome;
    else
        config = std::filesystem::path(home != nullptr && home[0] != '\0' ? home : "/") / ".config";
    const std::filesystem::path folder = config / "ordelLab";
    std::filesystem::create_directories(folder, error);  // a failure shows when saving
    return (folder / SettingsFileName).string();
}

void LoadSettingsFile(Program& program, Oscilloscope& scope, const std::string& path) {
    ApplySettings(IniFile::Load(path), program, scope);
}

void LoadSettings(Program& program, Oscilloscope& scope, const std::string& folder) {
    LoadSettingsFile(program, scope, SettingsPath(folder));
}

bool SaveSettings(Program& program, const Oscilloscope& scope, const std::string& folder) {
    return SaveSettingsFile(program, scope, SettingsPath(folder));
}

bool SaveSettingsFile(Program& program, const Oscilloscope& scope, const std::string& path) {
    // StoreSettings overwrites only its own keys in the loaded file, which is how the rest of its
    // content survives.
    IniFile ini = IniFile::Load(path);
    StoreSettings(ini, program, scope);
    // Any result other than Written counts as a failure.
    if (ini.Save(path) == FileWriteResult::Written) return true;
    // program.Window must be set, as it is dereferenced here.
    program.Window->ShowMessage("Unable to write to " + path);
    return false;
}
