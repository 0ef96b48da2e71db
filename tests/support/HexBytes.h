#pragma once
// Bytes written the way a protocol trace reads: "00 FE E1 04 00 C0".

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Parses whitespace-separated two-digit hex bytes; throws std::invalid_argument on anything else.
std::vector<uint8_t> HexBytes(std::string_view text);
// The reverse: uppercase pairs separated by single spaces.
std::string HexText(const std::vector<uint8_t>& bytes);
