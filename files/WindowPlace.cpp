/*
 * Reads and writes a window's four placement integers through IniFile, one key each in the given
 * section.
 */
#include "files/WindowPlace.h"

#include <climits>
#include <cstdint>

#include "files/IniFile.h"

namespace {

constexpr const char* Left = "Left";
constexpr const char* Top = "Top";
constexpr const char* Width = "Width";
constexpr const char* Height = "Height";

}  // namespace

std::optional<WindowPlace> ReadWindowPlace(const IniFile& ini, std::string_view section) {
    // INT_MIN as default marks a missing Left or Top, since negative positions are valid; a stored
    // INT_MIN reads as missing too.
    const int32_t left = ini.ReadInteger(section, Left, INT_MIN);
    const int32_t top = ini.ReadInteger(section, Top, INT_MIN);
    // Zero as default makes a missing size fail the same check as a zero or negative one.
    const int32_t width = ini.ReadInteger(section, Width, 0);
    const int32_t height = ini.ReadInteger(section, Height, 0);
    if (left == INT_MIN || top == INT_MIN || width <= 0 || height <= 0) return std::nullopt;
    return WindowPlace{left, top, width, height};
}

void WriteWindowPlace(IniFile& ini, std::string_view section, const WindowPlace& place) {
    ini.WriteInteger(section, Left, place.Left);
    ini.WriteInteger(section, Top, place.Top);
    ini.WriteInteger(section, Width, place.Width);
    ini.WriteInteger(section, Height, place.Height);
}
