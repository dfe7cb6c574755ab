#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace velmora {

inline constexpr int32_t RIP_HEADER_SIZE = 48;
inline constexpr int32_t MAX_CHANNELS = 12;

// The name slot 0 to 7 carries in the user interface (K, C, M, Y, LC, LM, R1, R2); empty for
// slots 8 to 11 and anything outside 0 to 11.
const char* ChannelName(int32_t slot);
// What a slot is called where every slot needs a word: its name, or for slots 8 to 11 its
// number counted from 1 ("9" to "12"); empty outside 0 to 11.
std::string ChannelLabel(int32_t slot);

// The 48-byte file header: twelve little-endian 32-bit words at offset 0. Words 24 and 36 to
// 44 are not interpreted and are carried through untouched.
struct RipHeader {
    uint32_t Signature = 0;
    int32_t XDPI = 0;
    int32_t YDPI = 0;
    int32_t BytesPerLine = 0;
    int32_t Height = 0;
    int32_t Width = 0;  // in the document's copy: DotsPerLine
    int32_t Reserved24 = 0;
    int32_t Colors = 0;
    int32_t BitsPerPixel = 0;
    int32_t Reserved36[3] = {0, 0, 0};

    // Missing bytes (count below 48) read as zero.
    static RipHeader FromBytes(const uint8_t* bytes, int32_t count = RIP_HEADER_SIZE);
    void ToBytes(uint8_t out[RIP_HEADER_SIZE]) const;
};

// 32-bit signed arithmetic that wraps like the machine's, without undefined behaviour.
constexpr int32_t WrapMul(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
constexpr int32_t WrapAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
constexpr int32_t WrapSub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// (BytesPerLine x 8) / Width, wrapping product, quotient truncated toward zero. Empty for the
// two headers where the quotient is undefined: Width 0, and Width -1 with a product of -2^31.
std::optional<int32_t> DeriveBitsPerPixel(int32_t bytesPerLine, int32_t width);

// BitsPerPixel x Width, wrapping; empty where BitsPerPixel is undefined.
std::optional<int32_t> DeriveDotsPerLine(int32_t bytesPerLine, int32_t width);

// The physical size of a dot: XDPI and YDPI count pixels per inch, and a pixel is
// BitsPerPixel dots wide (one dot where BitsPerPixel is below 1) across a line and one line
// high. So across a line pass XDPI and the file's BitsPerPixel, down the page YDPI and 1.
// The dots per inch: `dpi` x that width, 0 where `dpi` is not positive.
double DotsPerInch(int32_t dpi, int32_t bitsPerPixel);
// The millimetres `dots` dots span; empty unless `dpi` is positive.
std::optional<double> DotsToMillimetres(double dots, int32_t dpi, int32_t bitsPerPixel);

// The acceptance checks, on a header whose word 20 already holds DotsPerLine.
bool IsHeaderAccepted(const RipHeader& headerWithDots);

// The RIP open command's checks on the first `count` bytes of a file: fewer than 48 refuse it
// with kMsgRipHeadError, a header whose DotsPerLine is undefined or that fails the acceptance
// checks with kMsgRipHeadNotSupport. `withDots` holds, once derived, DotsPerLine in word 20
// and BitsPerPixel in word 32 in place of the stored value, which nothing reads.
struct HeaderCheck {
    RipHeader asRead;
    RipHeader withDots;
    const char* refusal = nullptr;  // null when the header is accepted
};
HeaderCheck CheckRipHeader(const uint8_t* bytes, int64_t count);

}  // namespace velmora
