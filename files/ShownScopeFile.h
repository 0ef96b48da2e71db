#pragma once
// Saving a text made from the scope on screen: the text is made under the display lock, so a
// frame arriving meanwhile cannot change the record half way, and the file is written after the
// lock is released, replacing the old one only once it is complete.

#include <functional>
#include <string>

class Oscilloscope;
struct Program;

// Logs the path + " saved"; a file that cannot be created shows "Can not open file.", a failed
// write "Can not write file.". False as well while no scope is shown.
bool WriteShownScopeFile(Program& program, const std::string& path,
                         const std::function<std::string(const Oscilloscope&)>& format);
