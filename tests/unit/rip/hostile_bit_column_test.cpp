#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "base/file_layer.h"
#include "base/pixel_canvas.h"
#include "bitcolumns/bit_column_data.h"
#include "picture_assertion.h"
#include "rip_file_builder.h"

namespace velmora {
namespace {

using test::TempDir;

using test::SamePicture;

// The background above `stripTop` and the strip from there down.
PixelCanvas BackgroundAndStrip(int32_t width, int32_t height, int64_t stripTop) {
    PixelCanvas picture(width, height);
    const auto top = static_cast<int32_t>(std::min<int64_t>(stripTop, height));
    picture.FillSolidRect(0, 0, width, top, kBitColumnBackground);
    picture.FillSolidRect(0, top, width, height, kBitColumnStrip);
    return picture;
}

// Files too short for a single column: the picture has no column at all, and nothing of the
// (empty) data is addressed, which the sanitizer build checks.
struct ShortFileCase {
    int64_t fileLength;
    int32_t rowBytes;
    int32_t offsetBytes;
    int32_t clientWidth;
    int32_t clientHeight;
};

void PrintTo(const ShortFileCase& c, std::ostream* out) {
    *out << c.fileLength << " bytes, rows of " << c.rowBytes << ", offset " << c.offsetBytes
         << ", client " << c.clientWidth << "x" << c.clientHeight;
}

class ShortBitColumnFile : public testing::TestWithParam<ShortFileCase> {};

TEST_P(ShortBitColumnFile, ShowsBackgroundAndStripOnly) {
    const ShortFileCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.File("short.bin");
    test::WriteWholeFile(path, std::vector<uint8_t>(static_cast<size_t>(c.fileLength), 0xFF));

    BitColumnData data;
    ASSERT_EQ(LoadBitColumnData(DefaultFileSystem(), path, c.rowBytes, c.offsetBytes, data),
              BitColumnRefusal::kNone);
    EXPECT_LE(data.m_rowCount, 0);
    PixelCanvas canvas(c.clientWidth, c.clientHeight);
    DrawBitColumns(data, canvas);
    const int64_t imageBottom = 8 * static_cast<int64_t>(c.rowBytes);
    EXPECT_TRUE(SamePicture(canvas, BackgroundAndStrip(c.clientWidth, c.clientHeight, imageBottom),
                            "window"));
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, ShortBitColumnFile,
    testing::Values(ShortFileCase{0, 16, 12, 20, 200}, ShortFileCase{10, 16, 0, 20, 200},
                    ShortFileCase{31, 16, 16, 20, 200}, ShortFileCase{5, 1000, 0, 10, 300}),
    [](const auto& info) { return "Bytes" + std::to_string(info.param.fileLength); });

// Special files chosen as the bit-column file: refused as files that cannot be read, at once,
// and the window stays empty.
TEST(SpecialBitColumnFile, DirectoryFifoAndDeviceAreRefusedWithoutBlocking) {
    TempDir dir;
    const std::string fifo = dir.File("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {dir.Path(), fifo, std::string("/dev/zero")}) {
        SCOPED_TRACE(path);
        BitColumnData data;
        EXPECT_EQ(LoadBitColumnData(DefaultFileSystem(), path, 16, 12, data),
                  BitColumnRefusal::kCannotOpen);
        EXPECT_FALSE(data.m_data.has_value());
        PixelCanvas canvas(8, 8);
        DrawBitColumns(data, canvas);
        EXPECT_TRUE(SamePicture(canvas, BackgroundAndStrip(8, 8, 8), "empty window"));
    }
}

}  // namespace
}  // namespace velmora
