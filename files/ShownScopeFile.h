#pragma once
// Saving a text made from the scope on screen: the text is made under the display lock, so a
// frame arriving meanwhile cannot change the record half way, and the file is written after the
// lock is released, replacing the old one only once it is complete.

#include <functional>
#include <string>

#include "files/SafeFileWrite.h"

class Oscilloscope;
class WindowPort;
struct Program;

// Tells the user how a save went: the path + " saved" in the log, or the message
// "Can not open file." or "Can not write file.". True when the file was written.
bool ReportFileWrite(WindowPort& window, FileWriteResult result, const std::string& path);

// Reported by ReportFileWrite; false, with nothing written, while no scope is shown.
bool WriteShownScopeFile(Program& program, const std::string& path,
                         const std::function<std::string(const Oscilloscope&)>& format);
