/*
 * Formats measured values in two ways. ShownValue picks a unit scale per MeasureUnit and writes
 * the number with the scope's FloatToStrF. PlainNumber writes a locale-independent shortest form
 * with std::to_chars.
 */
#include "measure/MeasureFormat.h"

#include <charconv>
#include <cmath>

#include "core/NumberFormat.h"

namespace {

struct Scaled {
    double Value;
    const char* Unit;
};

// The largest unit of `units` (from the largest down) that the value reaches, else the last.
template <std::size_t N>
Scaled InUnit(double value, const Scaled (&units)[N]) {
    // Units must be listed from the largest down, and the first one whose size the magnitude
    // reaches wins. For example, 0.0025 s fails 1 s, reaches 1e-3, and gives 2.5 ms.
    for (const Scaled& unit : units)
        if (std::fabs(value) >= unit.Value) return {value / unit.Value, unit.Unit};
    // A value below the smallest unit, including 0, is shown in that smallest unit.
    return {value / units[N - 1].Value, units[N - 1].Unit};
}

}  // namespace

std::string ShownValue(MeasureUnit unit, std::optional<double> value) {
    if (!value) return "---";
    const double v = *value;
    switch (unit) {
        case MeasureUnit::Volt: {
            // Zero is handled apart so that it reads as "0.00 V" and does not fall through to mV.
            const Scaled scaled = v == 0 ? Scaled{0, "V"} : InUnit(v, {{1, "V"}, {1e-3, "mV"}});
            return FloatToStrF(scaled.Value, 6, 2) + " " + scaled.Unit;
        }
        case MeasureUnit::Second: {
            const Scaled scaled = InUnit(v, {{1, "s"}, {1e-3, "ms"}, {1e-6, "us"}, {1e-9, "ns"}});
            return FloatToStrF(scaled.Value, 6, 2) + " " + scaled.Unit;
        }
        case MeasureUnit::Hertz: {
            const Scaled scaled = InUnit(v, {{1e6, "MHz"}, {1e3, "KHz"}, {1, "Hz"}});
            return FloatToStrF(scaled.Value, 6, 3) + " " + scaled.Unit;
        }
        case MeasureUnit::Percent:
            return FloatToStrF(v, 6, 2) + " %";
        case MeasureUnit::Decibel:
            return FloatToStrF(v, 6, 2) + " dB";
        case MeasureUnit::Bits:
            return FloatToStrF(v, 6, 2) + " bits";
        case MeasureUnit::Count:
            break;
    }
    // Counts are written with no decimals.
    return FloatToStrF(v, 18, 0);
}

std::string PlainNumber(std::optional<double> value) {
    if (!value) return {};
    char text[32];
    // std::to_chars never consults the locale, so '.' is the separator; nine significant digits
    // with sign and exponent fit in 32 chars.
    const auto end = std::to_chars(text, text + sizeof text, *value, std::chars_format::general, 9);
    return std::string(text, end.ptr);
}
