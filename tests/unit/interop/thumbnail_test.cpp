#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "case_name.h"
#include "fake_user_interaction.h"
#include "interop/thumbnail.h"
#include "literal_reference.h"
#include "literal_tone.h"
#include "picture_assertion.h"
#include "rip/velmora_doc.h"
#include "rip_file_builder.h"

namespace velmora {
namespace {

using test::TempDir;

struct ThumbnailCase {
    const char* name;
    int32_t bytesPerLine;
    int32_t height;
    int32_t size;
    float zoom;  // at which the page fits, or the smallest
    int32_t width;
    int32_t thumbnailHeight;
};

void PrintTo(const ThumbnailCase& c, std::ostream* os) {
    *os << c.name;
}

class ThumbnailTest : public ::testing::TestWithParam<ThumbnailCase> {};

// The page drawn whole in the tone view at the zoom that fits, as the literal transcription of
// the tone view has it (within its rounding of one step per component); where even the
// smallest zoom is too large, every pixel is taken from that picture by position.
TEST_P(ThumbnailTest, ShowsTheWholePageWithinTheSize) {
    const ThumbnailCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.File("page.rip");
    test::RipFileBuilder builder(3, c.bytesPerLine, c.height);
    builder.FillRandom(4, 0.2);
    builder.WriteTo(path);
    test::FakeUserInteraction ui;
    CVELMORADoc doc(ui);
    ASSERT_TRUE(doc.OpenRipFile(path));

    const PixelCanvas thumbnail = ComposeThumbnail(doc, c.size);
    ASSERT_EQ(thumbnail.Width(), c.width);
    ASSERT_EQ(thumbnail.Height(), c.thumbnailHeight);
    ViewState view;
    view.m_zoom = c.zoom;
    const int64_t dotsWide = int64_t{c.bytesPerLine} * 8;
    const auto drawnWidth = static_cast<int32_t>(std::ceil(dotsWide * double{c.zoom}));
    const auto drawnHeight = static_cast<int32_t>(std::ceil(c.height * double{c.zoom}));
    const PixelCanvas drawn = test::ReferenceTone(path, {}, view, drawnWidth, drawnHeight);
    PixelCanvas expected(c.width, c.thumbnailHeight);
    for (int32_t y = 0; y < c.thumbnailHeight; ++y) {
        for (int32_t x = 0; x < c.width; ++x) {
            expected.SetPixel(
                x, y,
                drawn.GetPixel(static_cast<int32_t>(int64_t{x} * drawnWidth / c.width),
                               static_cast<int32_t>(int64_t{y} * drawnHeight / c.thumbnailHeight)));
        }
    }
    EXPECT_TRUE(test::SamePicture(thumbnail, expected, "thumbnail", 1));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ThumbnailTest,
    ::testing::Values(ThumbnailCase{"SmallPageEnlarged", 2, 4, 128, 8.0f, 128, 32},
                      ThumbnailCase{"TallPageReduced", 20, 1000, 256, 0.25f, 40, 250},
                      ThumbnailCase{"ExactFit", 16, 64, 128, 1.0f, 128, 64},
                      ThumbnailCase{"WiderThanTheSmallestZoomFits", 2000, 30, 100, 1.0f / 64, 100,
                                    1}),
    test::ByName());

TEST(ThumbnailEmptyPageTest, IsOneWhitePixel) {
    TempDir dir;
    test::RipFileBuilder(1, 4, 0).WriteTo(dir.File("empty.rip"));
    test::FakeUserInteraction ui;
    CVELMORADoc doc(ui);
    ASSERT_TRUE(doc.OpenRipFile(dir.File("empty.rip")));
    const PixelCanvas thumbnail = ComposeThumbnail(doc, 64);
    ASSERT_EQ(thumbnail.Width(), 1);
    ASSERT_EQ(thumbnail.Height(), 1);
    EXPECT_EQ(thumbnail.GetPixel(0, 0), kWhite);
}

}  // namespace
}  // namespace velmora
