#pragma once

#include <cstdint>
#include <optional>

namespace velmora::test {

// Millimetres as the header defines them, written out on their own: XDPI and YDPI count
// pixels per inch; a pixel is BitsPerPixel = BytesPerLine x 8 / Width dots wide and one line
// high (a BitsPerPixel below 1 counting as one dot). Dot x of a line therefore lies
// x / BitsPerPixel pixels, that is x / BitsPerPixel / XDPI inches, from the left edge; line y
// lies y / YDPI inches from the top. `bytesPerLine` and `width` are the file's own words.
// Empty unless the resolution is positive.
std::optional<double> LiteralAcrossMillimetres(double dots, int32_t xdpi, int32_t bytesPerLine,
                                               int32_t width);
std::optional<double> LiteralDownMillimetres(double lines, int32_t ydpi);

}  // namespace velmora::test
