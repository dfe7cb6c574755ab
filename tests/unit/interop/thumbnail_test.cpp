#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "base/file_layer.h"
#include "case_name.h"
#include "counting_file_system.h"
#include "fake_user_interaction.h"
#include "interop/thumbnail.h"
#include "literal_reference.h"
#include "literal_tone.h"
#include "picture_assertion.h"
#include "rip/velmora_doc.h"
#include "rip_file_builder.h"
#include "view/overview_cache.h"
#include "view/tone_overview.h"

namespace velmora {
namespace {

using test::CountingFileSystem;
using test::RipFileBuilder;
using test::TempDir;

// The page in tone of blocks of f dots (any power of two), as the literal transcription of the
// printer-scale tone picture has it at f dots per pixel, taken by position onto width x height.
PixelCanvas ExpectedPage(const std::string& path, const RipHeader& header, int64_t f, int32_t width,
                         int32_t height) {
    const auto across = static_cast<int32_t>((header.Width + f - 1) / f);
    const auto down = static_cast<int32_t>((header.Height + f - 1) / f);
    const PixelCanvas page = test::ReferenceScaledPicture(
        path, {}, ViewMode::Tone, {static_cast<double>(f), static_cast<double>(f), across, down}, 0,
        0, across, down);
    PixelCanvas expected(width, height);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            expected.SetPixel(x, y,
                              page.GetPixel(static_cast<int32_t>(int64_t{x} * across / width),
                                            static_cast<int32_t>(int64_t{y} * down / height)));
        }
    }
    return expected;
}

struct ThumbnailCase {
    const char* name;
    int32_t bytesPerLine;
    int32_t height;
    int32_t size;
    float zoom;  // at which the page is drawn: the one that fits, else a coarser one
    int32_t width;
    int32_t thumbnailHeight;
};

void PrintTo(const ThumbnailCase& c, std::ostream* os) {
    *os << c.name;
}

class ThumbnailTest : public ::testing::TestWithParam<ThumbnailCase> {};

// The page drawn whole in the tone view at the zoom that fits, as the literal transcriptions
// of the tone view have it (within their rounding of one step per component); where even the
// smallest zoom is too large, the page of blocks that fit the size that zoom's picture scales
// down to, every pixel taken by position.
TEST_P(ThumbnailTest, ShowsTheWholePageWithinTheSize) {
    const ThumbnailCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.File("page.rip");
    RipFileBuilder builder(3, c.bytesPerLine, c.height);
    builder.FillRandom(4, 0.2);
    builder.WriteTo(path);
    test::FakeUserInteraction ui;
    CVELMORADoc doc(ui);
    ASSERT_TRUE(doc.OpenRipFile(path));

    const PixelCanvas thumbnail = ComposeThumbnail(doc, c.size);
    ASSERT_EQ(thumbnail.Width(), c.width);
    ASSERT_EQ(thumbnail.Height(), c.thumbnailHeight);
    PixelCanvas expected(1, 1);
    if (c.zoom >= 1) {
        ViewState view;
        view.m_zoom = c.zoom;
        expected = test::ReferenceTone(path, {}, view, c.width, c.thumbnailHeight);
    } else {
        expected =
            ExpectedPage(path, doc.m_header, std::lround(1 / c.zoom), c.width, c.thumbnailHeight);
    }
    EXPECT_TRUE(test::SamePicture(thumbnail, expected, "thumbnail", 1));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ThumbnailTest,
    ::testing::Values(ThumbnailCase{"SmallPageEnlarged", 2, 4, 128, 8.0f, 128, 32},
                      ThumbnailCase{"TallPageReduced", 20, 1000, 256, 0.25f, 40, 250},
                      ThumbnailCase{"ExactFit", 16, 64, 128, 1.0f, 128, 64},
                      // 16000 x 30 dots: 250 x 1 at 1/64 scales to 100 x 1, which blocks of
                      // 256 dots (63 x 1) fit.
                      ThumbnailCase{"WiderThanTheSmallestZoomFits", 2000, 30, 100, 1.0f / 256, 100,
                                    1}),
    test::ByName());

TEST(ThumbnailEmptyPageTest, IsOneWhitePixel) {
    TempDir dir;
    RipFileBuilder(1, 4, 0).WriteTo(dir.File("empty.rip"));
    test::FakeUserInteraction ui;
    CVELMORADoc doc(ui);
    ASSERT_TRUE(doc.OpenRipFile(dir.File("empty.rip")));
    const PixelCanvas thumbnail = ComposeThumbnail(doc, 64);
    ASSERT_EQ(thumbnail.Width(), 1);
    ASSERT_EQ(thumbnail.Height(), 1);
    EXPECT_EQ(thumbnail.GetPixel(0, 0), kWhite);
}

// A page whose image data exceeds the budget is drawn from a sample that keeps to it. On a page
// where every line of a row of blocks is the same, and every byte of a block's part of a record
// is (so that any line, and any span of a block, has the block's share of set dots), the
// sampled picture is the exact one.
struct SampledCase {
    const char* name;
    int32_t bytesPerLine;
    int32_t height;
    int32_t size;
    ThumbnailBudget budget;
    int64_t drawnBlock;  // the blocks the sample affords
};

void PrintTo(const SampledCase& c, std::ostream* os) {
    *os << c.name;
}

class SampledThumbnailTest : public ::testing::TestWithParam<SampledCase> {};

TEST_P(SampledThumbnailTest, KeepsToTheBudgetAndShowsTheBlocksShare) {
    const SampledCase& c = GetParam();
    constexpr int32_t kColors = 3;
    TempDir dir;
    const std::string path = dir.File("page.rip");
    RipFileBuilder builder(kColors, c.bytesPerLine, c.height);
    RipFileBuilder random(kColors, c.bytesPerLine, c.height);
    random.FillRandom(7, 0.4);
    const int32_t blockBytes = static_cast<int32_t>(std::max<int64_t>(c.drawnBlock / 8, 1));
    for (int32_t channel = 0; channel < kColors; ++channel) {
        for (int32_t line = 0; line < c.height; ++line) {
            const auto first = static_cast<int32_t>(line / c.drawnBlock * c.drawnBlock);
            for (int32_t byte = 0; byte < c.bytesPerLine; ++byte) {
                builder.SetByte(channel, line, byte,
                                random.GetByte(channel, first, byte / blockBytes * blockBytes));
            }
        }
    }
    builder.WriteTo(path);
    CountingFileSystem files;
    test::FakeUserInteraction ui;
    CVELMORADoc doc(ui, files);
    ASSERT_TRUE(doc.OpenRipFile(path));
    files.reads = 0;
    files.bytes = 0;

    const PixelCanvas thumbnail = ComposeThumbnail(doc, c.size, c.budget);
    // Besides the sample, the cache lookup's key hashes a few pieces of the file.
    constexpr int64_t kKeyPieces = OverviewKey::kContentPieces;
    EXPECT_LE(files.bytes.load(), c.budget.bytes + kKeyPieces * OverviewKey::kContentPieceBytes);
    EXPECT_LE(files.reads.load(), c.budget.reads + kKeyPieces);
    const int64_t full = int64_t{kColors} * c.bytesPerLine * c.height;
    EXPECT_LT(files.bytes.load(), full);
    EXPECT_TRUE(test::SamePicture(
        thumbnail,
        ExpectedPage(path, doc.m_header, c.drawnBlock, thumbnail.Width(), thumbnail.Height()),
        "sampled thumbnail", 1));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SampledThumbnailTest,
    ::testing::Values(
        // 4096 x 1024 dots at 64: blocks of 64, 16 rows of 1536-byte lines; 4 lines a row.
        SampledCase{"WholeLinesSpreadOverEachRow", 512, 1024, 64, {16 * 4 * 1536, 1 << 16}, 64},
        // 512 x 512 dots at 64: blocks of 8 need 64 rows of 192-byte lines, 16 coarser blocks
        // spans of 1 of their 2 bytes.
        SampledCase{"SpansOfEachBlockOnLongLines", 64, 512, 64, {4096, 1 << 16}, 16},
        // Too few reads even for one line a row at 8: blocks of 16, one line each of 32 rows.
        SampledCase{"CoarserBlocksForFewReads", 64, 512, 64, {40000, 32}, 16}),
    test::ByName());

// On a page of smooth tone gradients, dots set at random at each place's density, the sampled
// picture (4 of each row's 32 lines) stays close to the exact one: on average within a few
// steps per component, nowhere far off.
TEST(SampledThumbnailTest, ApproximatesTheToneOfARealisticPage) {
    constexpr int32_t kColors = 3;
    constexpr int32_t kBytesPerLine = 256;
    constexpr int32_t kHeight = 2048;
    TempDir dir;
    const std::string path = dir.File("page.rip");
    RipFileBuilder builder(kColors, kBytesPerLine, kHeight);
    uint64_t state = 12345;
    const auto random = [&] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(state >> 11) / static_cast<double>(uint64_t{1} << 53);
    };
    for (int32_t line = 0; line < kHeight; ++line) {
        for (int32_t dot = 0; dot < kBytesPerLine * 8; ++dot) {
            const double across = dot / (kBytesPerLine * 8.0);
            const double down = line / static_cast<double>(kHeight);
            const double density[kColors] = {across, down, 0.5 * (1 - across * down)};
            for (int32_t channel = 0; channel < kColors; ++channel) {
                if (random() < density[channel])
                    builder.SetDot(channel, line, dot);
            }
        }
    }
    builder.WriteTo(path);
    test::FakeUserInteraction ui;
    CVELMORADoc doc(ui);
    ASSERT_TRUE(doc.OpenRipFile(path));

    const int64_t lineBytes = int64_t{kColors} * kBytesPerLine;
    const PixelCanvas sampled = ComposeThumbnail(doc, 64, {64 * 4 * lineBytes, 1 << 16});
    const PixelCanvas exact = ExpectedPage(path, doc.m_header, 32, 64, 64);
    ASSERT_EQ(sampled.Width(), 64);
    ASSERT_EQ(sampled.Height(), 64);
    double total = 0;
    int worst = 0;
    for (int32_t y = 0; y < 64; ++y) {
        for (int32_t x = 0; x < 64; ++x) {
            for (int shift = 0; shift < 24; shift += 8) {
                const int a = static_cast<int>((sampled.GetPixel(x, y) >> shift) & 0xFFu);
                const int b = static_cast<int>((exact.GetPixel(x, y) >> shift) & 0xFFu);
                total += std::abs(a - b);
                worst = std::max(worst, std::abs(a - b));
            }
        }
    }
    EXPECT_LT(total / (64 * 64 * 3), 8.0);
    EXPECT_LT(worst, 64);
}

// A cached overview that serves the block size gives the exact page without reading the file.
TEST(CachedThumbnailTest, DrawsFromTheOverviewReadingOnlyItsKeysPieces) {
    TempDir dir;
    const std::string path = dir.File("page.rip");
    RipFileBuilder builder(3, 512, 4096);
    builder.FillRandom(9, 0.3);
    builder.WriteTo(path);
    const char* before = std::getenv("XDG_CACHE_HOME");
    const std::string saved = before != nullptr ? before : "";
    setenv("XDG_CACHE_HOME", dir.File("cache").c_str(), 1);
    CountingFileSystem files;
    test::FakeUserInteraction ui;
    CVELMORADoc doc(ui, files);
    ASSERT_TRUE(doc.OpenRipFile(path));
    {
        const auto file = files.OpenRead(path);
        JobControl control;
        const auto overview =
            ToneOverview::Build(*file, doc.m_header, *OverviewKey::Of(*file), control);
        ASSERT_NE(overview, nullptr);
        ASSERT_TRUE(StoreCachedOverview(OverviewCacheFolder(), *overview));
    }
    files.bytes = 0;

    const PixelCanvas thumbnail = ComposeThumbnail(doc, 64, {1024, 16});
    if (before != nullptr) {
        setenv("XDG_CACHE_HOME", saved.c_str(), 1);
    } else {
        unsetenv("XDG_CACHE_HOME");
    }
    // Only the key's pieces are read, to find the entry.
    EXPECT_LE(files.bytes.load(), OverviewKey::kContentPieces * OverviewKey::kContentPieceBytes);
    EXPECT_TRUE(test::SamePicture(thumbnail, ExpectedPage(path, doc.m_header, 64, 64, 64),
                                  "cached thumbnail", 1));
}

}  // namespace
}  // namespace velmora
