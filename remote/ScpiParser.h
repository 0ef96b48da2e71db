#pragma once
// SCPI program messages as IEEE 488.2 and SCPI define them: message units separated by ';',
// each a header (`:TRIGger:EDGE:SLOPe`, `*IDN`, with a '?' for a query) and its parameters
// separated by ','. A header that begins with ':' starts at the root of the command tree, a
// common command ('*') leaves the path alone, and any other header continues from the path of
// the command before it in the same message (`:CHAN1:SCAL 1;OFFS 0` sets CHAN1:OFFS).
//
// Parameters: decimal numbers with an optional unit suffix (`0.5`, `-2e-3`, `200mV`),
// non-decimal numbers (`#H1F`, `#Q17`, `#B101`), character data (`ON`, `CHANnel2`), strings in
// single or double quotes (a doubled quote stands for one), definite-length blocks
// (`#<n><length><bytes>`) and the indefinite block `#0`, which runs to the end of the message.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ScpiHeaderNode {
    std::string Mnemonic;       // in upper case, without its numeric suffix
    std::optional<int> Suffix;  // CHANnel2 -> 2
    bool operator==(const ScpiHeaderNode&) const = default;
};

struct ScpiParameter {
    enum class Kind { Number, Characters, String, Block };
    Kind Type = Kind::Number;
    // A number's text without its suffix ("0.5", a non-decimal number already in decimal);
    // character data in upper case; a string's or a block's bytes as sent.
    std::string Text;
    std::string Suffix;  // a number's unit as sent ("mV"), else empty
    bool operator==(const ScpiParameter&) const = default;
};

struct ScpiCommand {
    bool Common = false;               // *IDN?: Path holds one node, "IDN"
    std::vector<ScpiHeaderNode> Path;  // from the root, the relative header resolved
    bool Query = false;
    std::vector<ScpiParameter> Parameters;
    bool operator==(const ScpiCommand&) const = default;
};

struct ParsedMessage {
    // The message units read, in order, up to the first that could not be read.
    std::vector<ScpiCommand> Commands;
    // The error of that unit (ScpiError), or 0 when the whole message was read; the units after
    // it are not read.
    int Error = 0;
};

// One program message, its terminator already taken off.
ParsedMessage ParseProgramMessage(std::string_view message);

// The longest mnemonic the standard allows.
constexpr std::size_t MnemonicMaxLength = 12;
