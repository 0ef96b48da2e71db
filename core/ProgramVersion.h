#pragma once
// The program's name and version as the window title and the About box show them.

inline constexpr const char* ProgramNameAndVersion = "ordelLab v0.70";
