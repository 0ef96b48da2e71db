#pragma once
// One command being carried out: its parameters read as the command wants them, the numeric
// suffixes of its header, its answer and its error. A reader that fails sets the error (the
// standard number for what was wrong) and returns nothing; the command then stops.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "remote/ScpiParser.h"

class ScpiCall {
public:
    ScpiCall(const ScpiCommand& command, std::vector<int> suffixes)
        : command_(command), suffixes_(std::move(suffixes)) {}

    bool Query() const { return command_.Query; }
    // The numeric suffix of the `index`th node of the header that takes one (1 when the header
    // left it out): CHANnel2:SCALe -> Suffix(0) == 2.
    int Suffix(std::size_t index = 0) const {
        return index < suffixes_.size() ? suffixes_[index] : 1;
    }
    std::size_t ParameterCount() const { return command_.Parameters.size(); }

    // False, with -108, when the command has more than `count` parameters.
    bool AtMost(std::size_t count);
    // Parameter `index` as a number: in `unit` ("V", "S") when one is named, which a suffix
    // with an SI prefix may scale (200mV, 5US); without a unit a suffix is refused.
    std::optional<double> Number(std::size_t index, std::string_view unit = {});
    // A whole number, refused with -222 outside [lowest, highest].
    std::optional<long long> Integer(std::size_t index, long long lowest, long long highest);
    // Character data in upper case: `ON`, `CHANNEL2`.
    std::optional<std::string> Characters(std::size_t index);
    // ON, OFF, 1 or 0.
    std::optional<bool> Boolean(std::size_t index);
    // Character data matching one of `choices`, given in the tree's mixed case ("NORMal" takes
    // NORM and NORMAL); the index of the choice.
    std::optional<std::size_t> Choice(std::size_t index, std::span<const std::string_view> choices);
    // Character data naming `mixedCase` with a numeric suffix in [1, highest] (CHANnel2, CHAN1;
    // 1 when left out): the suffix.
    std::optional<int> Suffixed(std::size_t index, std::string_view mixedCase, int highest);
    // Parameter `index` is character data naming `mixedCase` (MAX, maximum); no error when not.
    bool Names(std::size_t index, std::string_view mixedCase) const;
    // A string or a block's bytes.
    std::optional<std::string> Bytes(std::size_t index);

    void Answer(std::string text) { answer_ = std::move(text); }
    std::string TakeAnswer() { return std::move(answer_); }
    // Keeps the first error a command meets.
    void Fail(int code) {
        if (error_ == 0) error_ = code;
    }
    int Error() const { return error_; }

private:
    const ScpiParameter* Parameter(std::size_t index);

    const ScpiCommand& command_;
    std::vector<int> suffixes_;
    std::string answer_;
    int error_ = 0;
};

// `bytes` as an IEEE 488.2 definite-length block: #<digits of the length><length><bytes>.
std::string DefiniteBlock(std::string_view bytes);

// A mnemonic in the tree's mixed case (`CHANnel`) matches its short form (the capitals, CHAN)
// and its long form (CHANNEL), in any letter case; `upper` is in upper case.
bool MnemonicMatches(std::string_view mixedCase, std::string_view upper);
