/*
 * Parses integers by splitting the text into sign and digits, checking the digits as text against
 * the limit, and only then computing the value. Both parsers share these steps and differ in their
 * limits and in how they treat a minus sign.
 */
#include "literal_number_text.h"

namespace velmora::test {
namespace {

struct Written {
    char sign = 0;       // '+', '-' or none
    std::string digits;  // without leading zeros; "0" for zero
};

std::optional<Written> Split(const std::string& text) {
    const std::string blanks = " \t";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::nullopt;
    const size_t last = text.find_last_not_of(blanks);
    std::string body = text.substr(first, last - first + 1);
    Written written;
    // One sign at most is removed, so "+-5" fails at the digit check and a lone "-" leaves an
    // empty body.
    if (body[0] == '+' || body[0] == '-') {
        written.sign = body[0];
        body.erase(0, 1);
    }
    if (body.empty())
        return std::nullopt;
    for (const char c : body) {
        if (c < '0' || c > '9')
            return std::nullopt;
    }
    const size_t nonZero = body.find_first_not_of('0');
    written.digits = nonZero == std::string::npos ? "0" : body.substr(nonZero);
    return written;
}

// Whether the decimal digits (no leading zeros) name a number no larger than `limit`.
bool AtMost(const std::string& digits, const std::string& limit) {
    // With no leading zeros the longer number is the larger, so "99" is below "100"; at equal
    // length, text order is numeric order.
    if (digits.size() != limit.size())
        return digits.size() < limit.size();
    return digits <= limit;
}

// Call this only after AtMost: ten digits at most then fit in 64 bits.
int64_t Value(const std::string& digits) {
    int64_t value = 0;
    for (const char c : digits)
        value = value * 10 + (c - '0');
    return value;
}

}  // namespace

std::optional<int32_t> LiteralParseInt32Text(const std::string& text) {
    const auto written = Split(text);
    if (!written)
        return std::nullopt;
    const bool negative = written->sign == '-';
    // The negative limit is one higher, so -2147483648 parses; negating in 64 bits keeps that case
    // exact.
    if (!AtMost(written->digits, negative ? "2147483648" : "2147483647"))
        return std::nullopt;
    const int64_t value = Value(written->digits);
    return static_cast<int32_t>(negative ? -value : value);
}

std::optional<uint32_t> LiteralParseUInt32Text(const std::string& text) {
    const auto written = Split(text);
    // A minus sign is refused whatever follows, even in "-0".
    if (!written || written->sign == '-' || !AtMost(written->digits, "4294967295"))
        return std::nullopt;
    return static_cast<uint32_t>(Value(written->digits));
}

}  // namespace velmora::test
