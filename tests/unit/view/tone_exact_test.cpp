// The tone view's colours to the last step: coverages where rounding and truncating part, and
// solid ink, whose block counts are the largest any counter must hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/parallel.h"
#include "counting_file_system.h"
#include "fake_user_interaction.h"
#include "literal_tone.h"
#include "picture_assertion.h"
#include "rip/velmora_doc.h"
#include "rip_file_builder.h"
#include "view/tone_compose.h"
#include "view/tone_overview.h"

namespace velmora {
namespace {

using test::CountingFileSystem;
using test::FakeUserInteraction;
using test::RipFileBuilder;
using test::SamePicture;
using test::TempDir;

// Per component round(255 x (1 - a x (1 - k / 255))), worked by hand: each of these lands on
// or past a half, where a colour one step too dark or too light shows.
struct ExactColour {
    const char* name;
    int32_t slot;
    int32_t dotsOfFour;  // set dots in the pixel's 2 x 2 block
    COLORREF colour;
};

const ExactColour kExactColours[] = {
    {"KOnAHalf", 0, 2, 0x00808080},          // 127.5 -> 128
    {"KOnThreeQuarters", 0, 3, 0x00404040},  // 63.75 -> 64
    {"KOnAQuarter", 0, 1, 0x00BFBFBF},       // 191.25 -> 191
    {"MOnAHalf", 2, 2, 0x00C680F6},          // M 0xEC, 0x00, 0x8C: 245.5, 127.5, 197.5
    {"LCOnAHalf", 4, 2, 0x00FBE7B6},         // LC 0x6D, 0xCF, 0xF6: 182, 231, 250.5
};

TEST(ToneExactColours, CoveragesOnAndPastAHalfRoundToTheNearest) {
    for (const ExactColour& c : kExactColours) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.File("exact.rip");
        RipFileBuilder builder(5, 2, 4);
        // The dots of the block at dots 2, 3 of lines 2, 3, in reading order.
        const int32_t dots[4][2] = {{2, 2}, {3, 2}, {2, 3}, {3, 3}};
        for (int32_t i = 0; i < c.dotsOfFour; ++i)
            builder.SetDot(c.slot, dots[i][1], dots[i][0]);
        builder.WriteTo(path);
        FakeUserInteraction ui;
        CVELMORADoc doc(ui);
        ASSERT_TRUE(doc.OpenRipFile(path));
        PixelCanvas canvas(8, 2);
        ComposeToneView(doc, {0, 0, 0.5f}, canvas);
        EXPECT_EQ(canvas.GetPixel(1, 1), c.colour) << std::hex << canvas.GetPixel(1, 1);
        EXPECT_EQ(canvas.GetPixel(0, 0), kWhite);
        EXPECT_TRUE(
            SamePicture(canvas, test::ReferenceTone(path, {}, {0, 0, 0.5f}, 8, 2), "formula", 0));
    }
}

// 5 channels of 2990 x 2100 dots (the last blocks across and down cut by the image's edge),
// one slot solid, its padding past DotsPerLine set too: every block count is its block's dots
// inside the image, which at 32 x 32 fills a byte lane's 256 and more.
struct SolidPage {
    static constexpr int32_t kColors = 5;
    static constexpr int32_t kBytesPerLine = 375;
    static constexpr int32_t kDotsPerLine = 2990;
    static constexpr int32_t kHeight = 2100;

    TempDir dir;
    std::string path = dir.File("solid.rip");
    CountingFileSystem files;
    FakeUserInteraction ui;
    CVELMORADoc doc{ui, files};

    explicit SolidPage(int32_t slot) {
        RipFileBuilder builder(kColors, kBytesPerLine, kHeight);
        builder.Header().Width = kDotsPerLine;
        for (int32_t line = 0; line < kHeight; ++line) {
            for (int32_t byte = 0; byte < kBytesPerLine; ++byte)
                builder.SetByte(slot, line, byte, 0xFF);
        }
        builder.WriteTo(path);
    }
    std::unique_ptr<ToneOverview> Build() {
        auto file = files.OpenRead(path);
        JobControl control;
        return ToneOverview::Build(*file, doc.m_header, *OverviewKey::Of(*file), control);
    }
};

// Pixels whose block starts inside the image are exactly the ink's colour, the rest white.
::testing::AssertionResult SolidPicture(const PixelCanvas& canvas, int64_t blockSize,
                                        COLORREF ink) {
    for (int32_t y = 0; y < canvas.Height(); ++y) {
        for (int32_t x = 0; x < canvas.Width(); ++x) {
            const bool inside =
                x * blockSize < SolidPage::kDotsPerLine && y * blockSize < SolidPage::kHeight;
            const COLORREF expected = inside ? ink : kWhite;
            if (canvas.GetPixel(x, y) != expected) {
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is " << std::hex
                       << canvas.GetPixel(x, y) << ", not " << expected;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(ToneSolidInk, EveryPixelIsTheInkFromTheFileAndFromTheOverview) {
    for (int32_t slot : {0, 2, 4}) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        SolidPage page(slot);
        ASSERT_TRUE(page.doc.OpenRipFile(page.path));
        const auto overview = page.Build();
        ASSERT_NE(overview, nullptr);
        for (float zoom : {1.0f / 32, 1.0f / 64}) {
            const int64_t f = ToneBlockSize(zoom);
            SCOPED_TRACE("1/" + std::to_string(f));
            for (int32_t workers : {1, WorkerCount()}) {
                ScopedWorkerLimit limit(workers);
                PixelCanvas fromFile(100, 70);
                ComposeToneView(page.doc, {0, 0, zoom}, fromFile);
                EXPECT_TRUE(SolidPicture(fromFile, f, kChannelColors[slot]));
            }
            PixelCanvas fromOverview(100, 70);
            page.files.reads = 0;
            ComposeToneView(page.doc, {0, 0, zoom}, fromOverview, overview.get());
            EXPECT_EQ(page.files.reads, 0);
            EXPECT_TRUE(SolidPicture(fromOverview, f, kChannelColors[slot]));
        }
        // The navigator's coarser blocks, from the overview.
        for (const auto& [width, blockSize] : {std::pair{30, 128}, std::pair{50, 64}}) {
            PixelCanvas pageCanvas(width, width);
            page.files.reads = 0;
            ASSERT_EQ(ComposeTonePage(page.doc, pageCanvas, overview.get()), blockSize);
            EXPECT_EQ(page.files.reads, 0);
            EXPECT_TRUE(SolidPicture(pageCanvas, blockSize, kChannelColors[slot]));
        }
    }
}

TEST(ToneSolidInk, EveryOverviewCountIsItsBlocksDotsAtEveryLevel) {
    constexpr int32_t kSolid = 1;
    SolidPage page(kSolid);
    ASSERT_TRUE(page.doc.OpenRipFile(page.path));
    const auto overview = page.Build();
    ASSERT_NE(overview, nullptr);
    const std::vector<int32_t> channels = {0, 1, 2, 3, 4};
    for (int64_t blockSize : {32, 64, 128}) {
        SCOPED_TRACE("blocks of " + std::to_string(blockSize));
        const BlockGeometry geometry{blockSize, SolidPage::kDotsPerLine, SolidPage::kHeight};
        std::vector<BlockCounts> counts(channels.size());
        overview->Count(geometry, 0, geometry.Rows(), 0, geometry.Columns(), channels, counts);
        int64_t mismatches = 0;
        for (size_t i = 0; i < channels.size(); ++i) {
            for (int64_t row = 0; row < geometry.Rows(); ++row) {
                for (int64_t column = 0; column < geometry.Columns(); ++column) {
                    ASSERT_TRUE(counts[i].Holds(row, column));
                    const uint64_t expected =
                        channels[i] == kSolid ? uint64_t(geometry.InsideDots(row, column)) : 0;
                    mismatches += counts[i].At(row, column) != expected;
                }
            }
        }
        EXPECT_EQ(mismatches, 0);
    }
}

}  // namespace
}  // namespace velmora
