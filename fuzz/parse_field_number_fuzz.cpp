#include <cstdint>
#include <cstdlib>
#include <string>

#include "bitcolumns/parse_field_number.h"

// ParseFieldNumber against a plain model of its rules, written from the rules alone: the
// hexadecimal path as the sum of value x 16^weight over the characters after the prefix,
// modulo 2^32; the decimal path as atoi with the result held at the 32-bit limits.

namespace {

int64_t ModelCharacterValue(char c) {
    const int code = static_cast<signed char>(c);
    return code > 64 ? code - 55 : code - 48;
}

int32_t ModelHex(const std::string& upper) {
    const size_t n = upper.size();
    uint64_t sum = 0;
    for (size_t i = 2; i < n; ++i) {
        const size_t weight = n - 1 - i;
        if (weight >= 8)
            continue;  // 16^8 and above are multiples of 2^32
        sum += static_cast<uint64_t>(ModelCharacterValue(upper[i])) << (4 * weight);
    }
    return static_cast<int32_t>(static_cast<uint32_t>(sum));
}

int32_t ModelDecimal(const std::string& upper) {
    const char* p = upper.c_str();  // atoi sees the text up to its first NUL
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r')
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    long double value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        if (value < 1e12L)
            value = value * 10 + (*p - '0');
    }
    if (negative)
        value = -value;
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

int32_t Model(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
    }
    if (text.size() > 2 && text[0] == '0' && text[1] == 'X')
        return ModelHex(text);
    return ModelDecimal(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const int32_t got = velmora::ParseFieldNumber(text);
    if (got != Model(text))
        std::abort();
    return 0;
}
