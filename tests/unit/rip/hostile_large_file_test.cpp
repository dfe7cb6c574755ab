/*
 * Writes multi-gigabyte files that hold real bytes only where the tests look, then checks pictures
 * and peak heap use. The RIP test opens a document, draws four views and compares them with
 * reference pictures made from the same path. The bit column test loads the file's start and works
 * out the expected picture pixel by pixel. The heap peak is reset just before the measured call
 * and read just after it, so the reference picture and the canvas don't count.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/file_layer.h"
#include "base/pixel_canvas.h"
#include "bitcolumns/bit_column_data.h"
#include "fake_user_interaction.h"
#include "heap_meter.h"
#include "literal_reference.h"
#include "picture_assertion.h"
#include "rip/rip_header.h"
#include "rip/velmora_doc.h"
#include "rip_file_builder.h"
#include "sparse_file.h"
#include "view/compose.h"

// Sparse files far beyond 4 GiB: records past every 32-bit offset are read where they are,
// and neither viewer allocates anything sized by the file.

namespace velmora {
namespace {

using test::FakeUserInteraction;
using test::PatternByte;
using test::PatternBytes;
using test::SamePicture;
using test::TempDir;
using test::WriteSparseFile;

constexpr int64_t kHeapBound = 4 << 20;

TEST(LargeSparseRipFile, LinesBeyondFourGibDrawAsTheLiteralReferenceDrawsThem) {
    // 12 channels of 1920 dots and 2,982,616 lines: 8 GiB; line 1,600,000 starts 4.6 GB in.
    constexpr int32_t kColors = 12;
    constexpr int32_t kBytesPerLine = 240;
    constexpr int32_t kHeight = 2982616;
    constexpr int32_t kFarLine = 1600000;
    // The 64-bit type carries into the offset products below: 1,600,000 * 2880 is 4,608,000,000,
    // which does not fit in 32 bits.
    constexpr int64_t kLineBytes = int64_t{kColors} * kBytesPerLine;
    const RipHeader header = test::PlainHeader(kColors, kBytesPerLine, kHeight);
    TempDir dir;
    const std::string path = dir.File("large.rip");
    const int64_t firstWritten = RIP_HEADER_SIZE + (kFarLine - 40) * kLineBytes;
    ASSERT_TRUE(WriteSparseFile(path, RIP_HEADER_SIZE + kHeight * kLineBytes,
                                {{0, test::HeaderBytes(header)},
                                 {firstWritten, PatternBytes(firstWritten, 120 * kLineBytes)}}));

    FakeUserInteraction ui;
    CVELMORADoc doc(ui);
    ASSERT_TRUE(doc.OpenRipFile(path));
    struct Draw {
        ViewState view;
        int32_t width, height;
    };
    // The first three draws stay inside the patterned lines: at zoom 1/8, 12 rows span 96 lines,
    // 1,599,970 to 1,600,065. The last starts two lines before the end, so only 2 of its 8 rows
    // have lines to show.
    const Draw draws[] = {
        {{16, kFarLine, 1.0f}, 64, 24},
        {{0, kFarLine - 30, 1.0f / 8}, 40, 12},
        {{1900, kFarLine + 3, 4.0f}, 48, 32},
        {{0, kHeight - 2, 1.0f}, 32, 8},
    };
    for (const Draw& draw : draws) {
        SCOPED_TRACE("origin " + std::to_string(draw.view.m_originX) + ", " +
                     std::to_string(draw.view.m_originY) + ", zoom " +
                     std::to_string(draw.view.m_zoom));
        PixelCanvas canvas(draw.width, draw.height);
        const int64_t heapBefore = test::HeapBytesInUse();
        test::ResetHeapPeak();
        ComposeChannelView(doc, draw.view, canvas);
        EXPECT_LE(test::HeapPeakBytes() - heapBefore, kHeapBound);
        EXPECT_TRUE(SamePicture(
            canvas, test::ReferenceCompose(path, {}, draw.view, draw.width, draw.height), "draw"));
    }
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(ui.messagesAfterPaint.empty());
}

TEST(LargeSparseBitColumnFile, ShowsTheFirstColumnsWithoutCopyingTheFile) {
    constexpr int64_t kLength = 5ll << 30;
    TempDir dir;
    const std::string path = dir.File("large.bin");
    // The 64 KiB written must cover 12 + 16 * kMaxBitColumns bytes, since the expected picture
    // takes pattern bytes for every column.
    ASSERT_TRUE(WriteSparseFile(path, kLength, {{0, PatternBytes(0, 1 << 16)}}));

    BitColumnData data;
    const int64_t heapBefore = test::HeapBytesInUse();
    test::ResetHeapPeak();
    ASSERT_EQ(LoadBitColumnData(DefaultFileSystem(), path, 16, 12, data), BitColumnRefusal::kNone);
    EXPECT_LE(test::HeapPeakBytes() - heapBefore, kHeapBound);
    EXPECT_EQ(data.m_dataLength, kLength);
    // The length would give over 335 million columns of 16 bytes; the count stops at the limit.
    EXPECT_EQ(data.m_rowCount, kMaxBitColumns);

    PixelCanvas canvas(kMaxBitColumns + 10, 8 * 16 + 4);
    DrawBitColumns(data, canvas);
    PixelCanvas expected(canvas.Width(), canvas.Height());
    expected.FillSolidRect(0, 0, canvas.Width(), canvas.Height(), kBitColumnBackground);
    expected.FillSolidRect(0, 8 * 16, canvas.Width(), canvas.Height(), kBitColumnStrip);
    for (int32_t x = 0; x < kMaxBitColumns; ++x) {
        for (int32_t y = 0; y < 8 * 16; ++y) {
            // Column x starts at byte 12 + 16 * x, top bit first: y = 9 is byte 1 of the column,
            // mask 0x40.
            const bool set = PatternByte(12 + int64_t{x} * 16 + y / 8) & (0x80 >> (y % 8));
            expected.SetPixel(x, y, set ? kBitColumnSetBit : kBitColumnClearBit);
        }
    }
    EXPECT_TRUE(SamePicture(canvas, expected, "first columns"));
}

}  // namespace
}  // namespace velmora
