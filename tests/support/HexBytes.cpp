/*
 * Converts between byte vectors and their hex text, "00 FE" for {0x00, 0xFE}, the way tests write
 * expected protocol bytes.
 */
#include "support/HexBytes.h"

#include <cctype>
#include <stdexcept>

namespace {
int Nibble(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    throw std::invalid_argument(std::string("not a hex digit: ") + c);
}
}  // namespace

std::vector<uint8_t> HexBytes(std::string_view text) {
    std::vector<uint8_t> bytes;
    size_t i = 0;
    while (i < text.size()) {
        // Whitespace is skipped only between pairs; inside a pair, as in "F E", the space reaches
        // Nibble and throws.
        if (std::isspace(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        // A single digit left at the end cannot form a byte.
        if (i + 1 >= text.size()) throw std::invalid_argument("odd hex digit at the end");
        // High digit first: "FE" gives 15 << 4 | 14 = 254.
        bytes.push_back(static_cast<uint8_t>(Nibble(text[i]) << 4 | Nibble(text[i + 1])));
        i += 2;
    }
    return bytes;
}

std::string HexText(const std::vector<uint8_t>& bytes) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string text;
    for (uint8_t byte : bytes) {
        // The separator goes only between bytes, so an empty vector gives "" and one byte gives
        // two characters.
        if (!text.empty()) text += ' ';
        text += Digits[byte >> 4];
        text += Digits[byte & 0x0F];
    }
    return text;
}
