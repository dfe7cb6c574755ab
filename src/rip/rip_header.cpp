/*
 * Converts the file header between bytes and fields, derives bits per pixel and dots per line from
 * it, and decides whether a file is accepted. CheckRipHeader ties this together: it tests the
 * length, decodes, puts the derived values into a second copy and runs IsHeaderAccepted on that
 * copy, while `asRead` keeps the stored words. The remaining functions turn dots into physical
 * lengths and give channel slots their names.
 */
#include "rip/rip_header.h"

#include <algorithm>
#include <climits>
#include <iterator>

#include "res/messages.h"

namespace velmora {
namespace {

// Building the value by shifts makes the result independent of the host's byte order. Bytes at or
// past `count` are not touched: with count 6, the word at offset 4 gets its two low bytes and
// zeros above.
uint32_t ReadWord(const uint8_t* bytes, int32_t count, int32_t offset) {
    uint32_t value = 0;
    for (int32_t i = 0; i < 4; ++i) {
        if (offset + i < count)
            value |= static_cast<uint32_t>(bytes[offset + i]) << (8 * i);
    }
    return value;
}

void WriteWord(uint8_t* out, int32_t offset, uint32_t value) {
    for (int32_t i = 0; i < 4; ++i)
        out[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

RipHeader RipHeader::FromBytes(const uint8_t* bytes, int32_t count) {
    auto word = [&](int32_t offset) { return ReadWord(bytes, count, offset); };
    auto sword = [&](int32_t offset) { return static_cast<int32_t>(word(offset)); };
    RipHeader h;
    h.Signature = word(0);
    h.XDPI = sword(4);
    h.YDPI = sword(8);
    h.BytesPerLine = sword(12);
    h.Height = sword(16);
    h.Width = sword(20);
    h.Reserved24 = sword(24);
    h.Colors = sword(28);
    h.BitsPerPixel = sword(32);
    h.Reserved36[0] = sword(36);
    h.Reserved36[1] = sword(40);
    h.Reserved36[2] = sword(44);
    return h;
}

void RipHeader::ToBytes(uint8_t out[RIP_HEADER_SIZE]) const {
    const uint32_t words[12] = {Signature,
                                static_cast<uint32_t>(XDPI),
                                static_cast<uint32_t>(YDPI),
                                static_cast<uint32_t>(BytesPerLine),
                                static_cast<uint32_t>(Height),
                                static_cast<uint32_t>(Width),
                                static_cast<uint32_t>(Reserved24),
                                static_cast<uint32_t>(Colors),
                                static_cast<uint32_t>(BitsPerPixel),
                                static_cast<uint32_t>(Reserved36[0]),
                                static_cast<uint32_t>(Reserved36[1]),
                                static_cast<uint32_t>(Reserved36[2])};
    for (int32_t i = 0; i < 12; ++i)
        WriteWord(out, 4 * i, words[i]);
}

std::optional<int32_t> DeriveBitsPerPixel(int32_t bytesPerLine, int32_t width) {
    const int32_t bits = WrapMul(bytesPerLine, 8);
    // Besides a zero divisor, -2^31 / -1 must be kept out, as its quotient does not fit in 32 bits
    // and the division is undefined.
    if (width == 0 || (width == -1 && bits == INT32_MIN))
        return std::nullopt;
    return bits / width;
}

// Usually not the full bits of a line, since the quotient is truncated first: 100 bytes and Width
// 300 give 800 / 300 = 2 bits per pixel, hence 600 dots.
std::optional<int32_t> DeriveDotsPerLine(int32_t bytesPerLine, int32_t width) {
    const auto bitsPerPixel = DeriveBitsPerPixel(bytesPerLine, width);
    if (!bitsPerPixel)
        return std::nullopt;
    return WrapMul(*bitsPerPixel, width);
}

double DotsPerInch(int32_t dpi, int32_t bitsPerPixel) {
    return dpi > 0 ? static_cast<double>(dpi) * std::max(bitsPerPixel, 1) : 0.0;
}

std::optional<double> DotsToMillimetres(double dots, int32_t dpi, int32_t bitsPerPixel) {
    if (dpi <= 0)
        return std::nullopt;
    // The test above keeps the divisor from being 0. At 720 dpi and 2 bits per pixel there are
    // 1440 dots per inch, so 1440 dots span 25.4 mm.
    return dots / DotsPerInch(dpi, bitsPerPixel) * 25.4;
}

bool IsHeaderAccepted(const RipHeader& h) {
    return h.Colors >= 1 && h.Colors <= MAX_CHANNELS && h.Width >= 0 && h.BytesPerLine >= 0 &&
           h.Height >= 0;
}

const char* ChannelName(int32_t slot) {
    static constexpr const char* kNames[] = {"K", "C", "M", "Y", "LC", "LM", "R1", "R2"};
    // Slots without a name yield an empty string, not null, which lets ChannelLabel dereference
    // the result.
    return slot >= 0 && slot < static_cast<int32_t>(std::size(kNames)) ? kNames[slot] : "";
}

std::string ChannelLabel(int32_t slot) {
    if (slot < 0 || slot >= MAX_CHANNELS)
        return {};
    const char* name = ChannelName(slot);
    return *name != '\0' ? std::string(name) : std::to_string(slot + 1);
}

HeaderCheck CheckRipHeader(const uint8_t* bytes, int64_t count) {
    HeaderCheck check;
    // `count` is signed, so a negative read result passed straight in is refused here too, before
    // `bytes` is looked at.
    if (count < RIP_HEADER_SIZE) {
        check.refusal = kMsgRipHeadError;
        return check;
    }
    check.asRead = RipHeader::FromBytes(bytes);
    check.withDots = check.asRead;
    const auto dots = DeriveDotsPerLine(check.asRead.BytesPerLine, check.asRead.Width);
    if (dots) {
        check.withDots.Width = *dots;
        // Dereferencing is valid because `dots` has a value only when this same quotient has one.
        check.withDots.BitsPerPixel =
            *DeriveBitsPerPixel(check.asRead.BytesPerLine, check.asRead.Width);
    }
    // The check must follow the replacement of Width, because the wrapped product can turn
    // negative: 300000000 bytes per line with Width 1 derives -1894967296 dots and is refused.
    if (!dots || !IsHeaderAccepted(check.withDots))
        check.refusal = kMsgRipHeadNotSupport;
    return check;
}

}  // namespace velmora
