#pragma once
// The program's name and version as the window title and the About box show them. The version
// number comes from the build (the project's version).

#include <string_view>

#ifndef ORDEL_VERSION
#error "ORDEL_VERSION is defined by the build"
#endif

inline constexpr const char* ProgramNameAndVersion = "ordelLab v" ORDEL_VERSION;
// The version alone ("v0.70"): what follows the name.
inline constexpr const char* ProgramVersion =
    ProgramNameAndVersion + std::string_view(ProgramNameAndVersion).rfind(' ') + 1;
