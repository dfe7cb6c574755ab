/*
 * Encodes a picture as a PNG in memory and writes it in one go. The dots are laid out as rows,
 * zlib packs them into a single IDAT chunk, and each chunk is framed by its length and CRC. The
 * file is opened only after packing has succeeded, so an empty picture or a zlib error leaves an
 * existing file untouched.
 */
#include "png_file.h"

#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <vector>

namespace velmora::test {
namespace {

// PNG numbers go high byte first: 300 becomes 00 00 01 2C.
void AppendBigEndian(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

// The fifth character of `type` is the terminating zero, which is not written.
void AppendChunk(std::vector<uint8_t>& out, const char (&type)[5],
                 const std::vector<uint8_t>& data) {
    AppendBigEndian(out, static_cast<uint32_t>(data.size()));
    const size_t typeStart = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    // The CRC covers the type and the data, not the length.
    const uLong crc = crc32(0, out.data() + typeStart, static_cast<uInt>(out.size() - typeStart));
    AppendBigEndian(out, static_cast<uint32_t>(crc));
}

}  // namespace

bool WritePng(const std::string& path, const PixelCanvas& picture) {
    const int32_t width = picture.Width();
    const int32_t height = picture.Height();
    if (width <= 0 || height <= 0)
        return false;

    // Each row: filter type 0 (none), then R, G, B per dot.
    std::vector<uint8_t> raw;
    raw.reserve(static_cast<size_t>(height) * (1 + 3 * static_cast<size_t>(width)));
    for (int32_t y = 0; y < height; ++y) {
        raw.push_back(0);
        for (int32_t x = 0; x < width; ++x) {
            const COLORREF colour = picture.GetPixel(x, y);
            raw.push_back(static_cast<uint8_t>(colour));
            raw.push_back(static_cast<uint8_t>(colour >> 8));
            raw.push_back(static_cast<uint8_t>(colour >> 16));
        }
    }
    // compressBound is the worst case, so the buffer suffices. compress2 then stores the real size
    // in packedSize, and the unused tail is cut off.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()),
                  Z_BEST_SPEED) != Z_OK)
        return false;
    packed.resize(packedSize);

    std::vector<uint8_t> header;
    AppendBigEndian(header, static_cast<uint32_t>(width));
    AppendBigEndian(header, static_cast<uint32_t>(height));
    // Bit depth 8, colour type 2 (RGB), deflate, adaptive filtering, no interlace.
    header.insert(header.end(), {8, 2, 0, 0, 0});

    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    AppendChunk(file, "IHDR", header);
    AppendChunk(file, "IDAT", packed);
    AppendChunk(file, "IEND", {});

    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()),
              static_cast<std::streamsize>(file.size()));
    // Closing flushes the buffer, so a full disk shows in the stream's state before it is
    // returned.
    out.close();
    return static_cast<bool>(out);
}

}  // namespace velmora::test
