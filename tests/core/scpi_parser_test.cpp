// SCPI program messages read as the standard has them: headers in short and long form and any
// letter case, the ';' and ':' rules of the path, numeric suffixes, every kind of parameter,
// and the error of the first unit that cannot be read. The messages cut from a byte stream,
// blocks included, and a message over the bound lost without costing memory.

#include "remote/ScpiParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "remote/MessageFramer.h"
#include "remote/ScpiErrors.h"

namespace {

using Kind = ScpiParameter::Kind;

// "CHAN1:SCAL?" style summary of a command: its path with suffixes, '?' for a query.
std::string HeaderOf(const ScpiCommand& command) {
    std::string text = command.Common ? "*" : ":";
    for (size_t i = 0; i < command.Path.size(); ++i) {
        if (i) text += ':';
        text += command.Path[i].Mnemonic;
        if (command.Path[i].Suffix) text += std::to_string(*command.Path[i].Suffix);
    }
    return text + (command.Query ? "?" : "");
}

std::vector<std::string> HeadersOf(const ParsedMessage& parsed) {
    std::vector<std::string> headers;
    for (const ScpiCommand& command : parsed.Commands) headers.push_back(HeaderOf(command));
    return headers;
}

struct PathCase {
    const char* Message;
    std::vector<std::string> Headers;
};

TEST(ScpiParser, ResolvesHeadersByTheRootAndCompoundRules) {
    const PathCase cases[] = {
        {"*IDN?", {"*IDN?"}},
        {"  *idn?  ", {"*IDN?"}},
        {":CHANnel1:SCALe 0.5", {":CHANNEL1:SCALE"}},
        {"chan2:scal?", {":CHAN2:SCAL?"}},
        // A relative header continues from the path of the command before it.
        {":CHAN1:SCAL 1;OFFS 0;COUP?", {":CHAN1:SCAL", ":CHAN1:OFFS", ":CHAN1:COUP?"}},
        {":TRIG:EDGE:SLOP POS;SOUR CHAN2", {":TRIG:EDGE:SLOP", ":TRIG:EDGE:SOUR"}},
        // A leading ':' starts at the root again; a common command leaves the path alone.
        {":TRIG:MODE NORM;:RUN;*CLS;STOP", {":TRIG:MODE", ":RUN", "*CLS", ":STOP"}},
        {":CHAN1:SCAL 1;*OPC;OFFS 0", {":CHAN1:SCAL", "*OPC", ":CHAN1:OFFS"}},
        {"SYST:ERR?;ERR?;:SYST:ERR:COUN?", {":SYST:ERR?", ":SYST:ERR?", ":SYST:ERR:COUN?"}},
        // A message may end with ';' and carry a CR before its newline.
        {"*RST;\r", {"*RST"}},
        {"", {}},
    };
    for (const PathCase& c : cases) {
        const ParsedMessage parsed = ParseProgramMessage(c.Message);
        EXPECT_EQ(parsed.Error, 0) << c.Message;
        EXPECT_EQ(HeadersOf(parsed), c.Headers) << c.Message;
    }
}

struct ParameterCase {
    const char* Message;
    std::vector<ScpiParameter> Parameters;
};

TEST(ScpiParser, ReadsEveryKindOfParameter) {
    const ParameterCase cases[] = {
        {"A 1", {{Kind::Number, "1", ""}}},
        {"A +5,-.5,1.5e-3, 2 E 3",
         {{Kind::Number, "5", ""},
          {Kind::Number, "-.5", ""},
          {Kind::Number, "1.5e-3", ""},
          {Kind::Number, "2E3", ""}}},
        {"A 200mV,5 us", {{Kind::Number, "200", "mV"}, {Kind::Number, "5", "us"}}},
        {"A #H1f,#Q17,#b101",
         {{Kind::Number, "31", ""}, {Kind::Number, "15", ""}, {Kind::Number, "5", ""}}},
        {"A on,Chan2", {{Kind::Characters, "ON", ""}, {Kind::Characters, "CHAN2", ""}}},
        {"A 'it''s',\"a;b,c\"", {{Kind::String, "it's", ""}, {Kind::String, "a;b,c", ""}}},
        {"A #15a;b\nc", {{Kind::Block, "a;b\nc", ""}}},
        {"A #0rest;of it", {{Kind::Block, "rest;of it", ""}}},
        {"A #10,1", {{Kind::Block, "", ""}, {Kind::Number, "1", ""}}},
    };
    for (const ParameterCase& c : cases) {
        const ParsedMessage parsed = ParseProgramMessage(c.Message);
        ASSERT_EQ(parsed.Error, 0) << c.Message;
        ASSERT_EQ(parsed.Commands.size(), 1u) << c.Message;
        EXPECT_EQ(parsed.Commands[0].Parameters, c.Parameters) << c.Message;
    }
}

struct ErrorCase {
    const char* Message;
    int Error;
    size_t CommandsBefore;  // the units read before the bad one
};

TEST(ScpiParser, StopsAtTheFirstUnitItCannotRead) {
    const ErrorCase cases[] = {
        {"CHAN1:SCAL,1", ScpiError::HeaderSeparator, 0},
        {"*CLS;1;*RST", ScpiError::InvalidCharacter, 1},
        {"ABCDEFGHIJKLM?", ScpiError::MnemonicTooLong, 0},
        {"CHAN99999999:SCAL 1", ScpiError::HeaderSuffixOutOfRange, 0},
        {"A 1,,2", ScpiError::Syntax, 0},
        {"A 1 2", ScpiError::InvalidSeparator, 0},
        {"A 1.2.3", ScpiError::InvalidCharacterInNumber, 0},
        {"A #H", ScpiError::InvalidCharacterInNumber, 0},
        {"A #X1", ScpiError::InvalidCharacter, 0},
        {"A 'open", ScpiError::InvalidStringData, 0},
        {"A #19abc", ScpiError::InvalidBlockData, 0},
        {"A #2x1abc", ScpiError::InvalidBlockData, 0},
        {"A ABCDEFGHIJKLM", ScpiError::CharacterDataTooLong, 0},
        {"*IDN?;*", ScpiError::Command, 1},
        {"A:", ScpiError::Command, 0},
        {"A; B C$", ScpiError::InvalidCharacterData, 1},
        {"*IDN1?", ScpiError::UndefinedHeader, 0},
        {"A @", ScpiError::InvalidCharacter, 0},
    };
    for (const ErrorCase& c : cases) {
        const ParsedMessage parsed = ParseProgramMessage(c.Message);
        EXPECT_EQ(parsed.Error, c.Error) << c.Message;
        EXPECT_EQ(parsed.Commands.size(), c.CommandsBefore) << c.Message;
    }
}

std::vector<FramedMessage> Framed(MessageFramer& framer, std::string_view bytes) {
    std::vector<FramedMessage> out;
    framer.Feed(bytes, out);
    return out;
}

std::vector<std::string> Texts(const std::vector<FramedMessage>& messages) {
    std::vector<std::string> texts;
    for (const FramedMessage& m : messages) texts.push_back(m.Overrun ? "<overrun>" : m.Text);
    return texts;
}

TEST(MessageFramer, CutsMessagesAtNewlinesButNotInsideBlocks) {
    MessageFramer framer(1000);
    EXPECT_EQ(Texts(Framed(framer, "*IDN?\n*OPC?\nSTOP")),
              (std::vector<std::string>{"*IDN?", "*OPC?"}));
    EXPECT_EQ(framer.Pending(), 4u);
    EXPECT_EQ(Texts(Framed(framer, ";RUN\n")), (std::vector<std::string>{"STOP;RUN"}));
    // The block's newlines are its bytes; the length may come in pieces.
    EXPECT_TRUE(Framed(framer, "DATA #2").empty());
    EXPECT_EQ(Texts(Framed(framer, "05\n\n\n\n\n\nX\n")),
              (std::vector<std::string>{"DATA #205\n\n\n\n\n", "X"}));
    // A quote does not hide the end of a message; '#' in a string is no block.
    EXPECT_EQ(Texts(Framed(framer, "A 'x\nB '#9'\nC\n")),
              (std::vector<std::string>{"A 'x", "B '#9'", "C"}));
    // Not a block after all (no length digits, a non-decimal number): the newline ends it.
    EXPECT_EQ(Texts(Framed(framer, "A #2\nB #1\nC #H1\nD #11\nE\n")),
              (std::vector<std::string>{"A #2", "B #1", "C #H1", "D #11\nE"}));
}

TEST(MessageFramer, LosesAMessageOverTheBoundAndKeepsTheNext) {
    MessageFramer framer(16);
    const std::string longLine(100000, 'A');
    std::vector<FramedMessage> out;
    framer.Feed(longLine, out);
    EXPECT_LE(framer.Pending(), 16u);
    framer.Feed("\n*IDN?\n", out);
    EXPECT_EQ(Texts(out), (std::vector<std::string>{"<overrun>", "*IDN?"}));
    // A block claiming more than the bound is cut off the same way.
    EXPECT_EQ(Texts(Framed(framer, "A #9999999999\nxyz\n*OPC?\n")),
              (std::vector<std::string>{"<overrun>", "*OPC?"}));
}

}  // namespace
