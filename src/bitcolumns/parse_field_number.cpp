/*
 * Turns free text into a 32-bit number without a failure result: the entry point upper-cases its
 * own copy, then hands it to the hexadecimal or the decimal reader.
 */
#include "bitcolumns/parse_field_number.h"

#include <algorithm>
#include <limits>

#include "base/number_text.h"

namespace velmora {
namespace {

bool IsCSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

int32_t ParseDecimal(const std::string& text) {
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int64_t kMagnitudeLimit = kMax + 1;  // the magnitude of the lowest value
    size_t i = 0;
    while (i < text.size() && IsCSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // atoi stops at the first character that is not a digit, whatever follows.
    const auto magnitude =
        static_cast<int64_t>(ReadDigitRun(text, i, uint64_t{kMagnitudeLimit}).value);
    // The run is capped at 2147483648, one more than the positive limit, so "-2147483648" and
    // anything lower give the lowest value, while "2147483648" is cut to 2147483647 below.
    if (negative)
        return static_cast<int32_t>(-magnitude);
    return static_cast<int32_t>(std::min(magnitude, kMax));
}

int32_t ParseHexadecimal(const std::string& text) {
    uint32_t total = 0;
    for (size_t i = 2; i < text.size(); ++i) {
        const int32_t code = static_cast<int8_t>(text[i]);
        const int32_t value = code > '@' ? code - 55 : code - 48;
        // Unsigned arithmetic makes overflow wrap instead of being undefined. "0X1G" gives 1, then
        // 1 * 16 + 16 = 32.
        total = total * 16u + static_cast<uint32_t>(value);
    }
    return static_cast<int32_t>(total);
}

}  // namespace

int32_t ParseFieldNumber(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    // "0X" alone is too short for this branch and reads as decimal 0.
    if (text.size() > 2 && text[0] == '0' && text[1] == 'X')
        return ParseHexadecimal(text);
    return ParseDecimal(text);
}

}  // namespace velmora
