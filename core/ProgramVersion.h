#pragma once
// The program's name and version as the window title and the About box show them.

#include <string_view>

inline constexpr const char* ProgramNameAndVersion = "ordelLab v0.70";
// The version alone ("v0.70"): what follows the name.
inline constexpr const char* ProgramVersion =
    ProgramNameAndVersion + std::string_view(ProgramNameAndVersion).rfind(' ') + 1;
