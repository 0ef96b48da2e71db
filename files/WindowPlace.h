#pragma once
// A window's place and size as the settings file keeps them: "Left", "Top", "Width" and "Height"
// in the window's own section.

#include <optional>
#include <string_view>

class IniFile;

struct WindowPlace {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    bool operator==(const WindowPlace&) const = default;
};

// Nothing when a key is missing or the size is not positive.
std::optional<WindowPlace> ReadWindowPlace(const IniFile& ini, std::string_view section);
void WriteWindowPlace(IniFile& ini, std::string_view section, const WindowPlace& place);
