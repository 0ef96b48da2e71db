#include "core/NumberFormat.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using uint128 = unsigned __int128;

constexpr std::array<uint128, 39> PowersOfTen = [] {
    std::array<uint128, 39> powers{};
    uint128 power = 1;
    for (uint128& entry : powers) {
        entry = power;
        power *= 10;
    }
    return powers;
}();

constexpr uint64_t PowerOfFive(int exponent) {
    return uint64_t(PowersOfTen[std::size_t(exponent)] >> exponent);
}

int DecimalDigits(uint128 number) {
    return int(std::upper_bound(PowersOfTen.begin() + 1, PowersOfTen.end(), number) -
               PowersOfTen.begin());
}

int BitWidth(uint128 number) {
    const auto high = uint64_t(number >> 64);
    return high != 0 ? 64 + int(std::bit_width(high)) : int(std::bit_width(uint64_t(number)));
}

// A rounded magnitude: digits x 10^exponent.
struct Rounded {
    uint64_t digits = 0;
    int exponent = 0;
};

// |value| = mantissa x 2^exponent, exactly.
struct Binary {
    uint64_t mantissa = 0;
    int exponent = 0;
};

Binary BinaryOf(double magnitude) {
    const auto bits = std::bit_cast<uint64_t>(magnitude);
    const uint64_t fraction = bits & ((uint64_t(1) << 52) - 1);
    const int biased = int(bits >> 52) & 0x7FF;
    if (biased == 0) return {fraction, -1074};  // subnormal
    return {fraction | (uint64_t(1) << 52), biased - 1075};
}

// Numbers whose scaled value leaves 128 bits are whole numbers of 20 to 309 digits, more than
// `precision`: rounded on their exact decimal digits.
Rounded RoundLarge(double magnitude, int precision) {
    char text[320];
    const auto written =
        std::to_chars(text, text + sizeof text, magnitude, std::chars_format::fixed, 0);
    const int length = int(written.ptr - text);
    uint64_t kept = 0;
    for (int i = 0; i < precision; ++i) kept = kept * 10 + uint64_t(text[i] - '0');
    if (text[precision] >= '5') ++kept;
    return {kept, length - precision};
}

// |value| rounded half away from zero to `digits` decimals, or to `precision` significant digits
// where that keeps fewer. Exact: |value| x 10^digits is a 95-bit integer times a power of two,
// so the part below the last digit kept is known to the last bit.
Rounded Round(double magnitude, int precision, int digits) {
    const Binary binary = BinaryOf(magnitude);
    const uint128 scaled = uint128(binary.mantissa) * PowerOfFive(digits);
    const int shift = binary.exponent + digits;
    // |value| x 10^digits = scaled x 2^shift = whole + a fraction, half or more of one or not.
    uint128 whole = 0;
    bool halfOrMore = false;
    if (shift >= 0) {
        if (BitWidth(scaled) + shift > 126) return RoundLarge(magnitude, precision);
        whole = scaled << shift;
    } else if (shift > -128) {
        whole = scaled >> -shift;
        halfOrMore = ((scaled >> (-shift - 1)) & 1) != 0;
    }
    if (whole + halfOrMore <= PowersOfTen[std::size_t(precision)])
        return {uint64_t(whole + halfOrMore), -digits};
    // More than `precision` digits before the point of the scaled value: keep `precision` of
    // them. The dropped digits decide alone: an even power of ten, a whole remainder below its
    // half stays below it with any fraction added.
    const int dropped = DecimalDigits(whole) - precision;
    const uint128 unit = PowersOfTen[std::size_t(dropped)];
    const bool up = (whole % unit) * 2 >= unit;
    return {uint64_t(whole / unit + up), dropped - digits};
}

std::string ZeroText(int digits) {
    return digits > 0 ? "0." + std::string(std::size_t(digits), '0') : "0";
}

// d.dddE+XX with `precision` significant digits of `number` (a carry may have left one more).
void AppendExponentForm(std::string& text, std::string_view number, int whole, int precision) {
    text += number[0];
    if (precision > 1) {
        text += '.';
        text += number.substr(1, std::size_t(precision - 1));
        text.append(std::size_t(std::max(0, precision - int(number.size()))), '0');
    }
    const int exponent = whole - 1;  // above zero: more digits before the point than precision
    text += exponent < 10 ? "E+0" : "E+";
    text += std::to_string(exponent);
}

// `number` x 10^(whole - its length) with exactly `digits` decimals.
void AppendFixedForm(std::string& text, std::string_view number, int whole, int digits) {
    const int length = int(number.size());
    if (whole <= 0) {
        text += '0';
    } else {
        text += number.substr(0, std::size_t(whole));
        text.append(std::size_t(std::max(0, whole - length)), '0');
    }
    if (digits == 0) return;
    text += '.';
    const int leadingZeros = std::clamp(-whole, 0, digits);
    text.append(std::size_t(leadingZeros), '0');
    const int from = std::max(whole, 0);
    const int taken = std::clamp(length - from, 0, digits - leadingZeros);
    if (taken > 0) text += number.substr(std::size_t(from), std::size_t(taken));
    text.append(std::size_t(digits - leadingZeros - taken), '0');
}

}  // namespace

std::string FloatToStrF(double value, int precision, int digits) {
    precision = std::clamp(precision, 1, 18);
    digits = std::clamp(digits, 0, 18);
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";

    const Rounded rounded = Round(std::fabs(value), precision, digits);
    if (rounded.digits == 0) return ZeroText(digits);
    char buffer[24];
    const std::string_view number(
        buffer,
        std::size_t(std::to_chars(buffer, buffer + sizeof buffer, rounded.digits).ptr - buffer));
    const int whole = int(number.size()) + rounded.exponent;  // digits before the point

    std::string text;
    text.reserve(48);
    if (std::signbit(value)) text += '-';
    if (whole > precision)
        AppendExponentForm(text, number, whole, precision);
    else
        AppendFixedForm(text, number, whole, digits);
    return text;
}
