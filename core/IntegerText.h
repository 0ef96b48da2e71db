#pragma once
// Whole numbers typed by the user or read from a file, converted the way the platform's StrToInt
// does: optional leading blanks, an optional sign in front, decimal digits, and nothing after
// them; the value must fit a signed 32-bit integer.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The number, or none when the text is not a valid integer.
std::optional<int32_t> StrToInt(std::string_view text);

// The number, or `fallback` when the text is not a valid integer.
int32_t StrToIntDef(std::string_view text, int32_t fallback);

// "'<text>' is not a valid integer value": what the user is shown for a text that StrToInt
// refuses.
std::string InvalidIntegerMessage(std::string_view text);
