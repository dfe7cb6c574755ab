#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "rip_file_builder.h"

namespace velmora::test {

// One ink's picture as the tests think of it: a value per pixel, row by row; 0 or 1 (ink)
// for dots, the drop level for levels.
struct SeparationPixels {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> values;

    uint8_t At(int32_t x, int32_t y) const { return values[static_cast<size_t>(y) * width + x]; }
};

// Values drawn evenly from 0 to maxValue by a generator seeded with `seed`.
SeparationPixels RandomSeparation(int32_t width, int32_t height, uint32_t seed, int maxValue);

// Netpbm files written byte by byte from their definition. setPadding fills the unused bits
// of each PBM row with ones, which a reader must ignore.
void WritePbm(const std::string& path, const SeparationPixels& pixels, bool setPadding = false);
void WritePgm(const std::string& path, const SeparationPixels& pixels, int maxval);

// A TIFF written with libtiff's own scanline writer: 1-bit (ink = black, so 1 under
// min-is-white and 0 under min-is-black) or 8-bit (the value as the sample).
struct TiffWriteOptions {
    int bits = 1;
    int photometric = 0;  // PHOTOMETRIC_MINISWHITE
    int compression = 1;  // COMPRESSION_NONE
    std::optional<float> xResolution;
    std::optional<float> yResolution;
    int resolutionUnit = 2;  // RESUNIT_INCH
};
void WriteTiff(const std::string& path, const SeparationPixels& pixels,
               const TiffWriteOptions& options);
// A TIFF of several pages, one directory each, all written alike.
void WriteTiffPages(const std::string& path, const std::vector<SeparationPixels>& pages,
                    const TiffWriteOptions& options);

// What a TIFF holds, read through libtiff's RGBA decoder (a path apart from the one the
// product reads through): 1 where a pixel is dark, for a 1-bit TIFF; the grey sample for
// others (RGBA scales by photometric, so the raw sample is read for 8-bit images).
struct TiffContents {
    SeparationPixels pixels;
    int bits = 0;
    int photometric = -1;
    int compression = -1;
    float xResolution = 0;
    float yResolution = 0;
    std::string pageName;
};
std::optional<TiffContents> ReadTiff(const std::string& path);

// The RIP file the pack must make of these separations, built dot by dot: header as the
// builder makes it with the given resolution and signature, BytesPerLine = ceil(n x Width /
// 8), BitsPerPixel n, every other word 0.
std::vector<uint8_t> ExpectedRip(const std::vector<SeparationPixels>& separations, int bits,
                                 int32_t xdpi, int32_t ydpi, uint32_t signature);

}  // namespace velmora::test
