/*
 * Draws small files through ComposeChannelView and checks single pixels, sets of colours or whole
 * pictures. The fixture writes a file and opens it in its document; each Draw then makes a new
 * canvas, while the document keeps its settings and channel buffers from one draw to the next. The
 * later tests rely on that: they delete the file before a further draw, whose picture can then
 * come only from the buffers in memory. The user interaction object collects the messages raised
 * on the way.
 */
#include "view/compose.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "fake_user_interaction.h"
#include "literal_reference.h"
#include "picture_assertion.h"
#include "res/messages.h"
#include "rip/channel_buffer.h"
#include "rip/velmora_doc.h"
#include "rip_file_builder.h"

namespace velmora {
namespace {

using test::FakeUserInteraction;
using test::RipFileBuilder;
using test::TempDir;

constexpr COLORREF kK = kChannelColors[0];
constexpr COLORREF kC = kChannelColors[1];

class ComposeTest : public ::testing::Test {
  protected:
    // A length of -1 writes the whole file. A failed ASSERT leaves only this helper, not the test
    // that called it.
    void Open(const RipFileBuilder& builder, int64_t length = -1) {
        path = dir.File("file.rip");
        builder.WriteTo(path, length);
        ASSERT_TRUE(doc.OpenRipFile(path));
    }
    PixelCanvas Draw(const ViewState& view, int32_t width, int32_t height) {
        PixelCanvas canvas(width, height);
        ComposeChannelView(doc, view, canvas);
        return canvas;
    }

    TempDir dir;
    std::string path;
    FakeUserInteraction ui;
    CVELMORADoc doc{ui};
};

TEST_F(ComposeTest, LaterChannelPaintsOverEarlierAndHiddenChannelsDrawNothing) {
    RipFileBuilder builder(2, 2, 3);
    builder.SetDot(0, 1, 3);
    builder.SetDot(1, 1, 1);
    builder.SetDot(0, 2, 5);
    Open(builder);
    doc.m_viewOffsetX[1] = 2;  // C's dot 1 lands on K's dot 3; its markers two pixels right

    PixelCanvas both = Draw(ViewState{}, 24, 4);
    EXPECT_EQ(both.GetPixel(3, 1), kC);
    EXPECT_EQ(both.GetPixel(5, 2), kK);
    EXPECT_EQ(both.GetPixel(15, 0), kMarkerGrey);
    EXPECT_EQ(both.GetPixel(17, 0), kMarkerGrey);

    doc.m_channelVisible[1] = 0;
    PixelCanvas kOnly = Draw(ViewState{}, 24, 4);
    EXPECT_EQ(kOnly.GetPixel(3, 1), kK);
    EXPECT_EQ(kOnly.GetPixel(17, 0), kWhite);

    doc.m_channelVisible[0] = 0;
    PixelCanvas none = Draw(ViewState{}, 24, 4);
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < 24; ++x)
            EXPECT_EQ(none.GetPixel(x, y), kWhite);
    }
}

TEST_F(ComposeTest, FourChannelFileDrawsOnlyItsFourColours) {
    RipFileBuilder builder(4, 8, 20);
    builder.FillRandom(9, 0.3);
    Open(builder);
    // The steps of 3 keep the channels from covering one another fully; the last of the file's
    // four ends at x = 9 + 63 = 72, inside the canvas.
    for (int c = 0; c < MAX_CHANNELS; ++c)
        doc.m_viewOffsetX[c] = 3 * c;
    const PixelCanvas canvas = Draw(ViewState{}, 100, 20);
    std::set<COLORREF> colours;
    for (int32_t y = 0; y < 20; ++y) {
        for (int32_t x = 0; x < 100; ++x)
            colours.insert(canvas.GetPixel(x, y));
    }
    EXPECT_EQ(colours,
              (std::set<COLORREF>{kWhite, kMarkerGrey, kChannelColors[0], kChannelColors[1],
                                  kChannelColors[2], kChannelColors[3]}));
    for (int c = 4; c < MAX_CHANNELS; ++c)
        EXPECT_EQ(doc.m_channelData[c], nullptr);
}

TEST_F(ComposeTest, ZoomTwoSpreadsDotsOverEvenPixels) {
    RipFileBuilder builder(1, 2, 4);
    builder.FillRandom(4, 0.5);
    Open(builder);
    const PixelCanvas canvas = Draw(ViewState{0, 0, 2.0f}, 40, 10);
    for (int32_t y = 0; y < 10; ++y) {
        for (int32_t x = 0; x < 40; ++x) {
            COLORREF expected = kWhite;
            // Dot d of row r lands on pixel (2d, 2r), and the pixels between stay white; the file
            // ends at dot 15 and row 3.
            if (x % 2 == 0 && y % 2 == 0 && x / 2 < 16 && y / 2 < 4) {
                // For x = 22 this is dot 11: byte 1, mask 0x80 >> 3 = 0x10.
                const bool set = builder.GetByte(0, y / 2, x / 16) & (0x80 >> (x / 2 % 8));
                expected = x / 2 == 15 ? kMarkerGrey : set ? kK : kWhite;
            }
            ASSERT_EQ(canvas.GetPixel(x, y), expected) << x << "," << y;
        }
    }
}

// The header promises 5 rows of 32 dots, but the file ends after its 48 header bytes. The rows
// count as blank, and the marker still stands on dot 31 of each.
TEST_F(ComposeTest, HeaderOnlyFileShowsNoInk) {
    Open(RipFileBuilder(3, 4, 5), 48);
    const PixelCanvas canvas = Draw(ViewState{}, 40, 8);
    for (int32_t y = 0; y < 8; ++y) {
        for (int32_t x = 0; x < 40; ++x) {
            ASSERT_EQ(canvas.GetPixel(x, y), x == 31 && y < 5 ? kMarkerGrey : kWhite)
                << x << "," << y;
        }
    }
}

// After ERROR#1 the fresh buffers are the new file's, without ink; when the next draw cannot
// read the file, they show only their row-end markers.
TEST_F(ComposeTest, BuffersOfAnError1OpenDrawMarkersWhenTheFileIsGone) {
    RipFileBuilder first(1, 4, 10);
    first.FillRandom(1);
    Open(first);
    Draw(ViewState{}, 16, 6);  // the region: 2 bytes x 6 rows
    // With this value in the old region, the next open reports kMsgError1 yet still returns true.
    doc.m_regionLeft[0] = -8;
    RipFileBuilder second(2, 4, 10);
    second.FillRandom(2);
    const std::string secondPath = dir.File("second.rip");
    second.WriteTo(secondPath);
    ASSERT_TRUE(doc.OpenRipFile(secondPath));
    ASSERT_EQ(ui.messages.back(), kMsgError1);
    std::filesystem::remove(secondPath);

    const PixelCanvas canvas = Draw(ViewState{}, 16, 6);
    EXPECT_EQ(ui.messagesAfterPaint, std::vector<std::string>{kMsgOpenRipFailed});
    for (int32_t y = 0; y < 6; ++y) {
        for (int32_t x = 0; x < 16; ++x) {
            // The marker is on the last dot of the loaded region of 2 bytes, x = 15, not on dot 31
            // of the file's row.
            ASSERT_EQ(canvas.GetPixel(x, y), x == 15 ? kMarkerGrey : kWhite) << x << "," << y;
        }
    }
}

// Bytes loaded at zoom 1 stay when the file goes away; a draw at another zoom plots them at
// that zoom, over several bands of lines, as the literal plotter would.
TEST_F(ComposeTest, KeptBytesAreDrawnAtTheNewZoomWhenTheFileIsGone) {
    RipFileBuilder builder(3, 6, 120);
    builder.FillRandom(8, 0.4);
    Open(builder);
    for (int c = 0; c < 3; ++c) {
        doc.m_viewOffsetX[c] = 5 * c - 4;
        doc.m_viewOffsetY[c] = 7 * c - 9;
    }
    Draw(ViewState{}, 48, 100);
    std::vector<std::vector<uint8_t>> kept;
    // Copied before the file goes and before the next draw, so that the expected picture rests on
    // the bytes of the zoom 1 load.
    for (int c = 0; c < 3; ++c) {
        const uint8_t* bytes = doc.m_channelData[c]->Bytes();
        kept.emplace_back(bytes, bytes + 6 * 100);
    }
    std::filesystem::remove(path);

    // At zoom 0.5 the window covers 96x200 dots, but the buffers still hold 48x100, and these are
    // what is plotted.
    const PixelCanvas canvas = Draw(ViewState{0, 0, 0.5f}, 48, 100);
    PixelCanvas expected(48, 100);
    // Same order as the draw, because later channels paint over earlier ones.
    for (int c = 0; c < 3; ++c) {
        test::ReferencePlotChannel(doc.m_viewOffsetX[c], doc.m_viewOffsetY[c], kept[c].data(), 6,
                                   100, 0.5f, &expected, kChannelColors[c]);
    }
    EXPECT_TRUE(test::SamePicture(canvas, expected, "kept bytes at zoom 0.5"));
}

// Below zoom 1 the buffers hold the reduced picture of the zoom they were loaded at: when the
// file goes away, a draw at another zoom shows that last picture.
TEST_F(ComposeTest, ReducedBuffersKeepTheirPictureWhenTheFileIsGone) {
    RipFileBuilder builder(2, 16, 200);
    builder.FillRandom(12, 0.1);
    Open(builder);
    const PixelCanvas before = Draw(ViewState{0, 0, 0.5f}, 80, 60);
    std::filesystem::remove(path);
    // A fresh load would reduce the 128-dot rows to 32 pixels; the kept picture shows them 64
    // pixels wide.
    const PixelCanvas after = Draw(ViewState{0, 0, 0.25f}, 80, 60);
    EXPECT_EQ(ui.messagesAfterPaint, std::vector<std::string>{kMsgOpenRipFailed});
    EXPECT_TRUE(test::SamePicture(after, before, "kept reduced picture"));
}

}  // namespace
}  // namespace velmora
