/*
 * Holds one picture in several forms so that they can be compared: a grid of one byte per pixel is
 * drawn at random, written as PBM, PGM or TIFF, read back from TIFF, or turned into the RIP bytes
 * expected for it. SeparationPixels links them all, and the one-bit writers treat a nonzero value
 * as ink. The TIFF writers throw when libtiff reports an error, while ReadTiff returns an empty
 * optional.
 */
#include "separation_files.h"

#include <tiffio.h>

#include <fstream>
#include <random>
#include <stdexcept>

namespace velmora::test {

SeparationPixels RandomSeparation(int32_t width, int32_t height, uint32_t seed, int maxValue) {
    SeparationPixels pixels{width, height, {}};
    std::mt19937 random(seed);
    // maxValue has to stay within 0 to 255, as each drawn value is stored in a byte.
    std::uniform_int_distribution<int> value(0, maxValue);
    pixels.values.resize(static_cast<size_t>(width) * height);
    for (auto& v : pixels.values)
        v = static_cast<uint8_t>(value(random));
    return pixels;
}

void WritePbm(const std::string& path, const SeparationPixels& pixels, bool setPadding) {
    std::ofstream out(path, std::ios::binary);
    out << "P4\n# made by a test\n" << pixels.width << " " << pixels.height << "\n";
    const int32_t rowBytes = (pixels.width + 7) / 8;
    for (int32_t y = 0; y < pixels.height; ++y) {
        for (int32_t b = 0; b < rowBytes; ++b) {
            uint8_t byte = 0;
            for (int32_t bit = 0; bit < 8; ++bit) {
                const int32_t x = b * 8 + bit;
                // A width of 10 takes 2 bytes, and x runs to 15 in the second. From x = 10 on At
                // would leave the row, so those six bits come from setPadding instead (0x3F when
                // it is set).
                const bool on = x < pixels.width ? pixels.At(x, y) != 0 : setPadding;
                if (on)
                    byte |= static_cast<uint8_t>(0x80 >> bit);
            }
            out.put(static_cast<char>(byte));
        }
    }
}

void WritePgm(const std::string& path, const SeparationPixels& pixels, int maxval) {
    std::ofstream out(path, std::ios::binary);
    out << "P5 " << pixels.width << "\n" << pixels.height << " " << maxval << "\n";
    // The samples go out as one byte each, which PGM defines for a maxval below 256.
    out.write(reinterpret_cast<const char*>(pixels.values.data()),
              static_cast<std::streamsize>(pixels.values.size()));
}

void WriteTiffPages(const std::string& path, const std::vector<SeparationPixels>& pages,
                    const TiffWriteOptions& options) {
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (!tiff)
        throw std::runtime_error("cannot write " + path);
    for (const SeparationPixels& pixels : pages) {
        // libtiff starts a fresh directory after each TIFFWriteDirectory, so the tags are set
        // again for each page. The casts matter because TIFFSetField is variadic and reads a
        // 32-bit value here.
        TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(pixels.width));
        TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(pixels.height));
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, options.bits);
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, options.photometric);
        TIFFSetField(tiff, TIFFTAG_COMPRESSION, options.compression);
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 3);
        if (options.xResolution && options.yResolution) {
            TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, options.resolutionUnit);
            TIFFSetField(tiff, TIFFTAG_XRESOLUTION, *options.xResolution);
            TIFFSetField(tiff, TIFFTAG_YRESOLUTION, *options.yResolution);
        }
        // The size follows from width, depth and samples per pixel, so those tags must be set
        // first: 10 pixels need 2 bytes at one bit and 10 at eight.
        std::vector<uint8_t> row(static_cast<size_t>(TIFFScanlineSize(tiff)));
        for (int32_t y = 0; y < pixels.height; ++y) {
            // The one-bit packing below only sets bits, so the previous line's must be cleared
            // first.
            std::fill(row.begin(), row.end(), uint8_t{0});
            for (int32_t x = 0; x < pixels.width; ++x) {
                if (options.bits == 8) {
                    row[x] = pixels.At(x, y);
                    continue;
                }
                const bool ink = pixels.At(x, y) != 0;
                // Under min-is-white a 1 is white's opposite, so ink gives 1; otherwise ink gives
                // 0 and blank pixels give 1.
                const bool one = options.photometric == PHOTOMETRIC_MINISWHITE ? ink : !ink;
                if (one)
                    row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
            }
            if (TIFFWriteScanline(tiff, row.data(), static_cast<uint32_t>(y), 0) != 1)
                throw std::runtime_error("cannot write a line of " + path);
        }
        if (TIFFWriteDirectory(tiff) != 1)
            throw std::runtime_error("cannot write a page of " + path);
    }
    TIFFClose(tiff);
}

void WriteTiff(const std::string& path, const SeparationPixels& pixels,
               const TiffWriteOptions& options) {
    WriteTiffPages(path, {pixels}, options);
}

std::optional<TiffContents> ReadTiff(const std::string& path) {
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    if (!tiff)
        return std::nullopt;
    TiffContents contents;
    // TIFFGetField writes through these pointers by the tag's own type, so the variables must
    // match it: 32 bits for the sizes, 16 for the others.
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t bits = 0;
    uint16_t photometric = 0;
    uint16_t compression = 0;
    char* pageName = nullptr;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetField(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
    TIFFGetField(tiff, TIFFTAG_COMPRESSION, &compression);
    TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &contents.xResolution);
    TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &contents.yResolution);
    // The text belongs to libtiff, so it is copied before TIFFClose.
    if (TIFFGetField(tiff, TIFFTAG_PAGENAME, &pageName) == 1 && pageName)
        contents.pageName = pageName;
    contents.bits = bits;
    contents.photometric = photometric;
    contents.compression = compression;
    contents.pixels = {static_cast<int32_t>(width), static_cast<int32_t>(height), {}};
    contents.pixels.values.resize(static_cast<size_t>(width) * height);
    // The RGBA decoder applies the photometric, so ink comes out dark under either setting; the
    // top-left orientation puts the first line first, as in SeparationPixels.
    if (bits == 1) {
        std::vector<uint32_t> rgba(static_cast<size_t>(width) * height);
        if (TIFFReadRGBAImageOriented(tiff, width, height, rgba.data(), ORIENTATION_TOPLEFT, 0) !=
            1) {
            TIFFClose(tiff);
            return std::nullopt;
        }
        for (size_t i = 0; i < rgba.size(); ++i)
            contents.pixels.values[i] = TIFFGetR(rgba[i]) < 128 ? 1 : 0;
    } else {
        // Each line lands straight in the grid, which needs lines of exactly `width` bytes: one
        // 8-bit sample per pixel.
        for (uint32_t y = 0; y < height; ++y) {
            if (TIFFReadScanline(tiff, contents.pixels.values.data() + size_t{y} * width, y, 0) !=
                1) {
                TIFFClose(tiff);
                return std::nullopt;
            }
        }
    }
    TIFFClose(tiff);
    return contents;
}

std::vector<uint8_t> ExpectedRip(const std::vector<SeparationPixels>& separations, int bits,
                                 int32_t xdpi, int32_t ydpi, uint32_t signature) {
    // The first separation sets the size, so there must be at least one and the others must share
    // its size.
    const int32_t width = separations.front().width;
    const int32_t height = separations.front().height;
    // Rounds up: 10 pixels of 2 bits are 20 bits and take 3 bytes.
    const int32_t bytesPerLine = (width * bits + 7) / 8;
    RipFileBuilder builder(static_cast<int32_t>(separations.size()), bytesPerLine, height);
    RipHeader& header = builder.Header();
    header.Signature = signature;
    header.XDPI = xdpi;
    header.YDPI = ydpi;
    // Replaces the builder's default of BytesPerLine x 8, which in that example would be 24
    // instead of 10.
    header.Width = width;
    header.BitsPerPixel = bits;
    for (size_t c = 0; c < separations.size(); ++c) {
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                const int value = separations[c].At(x, y);
                // Bit b of the level, most significant first, is dot x * bits + b.
                for (int b = 0; b < bits; ++b) {
                    // With 2 bits, level 2 at x = 5 sets dot 10 and leaves dot 11 clear; bits of
                    // the level beyond `bits` are ignored.
                    if (value & (1 << (bits - 1 - b)))
                        builder.SetDot(static_cast<int32_t>(c), y, x * bits + b);
                }
            }
        }
    }
    return builder.Bytes();
}

}  // namespace velmora::test
