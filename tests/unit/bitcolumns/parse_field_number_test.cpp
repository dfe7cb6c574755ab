/*
 * Pins down which number each text typed into an options field gives; one parameterised test runs
 * the parser over tables of text and value. Text that starts with "0x" or "0X" and has at least
 * one more character takes the hexadecimal path, which weighs its last eight characters by powers
 * of 16 and wraps to 32 bits. Other text takes the decimal path, which reads the leading digits
 * and saturates. Neither path reports an error, so unusable text gives a number too.
 */
#include "bitcolumns/parse_field_number.h"

#include <gtest/gtest.h>

#include <limits>

#include "case_name.h"

namespace velmora {
namespace {

// Reached in two ways: by wrapping, as in 0x80000000, and by saturation on the decimal path.
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

struct ParseCase {
    const char* text;
    int32_t expected;
};

// gtest finds this by argument-dependent lookup and uses it in failure messages; without it, the
// raw bytes of the struct would be printed, a pointer instead of the text.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class ParseFieldNumberTest : public testing::TestWithParam<ParseCase> {};

// A character that is no letter counts as its code less 48, with no check that it is a digit:
// "0x-1" is (45 - 48) * 16 + 1 = -47. Bytes above 0x7F count as negative, so 0x80 is -128 - 48 =
// -176, even where plain char is unsigned.
TEST_P(ParseFieldNumberTest, GivesTheEnteredValue) {
    EXPECT_EQ(ParseFieldNumber(GetParam().text), GetParam().expected);
}

// The results users rely on, as entered in the options dialog.
INSTANTIATE_TEST_SUITE_P(WorkedResults, ParseFieldNumberTest,
                         testing::Values(ParseCase{"16", 16}, ParseCase{"12", 12},
                                         ParseCase{"0x0", 0}, ParseCase{"0x10", 16},
                                         ParseCase{"0X1f", 31}, ParseCase{"0x", 0},
                                         ParseCase{"0xFFFFFFFF", -1}, ParseCase{"0x80000000", kMin},
                                         ParseCase{"0x123456789", 591751049},
                                         ParseCase{"0x10000000000000000", 0}, ParseCase{"0xG", 16},
                                         ParseCase{"0x1G", 32}, ParseCase{"0x-1", -47},
                                         ParseCase{" 0x10", 0}, ParseCase{"-5", -5},
                                         ParseCase{"1e3", 1}, ParseCase{"", 0}),
                         [](const auto& info) { return test::TextCaseName(info.param.text); });

// Letters after F go on counting, so G is 16 and Z is 35, in upper and lower case alike. Test
// names must differ within one instantiation, so TextCaseName has to keep apart texts that differ
// in case alone, such as "0x1f" and "0X1F".
INSTANTIATE_TEST_SUITE_P(LetterCase, ParseFieldNumberTest,
                         testing::Values(ParseCase{"0x1f", 31}, ParseCase{"0X1F", 31},
                                         ParseCase{"0xabcdef", 0xABCDEF},
                                         ParseCase{"0XaBcDeF", 0xABCDEF}, ParseCase{"0xg", 16},
                                         ParseCase{"0xz", 35}, ParseCase{"0xZ", 35}),
                         [](const auto& info) { return test::TextCaseName(info.param.text); });

// Only the last eight characters after the prefix count.
INSTANTIATE_TEST_SUITE_P(LongHexadecimal, ParseFieldNumberTest,
                         testing::Values(ParseCase{"0xFFFFFFFFFFFF", -1},
                                         ParseCase{"0xffffffffffffffffffffffffffff", -1},
                                         ParseCase{"0x7777777712345678", 0x12345678},
                                         ParseCase{"0xZZZZZZZZZZZZZZZZZZ00000001", 1},
                                         ParseCase{"0x1000000000000000000007FFFFFFF", kMax}),
                         [](const auto& info) { return test::TextCaseName(info.param.text); });

// Characters that are not hexadecimal digits weigh in with their computed values.
INSTANTIATE_TEST_SUITE_P(OtherCharacters, ParseFieldNumberTest,
                         testing::Values(ParseCase{"0x:", 10}, ParseCase{"0x?", 15},
                                         ParseCase{"0x@", 16}, ParseCase{"0x ", -16},
                                         ParseCase{"0x10 ", 240}, ParseCase{"0x1.", 14},
                                         ParseCase{"0x\x80", -176}, ParseCase{"0x\xff", -49},
                                         ParseCase{"0x1\xff", -33},
                                         ParseCase{"0x\xe4\xb8\x80", -21552}),
                         [](const auto& info) { return test::TextCaseName(info.param.text); });

// Everything that does not start with exactly "0x" plus at least one character.
INSTANTIATE_TEST_SUITE_P(DecimalPath, ParseFieldNumberTest,
                         testing::Values(ParseCase{"0X", 0}, ParseCase{"0", 0}, ParseCase{"x10", 0},
                                         ParseCase{"00x10", 0}, ParseCase{"\t\n 42abc", 42},
                                         ParseCase{"+7", 7}, ParseCase{"-0", 0},
                                         ParseCase{"--5", 0}, ParseCase{"- 5", 0},
                                         ParseCase{"0012", 12}, ParseCase{"12 34", 12},
                                         ParseCase{"\xe4\xb8\x80", 0}),
                         [](const auto& info) { return test::TextCaseName(info.param.text); });

// Values out of range stop at the nearest limit, where the hexadecimal path wraps: 2147483648
// gives kMax but 0x80000000 gives kMin. Leading zeros do not count towards an overflow.
INSTANTIATE_TEST_SUITE_P(DecimalSaturation, ParseFieldNumberTest,
                         testing::Values(ParseCase{"2147483647", kMax},
                                         ParseCase{"2147483648", kMax},
                                         ParseCase{"-2147483648", kMin},
                                         ParseCase{"-2147483649", kMin},
                                         ParseCase{"99999999999999999999999999", kMax},
                                         ParseCase{"-99999999999999999999999999", kMin},
                                         ParseCase{"000000000000000000000000016", 16}),
                         [](const auto& info) { return test::TextCaseName(info.param.text); });

}  // namespace
}  // namespace velmora
