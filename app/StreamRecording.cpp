/*
 * Produces the INI-form header of a stream recording and starts the link's recorder with it.
 * StreamHeaderText fills an empty IniFile with the program, start and device entries, then adds
 * the live scope's settings through StoreSettings; StartStreamRecording builds that header at the
 * current time and hands it to link.Recorder.Start with a callback that reports a later write
 * failure through the window.
 */
#include "app/StreamRecording.h"

#include <mutex>

#include "app/IsoDateTime.h"
#include "app/SettingsFile.h"
#include "core/Program.h"
#include "core/ProgramVersion.h"
#include "files/IniFile.h"
#include "link/SerialLink.h"
#include "model/Oscilloscope.h"

namespace {

constexpr const char* StreamSection = "Stream";

std::string IsoLocalTime(std::time_t when) {
    std::tm local{};
    // localtime_r fills the caller's struct, so threads converting times at once share no buffer.
    localtime_r(&when, &local);
    return IsoDateTime(local);
}

}  // namespace

std::string ProgramVersionText(const std::string& programName) {
    return programName + " " + ProgramVersion;
}

std::string ConnectedDeviceText(const Program& program) {
    if (!program.Connected.load()) return "none";
    const char type = program.DeviceType.load();
    std::string text(1, type);
    // Only a scope ('O') gets a model number, and only when a live scope exists; other letters
    // stand alone.
    if (type == 'O' && program.LiveScope != nullptr)
        text += std::to_string(program.LiveScope->DeviceModel);
    return text;
}

std::string StreamHeaderText(Program& program, const std::string& programName, std::time_t start) {
    IniFile ini;
    ini.WriteString(StreamSection, "Program", ProgramVersionText(programName));
    ini.WriteString(StreamSection, "Start", IsoLocalTime(start));
    ini.WriteString(StreamSection, "Device", ConnectedDeviceText(program));
    if (program.LiveScope != nullptr) {
        // The lock keeps the live scope's settings from changing while StoreSettings reads them.
        std::lock_guard lock(program.DisplayMutex);
        StoreSettings(ini, program, *program.LiveScope);
    }
    return ini.Text();
}

bool StartStreamRecording(Program& program, SerialLink& link, const std::string& programName,
                          const std::string& path, std::string& error) {
    const std::string text = StreamHeaderText(program, programName, std::time(nullptr));
    WindowPort& window = *program.Window;
    // path is copied into the callback, while window is held by reference and must outlive the
    // recording.
    return link.Recorder.Start(path, text, error, [&window, path](const std::string& reason) {
        window.AddLine("Stream recording stopped: unable to write to " + path + " (" + reason +
                       ")");
        window.ShowMessage("Unable to write to " + path + " (" + reason +
                           "). The stream recording has stopped; the file keeps what was "
                           "recorded before.");
        window.StreamRecordingEnded();
    });
}
