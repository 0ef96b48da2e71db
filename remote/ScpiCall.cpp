/*
 * Reads the parameters of one parsed command in the form each command wants. Every typed reader
 * starts from Parameter, which fails with -109 when the index is past the end. Boolean, Choice and
 * Suffixed build on Number and Characters. A reader that finds a wrong type, suffix or value calls
 * Fail and returns nothing. Fail keeps only the first code, so after one failure the command has
 * to stop. DefiniteBlock and MnemonicMatches are free helpers used for answers and for matching
 * mnemonics of the command tree.
 */
#include "remote/ScpiCall.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>

#include "remote/ScpiErrors.h"

namespace {

// Compares two strings ignoring case. Strings of different lengths never match, so a prefix does
// not match the whole word.
bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The factor of an SI prefix as SCPI writes suffixes (letter case does not count, so "M" is
// milli, and mega is "MA").
std::optional<double> PrefixFactor(std::string_view prefix) {
    struct Prefix {
        std::string_view Letters;
        double Factor;
    };
    // The empty entry gives a factor of 1 when the suffix is the bare unit. "MA" is tried before
    // "M", but the order does not matter because matching needs equal lengths.
    static constexpr Prefix Prefixes[] = {{"", 1},     {"MA", 1e6}, {"K", 1e3},  {"M", 1e-3},
                                          {"U", 1e-6}, {"N", 1e-9}, {"P", 1e-12}};
    for (const Prefix& entry : Prefixes)
        if (SameLetters(prefix, entry.Letters)) return entry.Factor;
    return std::nullopt;
}

}  // namespace

// For example, 1500 bytes give the header "#41500": one digit for the count of length digits, then
// the length itself.
std::string DefiniteBlock(std::string_view bytes) {
    const std::string length = std::to_string(bytes.size());
    std::string block = "#" + std::to_string(length.size()) + length;
    // Room for the newline that ends the response, so the block is not copied again for it.
    block.reserve(block.size() + bytes.size() + 1);
    block += bytes;
    return block;
}

// The short form keeps every character that is not lower case, so digits stay: "CHANnel" gives
// "CHAN". The long form compares the whole mixed-case text ignoring case. The short form is
// compared exactly, because upper is already in upper case.
bool MnemonicMatches(std::string_view mixedCase, std::string_view upper) {
    std::string shortForm;
    for (const char c : mixedCase)
        if (!std::islower(static_cast<unsigned char>(c))) shortForm += c;
    return SameLetters(mixedCase, upper) || shortForm == upper;
}

// Fails with -109 when the command has no parameter at index. Callers return at once on null.
const ScpiParameter* ScpiCall::Parameter(std::size_t index) {
    if (index < command_.Parameters.size()) return &command_.Parameters[index];
    Fail(ScpiError::MissingParameter);
    return nullptr;
}

bool ScpiCall::AtMost(std::size_t count) {
    if (command_.Parameters.size() <= count) return true;
    Fail(ScpiError::ParameterNotAllowed);
    return false;
}

// A suffix is refused with -138 when no unit is wanted. If the suffix does not end in the unit, or
// what comes before the unit is not a known prefix, it fails with -131. For example, "mV" with the
// unit "V" gives 1e-3, and "V" alone gives 1.
std::optional<double> ScpiCall::Number(std::size_t index, std::string_view unit) {
    const ScpiParameter* parameter = Parameter(index);
    if (parameter == nullptr) return std::nullopt;
    if (parameter->Type != ScpiParameter::Kind::Number) {
        Fail(ScpiError::DataType);
        return std::nullopt;
    }
    double factor = 1;
    if (!parameter->Suffix.empty()) {
        const std::string_view suffix = parameter->Suffix;
        if (unit.empty()) {
            Fail(ScpiError::SuffixNotAllowed);
            return std::nullopt;
        }
        const bool endsInUnit = suffix.size() >= unit.size() &&
                                SameLetters(suffix.substr(suffix.size() - unit.size()), unit);
        const auto prefix =
            endsInUnit ? PrefixFactor(suffix.substr(0, suffix.size() - unit.size())) : std::nullopt;
        if (!prefix) {
            Fail(ScpiError::InvalidSuffix);
            return std::nullopt;
        }
        factor = *prefix;
    }
    const std::string& text = parameter->Text;
    double value = 0;
    // The whole text must parse. std::from_chars does not accept a leading '+', which the parser
    // has already removed. An out-of-range text such as 1e999 sets an error, so it fails with
    // -222, as does a value that is not finite.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) {
        Fail(ScpiError::DataOutOfRange);
        return std::nullopt;
    }
    return value * factor;
}

// Number is called without a unit here, so any suffix is refused. The value is rounded before the
// range check, so 2.5 becomes 3. The check is done on doubles before the cast, so an out-of-range
// value is never cast.
std::optional<long long> ScpiCall::Integer(std::size_t index, long long lowest, long long highest) {
    const std::optional<double> value = Number(index);
    if (!value) return std::nullopt;
    const double rounded = std::round(*value);
    if (rounded < static_cast<double>(lowest) || rounded > static_cast<double>(highest)) {
        Fail(ScpiError::DataOutOfRange);
        return std::nullopt;
    }
    return static_cast<long long>(rounded);
}

std::optional<std::string> ScpiCall::Characters(std::size_t index) {
    const ScpiParameter* parameter = Parameter(index);
    if (parameter == nullptr) return std::nullopt;
    if (parameter->Type != ScpiParameter::Kind::Characters) {
        Fail(ScpiError::DataType);
        return std::nullopt;
    }
    return parameter->Text;
}

std::optional<bool> ScpiCall::Boolean(std::size_t index) {
    const ScpiParameter* parameter = Parameter(index);
    if (parameter == nullptr) return std::nullopt;
    // A numeric parameter counts as true when it rounds to a value other than zero, so 0.4 is
    // false. Any other parameter goes through Choice, which fails with -104 for a string or block
    // and with -224 for a word that is neither OFF nor ON.
    if (parameter->Type == ScpiParameter::Kind::Number) {
        const std::optional<double> value = Number(index);
        if (!value) return std::nullopt;
        return std::round(*value) != 0;
    }
    static constexpr std::array<std::string_view, 2> OffOn = {"OFF", "ON"};
    const std::optional<std::size_t> choice = Choice(index, OffOn);
    if (!choice) return std::nullopt;
    return *choice == 1;
}

std::optional<std::size_t> ScpiCall::Choice(std::size_t index,
                                            std::span<const std::string_view> choices) {
    const std::optional<std::string> text = Characters(index);
    if (!text) return std::nullopt;
    for (std::size_t i = 0; i < choices.size(); ++i)
        if (MnemonicMatches(choices[i], *text)) return i;
    Fail(ScpiError::IllegalParameterValue);
    return std::nullopt;
}

// Unlike the other readers, this one only looks at the parameter and never calls Fail. A caller
// can use it to test for a word such as MAX before reading a number.
bool ScpiCall::Names(std::size_t index, std::string_view mixedCase) const {
    return index < command_.Parameters.size() &&
           command_.Parameters[index].Type == ScpiParameter::Kind::Characters &&
           MnemonicMatches(mixedCase, command_.Parameters[index].Text);
}

std::optional<int> ScpiCall::Suffixed(std::size_t index, std::string_view mixedCase, int highest) {
    const std::optional<std::string> text = Characters(index);
    if (!text) return std::nullopt;
    // Only the part before the first digit is matched against the mnemonic. "CHANNEL2" gives
    // "CHANNEL" and 2, and "CHAN" with no digits gives 1.
    const std::size_t digits = text->find_first_of("0123456789");
    const std::string_view name = std::string_view(*text).substr(0, digits);
    if (!MnemonicMatches(mixedCase, name)) {
        Fail(ScpiError::IllegalParameterValue);
        return std::nullopt;
    }
    int suffix = 1;
    if (digits != std::string::npos) {
        const auto [end, error] =
            std::from_chars(text->data() + digits, text->data() + text->size(), suffix);
        // Trailing characters after the digits, as in "CHAN2X", or digits that overflow set the
        // suffix to 0. The range check below then fails it with -224, as it does "CHAN0".
        if (error != std::errc{} || end != text->data() + text->size()) suffix = 0;
    }
    if (suffix < 1 || suffix > highest) {
        Fail(ScpiError::IllegalParameterValue);
        return std::nullopt;
    }
    return suffix;
}

std::optional<std::string> ScpiCall::Bytes(std::size_t index) {
    const ScpiParameter* parameter = Parameter(index);
    if (parameter == nullptr) return std::nullopt;
    if (parameter->Type != ScpiParameter::Kind::String &&
        parameter->Type != ScpiParameter::Kind::Block) {
        Fail(ScpiError::DataType);
        return std::nullopt;
    }
    return parameter->Text;
}
