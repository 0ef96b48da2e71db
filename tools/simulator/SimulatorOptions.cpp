/*
 * Range checks for numeric simulator options, and conversion between the option enums and their
 * command-line names. Each enum has one constant table of value and name pairs, and the same two
 * linear searches serve every enum in both directions. A value not in its table prints as "?", and
 * a name not in its table parses to nullopt, leaving the caller to report it.
 */
#include "tools/simulator/SimulatorOptions.h"

#include <array>
#include <cmath>
#include <utility>

namespace ordelsim {

namespace {

// One pair per enum value; a value left out of a table can be neither printed nor parsed.
template <typename Enum, std::size_t N>
using NameTable = std::array<std::pair<Enum, std::string_view>, N>;

constexpr NameTable<DeviceKind, 4> DeviceNames{{
    {DeviceKind::Model2, "2"},
    {DeviceKind::Model3, "3"},
    {DeviceKind::Model4, "4"},
    {DeviceKind::Generator, "G"},
}};

constexpr NameTable<FaultMode, 9> FaultNames{{
    {FaultMode::None, "none"},
    {FaultMode::Silent, "silent"},
    {FaultMode::SecondIdentification, "second-ident"},
    {FaultMode::Garbage, "garbage"},
    {FaultMode::CutFrame, "cut"},
    {FaultMode::OversizeLength, "oversize"},
    {FaultMode::Drip, "drip"},
    {FaultMode::HangUp, "hangup"},
    {FaultMode::Flood, "flood"},
}};

constexpr NameTable<SignalKind, 5> SignalNames{{
    {SignalKind::Sine, "sine"},
    {SignalKind::RingingSquare, "square"},
    {SignalKind::Triangle, "triangle"},
    {SignalKind::Noise, "noise"},
    {SignalKind::Tone, "tone"},
}};

// Returns the first matching entry's name, or "?" for an enum value the table lacks.
template <typename Enum, std::size_t N>
std::string_view NameOf(const NameTable<Enum, N>& table, Enum value) {
    for (const auto& [entry, name] : table) {
        if (entry == value) return name;
    }
    return "?";
}

// Exact, case-sensitive comparison: "none" parses, "None" does not.
template <typename Enum, std::size_t N>
std::optional<Enum> ValueOf(const NameTable<Enum, N>& table, std::string_view text) {
    for (const auto& [entry, name] : table) {
        if (name == text) return entry;
    }
    return std::nullopt;
}

}  // namespace

// Zero is rejected, 10000 accepted; isfinite rejects NaN and infinities before the range test.
bool ValidRecordRate(double recordsPerSecond) {
    return std::isfinite(recordsPerSecond) && recordsPerSecond > 0.0 && recordsPerSecond <= 10000.0;
}

// Unlike the other rates, 0 is accepted here: it means serving as fast as the line takes the
// bytes.
bool ValidReplaySpeed(double speed) {
    return std::isfinite(speed) && speed >= 0.0 && speed <= 1000.0;
}

bool ValidToneFrequency(double hertz) {
    return std::isfinite(hertz) && hertz > 0.0 && hertz <= 1e8;
}

bool ValidTonePeak(double volts) {
    return std::isfinite(volts) && volts > 0.0 && volts <= 1000.0;
}

bool ValidToneNoise(double volts) {
    return std::isfinite(volts) && volts >= 0.0 && volts <= 100.0;
}

std::string_view DeviceKindName(DeviceKind kind) {
    return NameOf(DeviceNames, kind);
}

std::optional<DeviceKind> ParseDeviceKind(std::string_view text) {
    // Only the generator's name is taken in either case: "g" becomes "G", while a digit name must
    // match exactly.
    if (text == "g") text = "G";
    return ValueOf(DeviceNames, text);
}

std::string_view FaultModeName(FaultMode mode) {
    return NameOf(FaultNames, mode);
}

std::optional<FaultMode> ParseFaultMode(std::string_view text) {
    return ValueOf(FaultNames, text);
}

std::string_view SignalKindName(SignalKind kind) {
    return NameOf(SignalNames, kind);
}

std::optional<SignalKind> ParseSignalKind(std::string_view text) {
    return ValueOf(SignalNames, text);
}

}  // namespace ordelsim
