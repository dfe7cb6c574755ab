// The ink-load overlay on a composed picture against its pixel-by-pixel transcription.
#include "stats/ink_load_overlay.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "case_name.h"
#include "literal_stats.h"
#include "picture_assertion.h"

namespace velmora {
namespace {

struct OverlayCase {
    const char* name;
    ViewState view;
};

class InkLoadOverlayTest : public testing::TestWithParam<OverlayCase> {};

TEST_P(InkLoadOverlayTest, TintsThePixelsOfTheWindowsOverTheLimit) {
    const ViewState& view = GetParam().view;
    PixelCanvas picture(64, 48);
    for (int32_t y = 0; y < 48; ++y)
        for (int32_t x = 0; x < 64; ++x)
            picture.SetPixel(x, y, (x * 7 + y * 13) % 3 == 0 ? 0x00EFAE00 : 0x00FFFFFF);
    // Rows top first, as the count gives them; loads just over, well over and far over 150 %.
    const std::vector<HotWindow> windows = {{{0, 0, 7, 5}, 151},
                                            {{7, 0, 7, 5}, 240},
                                            {{21, 10, 7, 5}, 600},
                                            {{35, 30, 3, 5}, 200},
                                            {{7, 70, 7, 5}, 400}};
    const PixelCanvas expected = test::LiteralInkLoadTint(picture, view, windows, 150);
    PixelCanvas tinted = picture;
    TintInkLoad(tinted, view, windows, 150);
    EXPECT_TRUE(test::SamePicture(tinted, expected));
    // Band by band, as the export writes a tall picture: each band as its part of the whole.
    PixelCanvas banded = picture;
    for (int32_t first = 0; first < banded.Height(); first += 7) {
        const int32_t lines = std::min(7, banded.Height() - first);
        PixelCanvas band = PixelCanvas::Band(banded.Row(first), banded.Width(), banded.Height(),
                                             banded.Stride(), first, lines);
        TintInkLoad(band, view, windows, 150);
    }
    EXPECT_TRUE(test::SamePicture(banded, expected));
}

INSTANTIATE_TEST_SUITE_P(Views, InkLoadOverlayTest,
                         testing::Values(OverlayCase{"Zoom1", {0, 0, 1.0f}},
                                         OverlayCase{"Zoom1Shifted", {3, 2, 1.0f}},
                                         OverlayCase{"Zoom4", {5, 1, 4.0f}},
                                         OverlayCase{"Zoom1Over2", {0, 0, 0.5f}},
                                         OverlayCase{"Zoom1Over4Shifted", {1, 3, 0.25f}},
                                         OverlayCase{"OriginPastTheWindows", {40, 40, 2.0f}}),
                         test::ByName());

TEST(InkLoadOverlayTest, TheFurtherOverTheStrongerTheRed) {
    EXPECT_DOUBLE_EQ(InkLoadTint(301, 300), 0.25 + 0.5 / 300);
    EXPECT_LT(InkLoadTint(350, 300), InkLoadTint(450, 300));
    EXPECT_DOUBLE_EQ(InkLoadTint(600, 300), 0.75);
    EXPECT_DOUBLE_EQ(InkLoadTint(1000, 300), 0.75);
    EXPECT_DOUBLE_EQ(InkLoadTint(50, 0), 0.5);  // a limit of 0 counts excess in points of 100
}

}  // namespace
}  // namespace velmora
