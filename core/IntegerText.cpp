/*
 * Parses whole numbers by hand: StrToInt skips blanks and tabs, takes one optional sign, then
 * accepts only digits up to the end of the text, and StrToIntDef and InvalidIntegerMessage build
 * on its result.
 */
#include "core/IntegerText.h"

#include <limits>

std::optional<int32_t> StrToInt(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;

    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    // Blanks alone or a lone sign with no digits after it are refused.
    if (pos == text.size()) return std::nullopt;

    // Accumulated as a magnitude, so -2147483648 fits and nothing overflows on the way.
    const int64_t limit = negative ? -int64_t{std::numeric_limits<int32_t>::min()}
                                   : int64_t{std::numeric_limits<int32_t>::max()};
    int64_t magnitude = 0;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        // Any other character, a trailing blank too, refuses the whole text.
        if (c < '0' || c > '9') return std::nullopt;
        magnitude = magnitude * 10 + (c - '0');
        // For "-2147483648" the limit is 2147483648, so it passes; "2147483648" without a sign
        // exceeds 2147483647.
        if (magnitude > limit) return std::nullopt;
    }
    return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

int32_t StrToIntDef(std::string_view text, int32_t fallback) {
    return StrToInt(text).value_or(fallback);
}

std::string InvalidIntegerMessage(std::string_view text) {
    std::string message = "'";
    message += text;
    message += "' is not a valid integer value";
    return message;
}
