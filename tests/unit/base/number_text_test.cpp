/*
 * Checks the decimal readers ParseInt32Text and ParseUInt32Text against two sources: tables of
 * hand-written results, and a second implementation, the literal readers of the test helper
 * header. Each table row carries one text and the result expected from both readers, so a text
 * valid for one type and refused for the other stands in a single row. A generated set of short
 * texts then covers combinations the tables don't name. The last test goes one level down, to
 * ReadDigitRun, and fixes its value and its end position.
 */
#include "base/number_text.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "literal_number_text.h"

namespace velmora {
namespace {

using namespace std::string_literals;

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
// Converts to both optional types, so one name can stand in either result column of a row.
constexpr std::nullopt_t kRefused = std::nullopt;

struct NumberCase {
    // Becomes the last part of the test's name, so it must be unique within its suite and hold
    // only letters, digits and underscores.
    const char* name;
    // A std::string and not a char pointer, because one row holds a NUL that has to count as part
    // of the text.
    std::string text;
    std::optional<int32_t> asSigned;
    std::optional<uint32_t> asUnsigned;
};

// GoogleTest finds this by argument lookup and prints the name in place of the raw bytes of the
// struct.
void PrintTo(const NumberCase& c, std::ostream* os) {
    *os << c.name;
}

class NumberTextTest : public testing::TestWithParam<NumberCase> {};

TEST_P(NumberTextTest, ReadsAsTheDialogsAndTheCommandLineDo) {
    const NumberCase& c = GetParam();
    EXPECT_EQ(ParseInt32Text(c.text), c.asSigned);
    EXPECT_EQ(ParseUInt32Text(c.text), c.asUnsigned);
}

// Blanks here are spaces and tabs, allowed on both ends, and leading zeros don't count towards the
// size. The unsigned reader refuses the minus sign itself and not just negative values: "-0" is 0
// when signed but refused when unsigned.
INSTANTIATE_TEST_SUITE_P(
    Accepted, NumberTextTest,
    testing::Values(NumberCase{"Zero", "0", 0, 0u}, NumberCase{"Plain", "720", 720, 720u},
                    NumberCase{"LeadingZeros", "000123", 123, 123u},
                    NumberCase{"ManyLeadingZeros", "00000000000000000000001", 1, 1u},
                    NumberCase{"SpacesAndTabsAround", " \t42\t ", 42, 42u},
                    NumberCase{"LeadingPlus", "+7", 7, 7u},
                    NumberCase{"PlusAfterBlanks", "  +7 ", 7, 7u},
                    NumberCase{"Minus", "-1", -1, kRefused},
                    NumberCase{"MinusZero", "-0", 0, kRefused},
                    NumberCase{"MinusWithBlanks", "\t-35  ", -35, kRefused}),
    [](const auto& info) { return std::string(info.param.name); });

// The signed range is lopsided: 2147483648 is refused while -2147483648 is accepted, so a reader
// can't build the positive value in an int32_t and negate it afterwards. 4294967296 and 8589934592
// are multiples of 2^32 and would pass as 0 if the value wrapped in 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Limits, NumberTextTest,
    testing::Values(NumberCase{"SignedMax", "2147483647", kMax, 2147483647u},
                    NumberCase{"SignedMaxPlusOne", "2147483648", kRefused, 2147483648u},
                    NumberCase{"SignedMin", "-2147483648", kMin, kRefused},
                    NumberCase{"SignedMinMinusOne", "-2147483649", kRefused, kRefused},
                    NumberCase{"UnsignedMax", "4294967295", kRefused, 4294967295u},
                    NumberCase{"UnsignedMaxPlusOne", "4294967296", kRefused, kRefused},
                    NumberCase{"TwoToTheThirtyThree", "8589934592", kRefused, kRefused},
                    NumberCase{"FarBeyond", "-99999999999999999999999", kRefused, kRefused}),
    [](const auto& info) { return std::string(info.param.name); });

// The s suffix keeps the NUL in "1\0"; as a plain literal the text would end after the 1 and be
// accepted. The no-break space is a literal of its own because a hex escape takes every hex digit
// that follows, the 5 included.
INSTANTIATE_TEST_SUITE_P(Refused, NumberTextTest,
                         testing::Values(NumberCase{"Empty", "", kRefused, kRefused},
                                         NumberCase{"OnlyBlanks", " \t ", kRefused, kRefused},
                                         NumberCase{"OnlyMinus", "-", kRefused, kRefused},
                                         NumberCase{"OnlyPlus", " + ", kRefused, kRefused},
                                         NumberCase{"TwoSigns", "+-1", kRefused, kRefused},
                                         NumberCase{"BlankAfterSign", "- 1", kRefused, kRefused},
                                         NumberCase{"BlankInside", "1 2", kRefused, kRefused},
                                         NumberCase{"TrailingJunk", "72O", kRefused, kRefused},
                                         NumberCase{"JunkAfterBlanks", "12 a", kRefused, kRefused},
                                         NumberCase{"LeadingJunk", "x12", kRefused, kRefused},
                                         NumberCase{"Hexadecimal", "0x10", kRefused, kRefused},
                                         NumberCase{"DecimalPoint", "1.0", kRefused, kRefused},
                                         NumberCase{"Exponent", "1e3", kRefused, kRefused},
                                         NumberCase{"GroupSeparator", "1,000", kRefused, kRefused},
                                         NumberCase{"Newline", "5\n", kRefused, kRefused},
                                         NumberCase{"CarriageReturn", "\r5", kRefused, kRefused},
                                         NumberCase{"VerticalTab", "\v5", kRefused, kRefused},
                                         NumberCase{"NulAfterDigits", "1\0"s, kRefused, kRefused},
                                         NumberCase{"NoBreakSpace",
                                                    "\xc2\xa0"
                                                    "5",
                                                    kRefused, kRefused},
                                         NumberCase{"FullWidthDigit", "\xef\xbc\x91", kRefused,
                                                    kRefused},
                                         NumberCase{"LoneHighByte", "5\xff", kRefused, kRefused}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every short text over the characters the rules care about, and the limits with blanks and
// signs around them, against the literal transcription.
TEST(NumberTextTest, AgreesWithTheLiteralRulesOnEveryShortText) {
    const std::string alphabet = " \t\n+-0159x";
    std::vector<std::string> texts{""};
    // Each round extends just the texts of the previous length, which lie in [begin, end). With
    // ten characters that gives 1 + 10 + 100 + 1000 + 10000 = 11111 texts.
    for (size_t begin = 0, length = 1; length <= 4; ++length) {
        // Fixed before the inner loop, since that loop appends to the same vector.
        const size_t end = texts.size();
        for (size_t i = begin; i < end; ++i) {
            for (const char c : alphabet)
                texts.push_back(texts[i] + c);
        }
        begin = end;
    }
    // The last limit is 2^64 + 1, which would come out as 1 from a 64-bit sum that wraps.
    for (const char* limit : {"2147483647", "2147483648", "2147483649", "4294967295", "4294967296",
                              "0004294967295", "18446744073709551617"}) {
        for (const char* before : {"", " ", "+", "-", "\t-", "0"}) {
            for (const char* after : {"", " ", "\t", "0", "x"})
                texts.push_back(std::string(before) + limit + after);
        }
    }
    for (const std::string& text : texts) {
        EXPECT_EQ(ParseInt32Text(text), test::LiteralParseInt32Text(text)) << '"' << text << '"';
        EXPECT_EQ(ParseUInt32Text(text), test::LiteralParseUInt32Text(text)) << '"' << text << '"';
    }
}

// ParseFieldNumber relies on the cap to saturate and on the end to stop as atoi stops.
TEST(DigitRunTest, HoldsAtTheCapAndEndsAtTheFirstOtherCharacter) {
    // The value stops at the cap of 100, yet the end still moves past all the nines to the '+' at
    // index 27.
    const DigitRun capped = ReadDigitRun("x99999999999999999999999999+", 1, 100);
    EXPECT_EQ(capped.value, 100u);
    EXPECT_EQ(capped.end, 27u);
    const DigitRun plain = ReadDigitRun("-042 7", 1, 1000);
    EXPECT_EQ(plain.value, 42u);
    EXPECT_EQ(plain.end, 4u);
    // With no digit at the start position the end equals the start, which tells an empty run from
    // a run that reads as 0.
    const DigitRun none = ReadDigitRun("12a", 2, 1000);
    EXPECT_EQ(none.value, 0u);
    EXPECT_EQ(none.end, 2u);
    EXPECT_EQ(ReadDigitRun("12", 2, 1000).end, 2u);
}

}  // namespace
}  // namespace velmora
