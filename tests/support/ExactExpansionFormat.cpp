#include "support/ExactExpansionFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The exact decimal digits of |value| (no leading zeros) and the power of ten of the first one:
// |value| = 0.d1 d2 d3 ... x 10^(point).
struct Decimal {
    std::string digits;
    int point = 0;
};

Decimal ExactDigits(double magnitude) {
    // A double has at most 767 significant decimal digits; 800 places keep every one of them.
    char text[1100];
    std::snprintf(text, sizeof text, "%.800e", magnitude);
    Decimal decimal;
    const char* exponent = std::strchr(text, 'e');
    for (const char* c = text; c != exponent; ++c)
        if (*c >= '0' && *c <= '9') decimal.digits.push_back(*c);
    decimal.point = std::atoi(exponent + 1) + 1;
    return decimal;
}

// Keeps `keep` leading digits, rounding half away from zero on the next one; a carry adds a
// digit in front and moves the point.
void RoundTo(Decimal& decimal, int keep) {
    if (keep < 0) {
        decimal.digits.assign(1, '0');
        decimal.point = 1;
        return;
    }
    if (static_cast<size_t>(keep) >= decimal.digits.size()) return;
    const bool up = decimal.digits[static_cast<size_t>(keep)] >= '5';
    decimal.digits.resize(static_cast<size_t>(keep));
    if (!up) return;
    int i = keep - 1;
    while (i >= 0 && decimal.digits[static_cast<size_t>(i)] == '9') {
        decimal.digits[static_cast<size_t>(i)] = '0';
        --i;
    }
    if (i >= 0) {
        ++decimal.digits[static_cast<size_t>(i)];
    } else {
        decimal.digits.insert(decimal.digits.begin(), '1');
        ++decimal.point;
    }
}

bool AllZero(const std::string& digits) {
    return std::all_of(digits.begin(), digits.end(), [](char c) { return c == '0'; });
}

// The digit that stands for 10^(point - 1 - index), '0' outside the digits kept.
char DigitAt(const Decimal& decimal, int index) {
    return index >= 0 && static_cast<size_t>(index) < decimal.digits.size()
               ? decimal.digits[static_cast<size_t>(index)]
               : '0';
}

std::string ExponentForm(const Decimal& exact, bool negative, int precision) {
    Decimal decimal = exact;
    RoundTo(decimal, precision);
    std::string text;
    if (negative) text += '-';
    text += DigitAt(decimal, 0);
    if (precision > 1) {
        text += '.';
        for (int i = 1; i < precision; ++i) text += DigitAt(decimal, i);
    }
    const int exponent = decimal.point - 1;
    char tail[16];
    std::snprintf(tail, sizeof tail, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    text += tail;
    return text;
}

}  // namespace

std::string FloatToStrFByExactExpansion(double value, int precision, int digits) {
    precision = std::clamp(precision, 1, 18);
    digits = std::clamp(digits, 0, 18);
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";

    const bool negative = std::signbit(value);
    Decimal decimal = ExactDigits(std::fabs(value));
    if (AllZero(decimal.digits)) decimal.point = 1;

    // The last digit kept stands for 10^-digits or for the last of `precision` significant
    // digits, whichever lies further left.
    Decimal rounded = decimal;
    RoundTo(rounded, std::min(precision, decimal.point + digits));
    if (!AllZero(rounded.digits) && rounded.point > precision)
        return ExponentForm(decimal, negative, precision);

    std::string text;
    if (negative && !AllZero(rounded.digits)) text += '-';
    if (rounded.point <= 0 || AllZero(rounded.digits)) {
        text += '0';
    } else {
        for (int i = 0; i < rounded.point; ++i) text += DigitAt(rounded, i);
    }
    if (digits > 0) {
        text += '.';
        const int first = AllZero(rounded.digits) ? 0 : rounded.point;
        for (int i = 0; i < digits; ++i)
            text += AllZero(rounded.digits) ? '0' : DigitAt(rounded, first + i);
    }
    return text;
}
