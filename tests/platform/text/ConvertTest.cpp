/*
 * Pins down which texts count as integers and what happens to the rest. StrToInt accepts leading
 * spaces and throws EConvertError for bad text, while ParseInteger takes no blanks and returns an
 * empty optional instead. Trim and TrimLeft are checked with the set of blanks passed by the
 * caller.
 */
#include "Convert.h"

#include <gtest/gtest.h>

namespace {

struct IntCase {
    const char* text;
    int value;
};

class StrToIntValid : public ::testing::TestWithParam<IntCase> {};

TEST_P(StrToIntValid, Converts)
{
    EXPECT_EQ(StrToInt(GetParam().text), GetParam().value);
}

// Hexadecimal may fill all 32 bits, so $FFFFFFFF wraps to -1, whereas decimal stops at 2147483647.
// The smallest value is written as a subtraction because 2147483648 does not fit an int.
INSTANTIATE_TEST_SUITE_P(Texts, StrToIntValid,
                         ::testing::Values(IntCase{"0", 0}, IntCase{"5", 5}, IntCase{"-2", -2}, IntCase{"+7", 7},
                                           IntCase{"  12", 12}, IntCase{"007", 7}, IntCase{"$1F", 31},
                                           IntCase{"0x1f", 31}, IntCase{"0X10", 16}, IntCase{"-$10", -16},
                                           IntCase{"$FFFFFFFF", -1}, IntCase{"2147483647", 2147483647},
                                           IntCase{"-2147483648", -2147483647 - 1}));

class StrToIntInvalid : public ::testing::TestWithParam<const char*> {};

TEST_P(StrToIntInvalid, ThrowsAConversionErrorQuotingTheText)
{
    const std::string text = GetParam();
    try {
        StrToInt(text);
        // Without this line a call that returns normally would let the test pass. An exception of
        // another type leaves the test body, and the framework reports it as a failure.
        ADD_FAILURE() << "no error for '" << text << "'";
    } catch (const EConvertError& error) {
        EXPECT_EQ(std::string(error.what()), "'" + text + "' is not a valid integer value");
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, StrToIntInvalid,
                         ::testing::Values("", " ", "abc", "1 ", "\t1", "1.5", "1e3", "--1", "- 1", "$", "0x", "$G",
                                           "2147483648", "-2147483649", "$100000000", "99999999999999999999"));

// The grammar itself takes no blanks: each reader allows its own around it.
TEST(ParseInteger, TakesTheNumberAndNothingElse)
{
    EXPECT_EQ(ParseInteger("-0x10"), -16);
    // The sign comes before the prefix; "$-1" and "0x+1" below are refused.
    EXPECT_EQ(ParseInteger("+$7fffffff"), 2147483647);
    for (const char* text : {" 1", "1 ", "\t1", "1\t", "- 1", "$-1", "0x+1", "+"})
        EXPECT_EQ(ParseInteger(text), std::nullopt) << "'" << text << "'";
}

TEST(Trim, DropsOnlyTheNamedBlanksAtEitherEnd)
{
    struct Case {
        std::string_view text, blanks, both, left;
    };
    // The second row names just the space as a blank, so the tabs stop the trimming and stay. Text
    // made up of blanks trims to an empty view.
    for (const Case& c : {Case{" \ta b\t ", kBlanks, "a b", "a b\t "}, Case{" \ta\t ", " ", "\ta\t", "\ta\t "},
                          Case{" \t \t", kBlanks, "", ""}, Case{"", kBlanks, "", ""}, Case{"x", kBlanks, "x", "x"}}) {
        EXPECT_EQ(Trim(c.text, c.blanks), c.both) << "'" << c.text << "'";
        EXPECT_EQ(TrimLeft(c.text, c.blanks), c.left) << "'" << c.text << "'";
    }
}

}  // namespace
