/*
 * Tests the conversion of text to a 32-bit integer. StrToInt accepts optional leading blanks, one
 * leading sign and decimal digits that fill the text, within the int32 range; anything else gives
 * no value. StrToIntDef must agree with it, returning the fallback where StrToInt refuses.
 * InvalidIntegerMessage quotes the refused text.
 */
#include "core/IntegerText.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

struct Conversion {
    const char* Text;
    std::optional<int32_t> Value;
};

TEST(IntegerText, ConvertsWholeNumbersAndRefusesEverythingElse) {
    // Each text with its expected value; nullopt means the text is refused.
    const Conversion cases[] = {
        {"0", 0},
        {"42", 42},
        {"+42", 42},
        {"-100", -100},
        {"007", 7},
        {"  12", 12},  // leading blanks are skipped
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"+", std::nullopt},
        {"1-2", std::nullopt},  // a sign that is not in front
        {"+-5", std::nullopt},
        {"12 ", std::nullopt},  // nothing may follow the digits
        {"1.5", std::nullopt},
        {"0x10", std::nullopt},
        {"abc", std::nullopt},
    };
    for (const Conversion& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(StrToInt(c.Text), c.Value);
        // -7 stands for the fallback, so every refused text must yield exactly it.
        EXPECT_EQ(StrToIntDef(c.Text, -7), c.Value.value_or(-7));
    }
}

TEST(IntegerText, NamesTheRefusedTextInTheMessage) {
    EXPECT_EQ(InvalidIntegerMessage("12a"), "'12a' is not a valid integer value");
    // Even empty text is quoted, as ''.
    EXPECT_EQ(InvalidIntegerMessage(""), "'' is not a valid integer value");
}

}  // namespace
