#include "view/plot_channel.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "case_name.h"
#include "literal_reference.h"
#include "view/compose.h"

namespace velmora {
namespace {

constexpr COLORREF kInk = 0x00123456;

// A picture as text: '.' white, '#' ink, 'g' marker grey, '?' anything else.
std::vector<std::string> Picture(const PixelCanvas& canvas) {
    std::vector<std::string> rows;
    for (int32_t y = 0; y < canvas.Height(); ++y) {
        std::string row;
        for (int32_t x = 0; x < canvas.Width(); ++x) {
            const COLORREF c = canvas.GetPixel(x, y);
            row += c == kWhite ? '.' : c == kInk ? '#' : c == kMarkerGrey ? 'g' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

struct PlotCase {
    const char* name;
    float zoom;
    int32_t offsetX;
    int32_t offsetY;
    int32_t widthBytes;
    std::vector<uint8_t> rows;  // height = rows.size() / widthBytes, or `height` if set
    int32_t height;
    std::vector<std::string> expected;
};
void PrintTo(const PlotCase& c, std::ostream* out) {
    *out << c.name;
}

class PlotChannelTest : public ::testing::TestWithParam<PlotCase> {};

// The product's plotter, both its forms, and the literal transcription give the picture.
TEST_P(PlotChannelTest, DrawsExactlyTheExpectedDots) {
    const PlotCase& c = GetParam();
    const int32_t width = static_cast<int32_t>(c.expected[0].size());
    const int32_t height = static_cast<int32_t>(c.expected.size());
    const uint8_t none = 0;
    const uint8_t* data = c.rows.empty() ? &none : c.rows.data();

    PixelCanvas product(width, height);
    PlotChannel(c.offsetX, c.offsetY, data, c.widthBytes, c.height, c.zoom, &product, kInk);
    EXPECT_EQ(Picture(product), c.expected);

    PixelCanvas reference(width, height);
    test::ReferencePlotChannel(c.offsetX, c.offsetY, data, c.widthBytes, c.height, c.zoom,
                               &reference, kInk);
    EXPECT_EQ(Picture(reference), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, PlotChannelTest,
    ::testing::Values(
        // Rows 2 and 3 test only the first dot of each run: row 2's set bit is skipped.
        PlotCase{"HalfZoomSampling", 0.5f, 0, 0, 1, {0x40, 0x00, 0x40, 0x80}, 4, {"#..g", "#..g"}},
        // Row 0 lies above the picture; each row's marker paints over its last dot.
        PlotCase{"DoubleZoomWithOffsets",
                 2.0f,
                 5,
                 -1,
                 1,
                 {0x81, 0x01},
                 2,
                 {"....................", "...................g", "...................."}},
        // Lines -3, -2, -2, -1, -1, 0: only row 5 reaches line 0.
        PlotCase{"NegativeOffsetTruncatesTowardZero",
                 0.5f,
                 0,
                 -3,
                 1,
                 {0x80, 0x80, 0x80, 0x80, 0x80, 0x80},
                 6,
                 {"#..g", "...."}},
        PlotCase{"NoBytesOnlyMarkers",
                 1.0f,
                 3,
                 2,
                 0,
                 {},
                 2,
                 {".....", ".....", "...g.", "...g.", "....."}},
        // Every column lands on column 0, where the marker stands.
        PlotCase{"SixteenthZoomOneByte",
                 1.0f / 16,
                 1,
                 0,
                 1,
                 std::vector<uint8_t>(40, 0x01),
                 40,
                 {".g..", ".g..", ".g..", "...."}},
        // Row 0: columns 0 (dots 0-15) and 1 (16-23), every dot tested; from row 16 on only dots 0
        // and 16 are, so row 16's dot 7 is skipped.
        PlotCase{
            "SixteenthZoomThreeBytes",
            1.0f / 16,
            0,
            0,
            3,
            {0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
             0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
             0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
             0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00},
            18,
            {"#g.", ".g.", "..."}},
        PlotCase{"ZoomOneDotPerPixel",
                 1.0f,
                 0,
                 0,
                 1,
                 {0xA0, 0x41},
                 2,
                 {"#.#....g", ".#.....g", "........"}},
        PlotCase{"ZoomTwoSpreadsDots",
                 2.0f,
                 0,
                 0,
                 1,
                 {0xC0, 0x00},
                 2,
                 {"#.#...........g.", "................", "..............g.", "................"}},
        PlotCase{"NothingWithoutRows", 1.0f, 0, 0, 1, {0xFF}, 0, {"....."}}),
    test::ByName());

TEST(PlotChannelTest, NullDataDrawsNoMarker) {
    PixelCanvas canvas(4, 4);
    PlotChannel(0, 0, static_cast<const uint8_t*>(nullptr), 1, 2, 1.0f, &canvas, kInk);
    PlotChannel(0, 0, static_cast<const ChannelBuffer*>(nullptr), 1, 2, 1.0f, &canvas, kInk);
    EXPECT_EQ(Picture(canvas), (std::vector<std::string>{"....", "....", "....", "...."}));
}

// Offsets at the ends of the 32-bit range put every dot outside the picture, without overflow.
TEST(PlotChannelTest, ExtremeOffsetsDrawNothing) {
    const std::vector<uint8_t> data(4 * 8, 0xFF);
    for (const float zoom : {1.0f / 64, 0.5f, 1.0f, 1.5f, 4.0f, 64.0f}) {
        for (const int32_t offsetX : {INT32_MIN, INT32_MAX}) {
            for (const int32_t offsetY : {INT32_MIN, INT32_MAX, 0}) {
                PixelCanvas canvas(16, 16);
                PlotChannel(offsetX, offsetY, data.data(), 4, 8, zoom, &canvas, kInk);
                PlotChannel(0, offsetY == 0 ? INT32_MIN : offsetY, data.data(), 4, 8, zoom, &canvas,
                            kInk);
                for (const auto& row : Picture(canvas))
                    ASSERT_EQ(row, std::string(16, '.')) << zoom << " " << offsetX;
            }
        }
    }
}

// Every zoom from 1/64 to 64 and a few that are not powers of two, with offsets of both signs,
// on random rows: the product's plotter agrees with the transcription.
TEST(PlotChannelTest, AgreesWithTheTranscriptionAtEveryZoom) {
    std::mt19937 random(7);
    std::vector<float> zooms = {0.75f, 0.3f, 1.5f, 3.0f};
    for (int k = -6; k <= 6; ++k)
        zooms.push_back(std::ldexp(1.0f, k));
    for (const float zoom : zooms) {
        for (int trial = 0; trial < 12; ++trial) {
            const int32_t widthBytes = std::uniform_int_distribution<int32_t>(0, 40)(random);
            const int32_t height = std::uniform_int_distribution<int32_t>(1, 300)(random);
            const int32_t offsetX = std::uniform_int_distribution<int32_t>(-50, 50)(random);
            const int32_t offsetY = std::uniform_int_distribution<int32_t>(-50, 50)(random);
            std::vector<uint8_t> data(static_cast<size_t>(widthBytes) * height + 1);
            std::bernoulli_distribution bit(trial % 3 == 0 ? 0.03 : 0.4);
            for (auto& byte : data) {
                for (int b = 0; b < 8; ++b)
                    byte = static_cast<uint8_t>(byte << 1 | bit(random));
            }
            PixelCanvas product(160, 120);
            PixelCanvas reference(160, 120);
            PlotChannel(offsetX, offsetY, data.data(), widthBytes, height, zoom, &product, kInk);
            test::ReferencePlotChannel(offsetX, offsetY, data.data(), widthBytes, height, zoom,
                                       &reference, kInk);
            ASSERT_EQ(Picture(product), Picture(reference))
                << "zoom " << zoom << " widthBytes " << widthBytes << " height " << height
                << " offsets " << offsetX << "," << offsetY;
        }
    }
}

}  // namespace
}  // namespace velmora
