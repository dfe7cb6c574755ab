/*
 * Converts dot and line positions to millimetres by way of pixels and inches.
 */
#include "literal_millimetres.h"

namespace velmora::test {

std::optional<double> LiteralAcrossMillimetres(double dots, int32_t xdpi, int32_t bytesPerLine,
                                               int32_t width) {
    if (xdpi <= 0)
        return std::nullopt;
    // Widened before the multiplication, which could overflow 32 bits. With 10 bytes, Width 30 and
    // 300 dpi, 60 dots are 30 pixels, or 2.54 mm.
    int64_t bitsPerPixel = width != 0 ? int64_t{bytesPerLine} * 8 / width : 1;
    if (bitsPerPixel < 1)
        bitsPerPixel = 1;
    const double pixels = dots / static_cast<double>(bitsPerPixel);
    const double inches = pixels / xdpi;
    return inches * 25.4;
}

std::optional<double> LiteralDownMillimetres(double lines, int32_t ydpi) {
    if (ydpi <= 0)
        return std::nullopt;
    return lines / ydpi * 25.4;
}

}  // namespace velmora::test
