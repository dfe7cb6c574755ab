/*
 * Converts command-line bytes to UTF-16 and back without losing bytes that are not valid UTF-8.
 * ArgumentUtf16 turns each such byte into a lone low surrogate, which decoded text cannot contain,
 * and ArgumentBytes turns it back. The round trip rests on SequenceLength refusing encoded
 * surrogates, so that an escape cannot be confused with real text.
 */
#include "base/argument_text.h"

#include <cstdint>

namespace velmora {
namespace {

// A stray byte b becomes 0xDC00 + b. Bytes below 0x80 are valid by themselves, so escapes lie in
// 0xDC80 to 0xDCFF.
constexpr char16_t kEscapeBase = 0xDC00;

// The length of the well-formed UTF-8 sequence at `at` (1 to 4) and its code point, or 0
// when there is none there: no overlong form, no surrogate, nothing past U+10FFFF.
size_t SequenceLength(std::string_view bytes, size_t at, char32_t& codePoint) {
    // `at` must lie inside `bytes`, as the lead byte is read unchecked; the length test below
    // guards the bytes after it.
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(bytes[at + i]); };
    const uint8_t lead = byte(0);
    size_t length = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, minimum = 0x80, codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, minimum = 0x800, codePoint = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, minimum = 0x10000, codePoint = lead & 0x07;
    } else {
        return 0;
    }
    if (at + length > bytes.size())
        return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        codePoint = (codePoint << 6) | (byte(i) & 0x3F);
    }
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    // The lead byte alone does not rule these out: E0 80 80 gives 0, below its minimum 0x800; ED
    // A0 80 gives 0xD800; F4 90 80 80 gives 0x110000.
    return codePoint < minimum || surrogate || codePoint > 0x10FFFF ? 0 : length;
}

void AppendUtf8(std::string& bytes, char32_t codePoint) {
    if (codePoint < 0x80) {
        bytes.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        bytes.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        bytes.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        bytes.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        bytes.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        bytes.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        bytes.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        bytes.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        bytes.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        bytes.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

}  // namespace

std::u16string ArgumentUtf16(std::string_view bytes) {
    std::u16string text;
    // An upper bound: no sequence yields more UTF-16 units than it has bytes.
    text.reserve(bytes.size());
    for (size_t at = 0; at < bytes.size();) {
        char32_t codePoint = 0;
        const size_t length = SequenceLength(bytes, at, codePoint);
        if (length == 0) {
            text.push_back(static_cast<char16_t>(kEscapeBase + static_cast<uint8_t>(bytes[at])));
            // Steps over one byte only, so that valid text right behind it is still decoded: C3 41
            // becomes 0xDCC3 and "A".
            ++at;
            continue;
        }
        if (codePoint >= 0x10000) {
            // U+1F600 leaves 0xF600 after the subtraction, which splits into 0xD83D and 0xDE00.
            text.push_back(static_cast<char16_t>(0xD800 + ((codePoint - 0x10000) >> 10)));
            text.push_back(static_cast<char16_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF)));
        } else {
            text.push_back(static_cast<char16_t>(codePoint));
        }
        at += length;
    }
    return text;
}

std::string ArgumentBytes(std::u16string_view text) {
    std::string bytes;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        // The low half of a proper pair does not reach this test, because the pair branch skips
        // it; a unit in this range is therefore taken as an escape.
        if (unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF) {
            bytes.push_back(static_cast<char>(unit - kEscapeBase));
        } else if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            AppendUtf8(bytes, 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else {
            // A lone surrogate that no escape made has no bytes of its own: as U+FFFD.
            AppendUtf8(bytes, IsHighSurrogate(unit) || IsLowSurrogate(unit) ? 0xFFFD : unit);
        }
    }
    return bytes;
}

}  // namespace velmora
