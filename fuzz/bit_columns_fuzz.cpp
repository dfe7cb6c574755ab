#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/file_layer.h"
#include "base/pixel_canvas.h"
#include "bitcolumns/bit_column_data.h"
#include "fuzz_input.h"
#include "rip_file_builder.h"

// The bit-column load and picture at fuzzed entries and client size. Input: Row Bytes and
// Offset Bytes (32-bit words), the client's width and height (16-bit, taken modulo 321), then
// the file's bytes. Every pixel of the picture is checked against the file's bytes.

namespace {

using velmora::fuzz::FuzzInput;

void Require(bool condition) {
    if (!condition)
        std::abort();
}

// What pixel (x, y) must show, from the rules of the window alone.
velmora::COLORREF ExpectedPixel(const std::vector<uint8_t>& file, bool loaded, int64_t rowBytes,
                                int64_t offset, int64_t rowCount, int32_t x, int32_t y) {
    if (!loaded)
        return velmora::kBitColumnBackground;
    if (y >= 8 * rowBytes)
        return velmora::kBitColumnStrip;
    if (x >= rowCount)
        return velmora::kBitColumnBackground;
    const int64_t at = offset + x * rowBytes + y / 8;
    const bool set = at < static_cast<int64_t>(file.size()) && (file[at] & (0x80 >> (y % 8)));
    return set ? velmora::kBitColumnSetBit : velmora::kBitColumnClearBit;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    const int32_t rowBytes = input.I32();
    const int32_t offsetBytes = input.I32();
    const int32_t width = input.U16() % 321;
    const int32_t height = input.U16() % 321;
    const std::vector<uint8_t> file = input.Rest();

    const std::string path = velmora::fuzz::ScratchDir() + "/bitcolumns.bin";
    velmora::test::WriteWholeFile(path, file);

    velmora::BitColumnData columns;
    const velmora::BitColumnRefusal refusal = velmora::LoadBitColumnData(
        velmora::DefaultFileSystem(), path, rowBytes, offsetBytes, columns);
    const bool acceptable = rowBytes >= 1 && offsetBytes >= 0 && offsetBytes <= rowBytes;
    Require((refusal == velmora::BitColumnRefusal::kNone) == acceptable);
    Require(columns.m_data.has_value() == acceptable);
    const int64_t length = static_cast<int64_t>(file.size());
    int64_t rowCount = 0;
    if (acceptable) {
        rowCount = std::min<int64_t>(length / rowBytes - 1, velmora::kMaxBitColumns);
        Require(columns.m_rowCount == rowCount);
        Require(columns.m_dataLength == length);
    }

    velmora::PixelCanvas canvas(width, height);
    velmora::DrawBitColumns(columns, canvas);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            Require(canvas.GetPixel(x, y) ==
                    ExpectedPixel(file, acceptable, rowBytes, offsetBytes, rowCount, x, y));
        }
    }
    return 0;
}
