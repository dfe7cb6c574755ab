/*
 * Turns typed text into 32-bit integers in two steps: ReadNumber checks the whole text and yields
 * a sign and a capped magnitude, then each public parser applies the range of its own type.
 */
#include "base/number_text.h"

#include <algorithm>
#include <limits>

namespace velmora {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

struct SignedMagnitude {
    bool negative = false;
    uint64_t magnitude = 0;
};

std::optional<SignedMagnitude> ReadNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    SignedMagnitude number;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        number.negative = text[i] == '-';
        ++i;
    }
    // Past 2^32 every value is out of either type's range.
    const DigitRun digits = ReadDigitRun(text, i, uint64_t{1} << 33);
    // The index has not moved, so there was no digit: an empty text, a lone sign and "+ 5" all end
    // here, since blanks are not skipped after the sign.
    if (digits.end == i)
        return std::nullopt;
    i = digits.end;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    if (i != text.size())
        return std::nullopt;
    number.magnitude = digits.value;
    return number;
}

}  // namespace

DigitRun ReadDigitRun(std::string_view text, size_t start, uint64_t cap) {
    DigitRun run{0, start};
    // Capping after each digit keeps the next product within cap * 10 + 9, which must itself fit
    // 64 bits; the index still passes every digit.
    for (; run.end < text.size() && text[run.end] >= '0' && text[run.end] <= '9'; ++run.end)
        run.value = std::min(cap, run.value * 10 + static_cast<uint64_t>(text[run.end] - '0'));
    return run;
}

std::optional<int32_t> ParseInt32Text(std::string_view text) {
    const auto number = ReadNumber(text);
    if (!number)
        return std::nullopt;
    // The negative side reaches one further: 2147483648 passes with a minus and fails without.
    const uint64_t limit = number->negative ? uint64_t{1} << 31 : (uint64_t{1} << 31) - 1;
    if (number->magnitude > limit)
        return std::nullopt;
    // Negated in 64 bits, because 2147483648 fits int32_t only once its sign is applied.
    const auto magnitude = static_cast<int64_t>(number->magnitude);
    return static_cast<int32_t>(number->negative ? -magnitude : magnitude);
}

std::optional<uint32_t> ParseUInt32Text(std::string_view text) {
    const auto number = ReadNumber(text);
    if (!number || number->negative || number->magnitude > std::numeric_limits<uint32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<uint32_t>(number->magnitude);
}

}  // namespace velmora
