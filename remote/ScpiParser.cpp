/*
 * Parses one SCPI program message into commands in a single pass, moving a cursor through a view
 * of the text. Read loops over the message units separated by ';'. Each unit has a header, read
 * node by node as mnemonic and numeric suffix, and its parameters separated by ','. ReadParameter
 * picks a reader from the parameter's first character. Each reader returns 0 or an error code, and
 * the first error ends the message. Between units, current_ carries the header path that the next
 * relative header continues from.
 */
#include "remote/ScpiParser.h"

#include <cctype>
#include <charconv>
#include <cstdint>

#include "remote/ScpiErrors.h"

namespace {

// IEEE 488.2 white space: every control character but the newline, and the space.
bool IsWhiteSpace(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte <= 0x20 && byte != '\n';
}
bool IsLetter(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsMnemonicChar(char c) {
    return IsLetter(c) || IsDigit(c) || c == '_';
}
// Mnemonics and character data are stored in upper case, so matching elsewhere can compare them
// with exact equality.
std::string Upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

// A numeric header suffix above this fails with -114.
constexpr int LargestSuffix = 1'000'000;
// This limit covers the number's whole text span, including any white space inside it before it is
// stripped. A longer span fails with -124.
constexpr std::size_t MaxNumberLength = 255;

class MessageReader {
public:
    explicit MessageReader(std::string_view message) : text_(message) {}

    ParsedMessage Read();

private:
    bool AtEnd() const { return at_ >= text_.size(); }
    char Peek() const { return AtEnd() ? '\0' : text_[at_]; }
    void SkipWhiteSpace() {
        while (!AtEnd() && IsWhiteSpace(text_[at_])) ++at_;
    }

    int ReadUnit(ScpiCommand& command);
    int ReadHeader(ScpiCommand& command);
    int ReadMnemonic(ScpiHeaderNode& node);
    int ReadParameters(ScpiCommand& command);
    int ReadParameter(ScpiParameter& parameter);
    int ReadNumber(ScpiParameter& parameter);
    int ReadNonDecimal(ScpiParameter& parameter);
    int ReadString(ScpiParameter& parameter);
    int ReadBlock(ScpiParameter& parameter);
    int ReadCharacters(ScpiParameter& parameter);

    // The message must stay alive while the reader runs. ParseProgramMessage meets this by reading
    // straight away.
    std::string_view text_;
    // The index of the next unread character. Peek gives '\0' once it reaches the end.
    std::size_t at_ = 0;
    // The path a relative header continues from: the previous command's, less its last node.
    std::vector<ScpiHeaderNode> current_;
};

// A message that is empty or only white space gives no commands and error 0.
ParsedMessage MessageReader::Read() {
    ParsedMessage parsed;
    SkipWhiteSpace();
    if (AtEnd()) return parsed;
    for (;;) {
        ScpiCommand command;
        parsed.Error = ReadUnit(command);
        if (parsed.Error != ScpiError::None) return parsed;
        // ReadHeader always pushes at least one node on success, so Path is never empty here.
        // After ":CHAN1:SCAL 1", current_ holds [CHAN1], and a following "OFFS 0" resolves to
        // CHAN1:OFFS. Common commands leave current_ as it was.
        if (!command.Common) current_.assign(command.Path.begin(), command.Path.end() - 1);
        parsed.Commands.push_back(std::move(command));
        SkipWhiteSpace();
        if (AtEnd()) return parsed;
        if (Peek() != ';') {
            parsed.Error = ScpiError::InvalidSeparator;
            return parsed;
        }
        ++at_;
        SkipWhiteSpace();
        // A message may end with a ';'.
        if (AtEnd()) return parsed;
    }
}

int MessageReader::ReadUnit(ScpiCommand& command) {
    if (const int error = ReadHeader(command)) return error;
    // The '?' must follow the header directly. After it, only the end, ';', or white space and
    // then parameters may come.
    if (Peek() == '?') {
        command.Query = true;
        ++at_;
    }
    if (AtEnd() || Peek() == ';') return ScpiError::None;
    // A header that runs straight into something else, as in "*IDN?X" or "SCAL,1", fails with
    // -111.
    if (!IsWhiteSpace(Peek())) return ScpiError::HeaderSeparator;
    SkipWhiteSpace();
    if (AtEnd() || Peek() == ';') return ScpiError::None;
    return ReadParameters(command);
}

int MessageReader::ReadHeader(ScpiCommand& command) {
    // A common command has exactly one node. A numeric suffix such as "*RST2" fails with -113.
    if (Peek() == '*') {
        ++at_;
        command.Common = true;
        ScpiHeaderNode node;
        if (const int error = ReadMnemonic(node)) return error;
        if (node.Suffix) return ScpiError::UndefinedHeader;
        command.Path.push_back(std::move(node));
        return ScpiError::None;
    }
    if (Peek() == ':') {
        ++at_;
    } else {
        // A relative header starts from a copy of the previous command's path, less its last node.
        command.Path = current_;
    }
    for (;;) {
        ScpiHeaderNode node;
        if (const int error = ReadMnemonic(node)) return error;
        command.Path.push_back(std::move(node));
        if (Peek() != ':') return ScpiError::None;
        ++at_;
    }
}

int MessageReader::ReadMnemonic(ScpiHeaderNode& node) {
    // A header that ends where a mnemonic should start, such as a trailing ':', fails with -100.
    // Any other non-letter fails with -101.
    if (!IsLetter(Peek())) return AtEnd() ? ScpiError::Command : ScpiError::InvalidCharacter;
    const std::size_t start = at_;
    while (!AtEnd() && IsMnemonicChar(text_[at_])) ++at_;
    std::size_t letters = at_;
    while (letters > start && IsDigit(text_[letters - 1])) --letters;
    if (letters - start > MnemonicMaxLength) return ScpiError::MnemonicTooLong;
    node.Mnemonic = Upper(text_.substr(start, letters - start));
    if (letters < at_) {
        const std::string_view digits = text_.substr(letters, at_ - letters);
        int suffix = 0;
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), suffix);
        // Digits too many for an int make from_chars report an error, which fails as out of range,
        // just like a value above LargestSuffix.
        if (error != std::errc{} || suffix > LargestSuffix)
            return ScpiError::HeaderSuffixOutOfRange;
        node.Suffix = suffix;
    }
    return ScpiError::None;
}

int MessageReader::ReadParameters(ScpiCommand& command) {
    for (;;) {
        ScpiParameter parameter;
        if (const int error = ReadParameter(parameter)) return error;
        command.Parameters.push_back(std::move(parameter));
        SkipWhiteSpace();
        if (AtEnd() || Peek() == ';') return ScpiError::None;
        // After a parameter, anything other than white space, ',' or ';' fails with -103. A
        // trailing ',' reaches ReadParameter at ';' or at the end and fails with -102 there.
        if (Peek() != ',') return ScpiError::InvalidSeparator;
        ++at_;
        SkipWhiteSpace();
    }
}

int MessageReader::ReadParameter(ScpiParameter& parameter) {
    const char c = Peek();
    // An empty parameter, as in "1,,2" or a trailing ',', fails with -102.
    if (AtEnd() || c == ',' || c == ';') return ScpiError::Syntax;
    if (c == '"' || c == '\'') return ReadString(parameter);
    if (c == '#') {
        const char kind = at_ + 1 < text_.size() ? text_[at_ + 1] : '\0';
        // '#' followed by a digit starts a block. Any other character after '#' is treated as a
        // radix letter.
        return IsDigit(kind) ? ReadBlock(parameter) : ReadNonDecimal(parameter);
    }
    if (IsDigit(c) || c == '+' || c == '-' || c == '.') return ReadNumber(parameter);
    if (IsLetter(c)) return ReadCharacters(parameter);
    return ScpiError::InvalidCharacter;
}

// <mantissa>[<white space>][E[+|-]<digits>] and an optional suffix of letters.
int MessageReader::ReadNumber(ScpiParameter& parameter) {
    const std::size_t start = at_;
    if (Peek() == '+' || Peek() == '-') ++at_;
    std::size_t digits = 0;
    while (IsDigit(Peek())) ++at_, ++digits;
    if (Peek() == '.') {
        ++at_;
        while (IsDigit(Peek())) ++at_, ++digits;
    }
    // At least one mantissa digit is needed on either side of the point, so "." or "-" alone fails
    // with -121.
    if (digits == 0) return ScpiError::InvalidCharacterInNumber;
    std::size_t end = at_;
    // An exponent, when an 'E' follows with digits; otherwise the letters are a suffix.
    std::size_t look = at_;
    while (look < text_.size() && IsWhiteSpace(text_[look])) ++look;
    // White space may come before and after the 'E'. "1 E 3" is read as "1E3" and "2.5E-3V" as
    // 2.5E-3 with the suffix "V". In "1EV" the 'E' has no digits after it, so the cursor stays and
    // "EV" becomes the suffix.
    if (look < text_.size() && (text_[look] == 'e' || text_[look] == 'E')) {
        std::size_t exponent = look + 1;
        while (exponent < text_.size() && IsWhiteSpace(text_[exponent])) ++exponent;
        if (exponent < text_.size() && (text_[exponent] == '+' || text_[exponent] == '-'))
            ++exponent;
        if (exponent < text_.size() && IsDigit(text_[exponent])) {
            while (exponent < text_.size() && IsDigit(text_[exponent])) ++exponent;
            at_ = end = exponent;
        }
    }
    if (end - start > MaxNumberLength) return ScpiError::TooManyDigits;
    for (std::size_t i = start; i < end; ++i)
        if (!IsWhiteSpace(text_[i])) parameter.Text += text_[i];
    // std::from_chars in ScpiCall::Number rejects a leading '+', so it is removed here. Text is
    // never empty at this point, because at least one digit was read.
    if (parameter.Text.front() == '+') parameter.Text.erase(0, 1);
    // A suffix may stand apart from the number.
    std::size_t suffixStart = at_;
    while (suffixStart < text_.size() && IsWhiteSpace(text_[suffixStart])) ++suffixStart;
    // The suffix may be separated from the number by white space, as in "200 mV". It takes letters
    // and '/'.
    if (suffixStart < text_.size() && IsLetter(text_[suffixStart])) {
        at_ = suffixStart;
        while (!AtEnd() && (IsLetter(Peek()) || Peek() == '/')) ++at_;
        parameter.Suffix = std::string(text_.substr(suffixStart, at_ - suffixStart));
        if (parameter.Suffix.size() > MnemonicMaxLength) return ScpiError::InvalidSuffix;
    }
    // Anything left against the number, as in "12x3" after the suffix "x", fails with -121.
    if (!AtEnd() && !IsWhiteSpace(Peek()) && Peek() != ',' && Peek() != ';')
        return ScpiError::InvalidCharacterInNumber;
    parameter.Type = ScpiParameter::Kind::Number;
    return ScpiError::None;
}

// #H (hexadecimal), #Q (octal) or #B (binary) and their digits, read into a decimal text.
int MessageReader::ReadNonDecimal(ScpiParameter& parameter) {
    ++at_;
    const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(Peek())));
    const int base = kind == 'H' ? 16 : kind == 'Q' ? 8 : kind == 'B' ? 2 : 0;
    if (base == 0) return ScpiError::InvalidCharacter;
    ++at_;
    const std::size_t start = at_;
    while (!AtEnd() && std::isalnum(static_cast<unsigned char>(Peek()))) ++at_;
    const std::string_view digits = text_.substr(start, at_ - start);
    uint64_t value = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    // The end check comes first. On overflow, from_chars still consumes every digit, so a
    // too-large value passes this check and then fails below with -124.
    if (digits.empty() || end != digits.data() + digits.size())
        return ScpiError::InvalidCharacterInNumber;
    if (error != std::errc{}) return ScpiError::TooManyDigits;
    parameter.Type = ScpiParameter::Kind::Number;
    // Stored in decimal so that Number reads it like any other number: "#H1F" becomes "31".
    parameter.Text = std::to_string(value);
    return ScpiError::None;
}

int MessageReader::ReadString(ScpiParameter& parameter) {
    const char quote = Peek();
    ++at_;
    for (;;) {
        if (AtEnd()) return ScpiError::InvalidStringData;
        const char c = text_[at_++];
        if (c != quote) {
            parameter.Text += c;
        } else if (Peek() == quote) {
            parameter.Text += quote;
            ++at_;
        } else {
            break;
        }
    }
    parameter.Type = ScpiParameter::Kind::String;
    return ScpiError::None;
}

int MessageReader::ReadBlock(ScpiParameter& parameter) {
    ++at_;
    const int lengthDigits = Peek() - '0';
    ++at_;
    parameter.Type = ScpiParameter::Kind::Block;
    // "#0" takes the rest of the message as the block's bytes, including any ';', so it can only
    // be the last parameter.
    if (lengthDigits == 0) {
        parameter.Text = std::string(text_.substr(at_));
        at_ = text_.size();
        return ScpiError::None;
    }
    if (text_.size() - at_ < static_cast<std::size_t>(lengthDigits))
        return ScpiError::InvalidBlockData;
    // For example, "#3005abcde" has 3 length digits, "005", giving 5 bytes, "abcde". Too few
    // characters for the length or for the bytes, or a length that is not all digits, fails with
    // -161.
    const std::string_view lengthText = text_.substr(at_, static_cast<std::size_t>(lengthDigits));
    std::size_t length = 0;
    const auto [end, error] =
        std::from_chars(lengthText.data(), lengthText.data() + lengthText.size(), length);
    if (error != std::errc{} || end != lengthText.data() + lengthText.size())
        return ScpiError::InvalidBlockData;
    at_ += static_cast<std::size_t>(lengthDigits);
    if (text_.size() - at_ < length) return ScpiError::InvalidBlockData;
    parameter.Text = std::string(text_.substr(at_, length));
    at_ += length;
    return ScpiError::None;
}

int MessageReader::ReadCharacters(ScpiParameter& parameter) {
    const std::size_t start = at_;
    while (!AtEnd() && IsMnemonicChar(Peek())) ++at_;
    // Words longer than 12 characters fail with -144. A word followed directly by a character
    // other than white space, ',' or ';' fails with -141.
    if (at_ - start > MnemonicMaxLength) return ScpiError::CharacterDataTooLong;
    if (!AtEnd() && !IsWhiteSpace(Peek()) && Peek() != ',' && Peek() != ';')
        return ScpiError::InvalidCharacterData;
    parameter.Type = ScpiParameter::Kind::Characters;
    parameter.Text = Upper(text_.substr(start, at_ - start));
    return ScpiError::None;
}

}  // namespace

// Each call makes a new reader, so current_ starts empty. A relative header at the start of a
// message therefore resolves from the root.
ParsedMessage ParseProgramMessage(std::string_view message) {
    return MessageReader(message).Read();
}
