// How a print that fills the page scales the image and tiles its sheets.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "case_name.h"
#include "literal_millimetres.h"
#include "view/print_layout.h"

namespace velmora {
namespace {

RipHeader Image(int32_t dots, int32_t lines, int32_t xdpi, int32_t ydpi) {
    RipHeader header;
    header.Width = dots;  // as the document holds it: DotsPerLine
    header.Height = lines;
    header.XDPI = xdpi;
    header.YDPI = ydpi;
    header.Colors = 1;
    header.BytesPerLine = (dots + 7) / 8;
    return header;
}

struct FitCase {
    const char* name;
    RipHeader header;
    int32_t areaWidth;
    int32_t areaHeight;
    double deviceDpiX;
    double deviceDpiY;
    int64_t width;  // expected picture size
    int64_t height;
};

void PrintTo(const FitCase& c, std::ostream* os) {
    *os << c.name;
}

class FitPageTest : public testing::TestWithParam<FitCase> {};

TEST_P(FitPageTest, FillsOneSideOfTheAreaKeepingThePhysicalAspect) {
    const FitCase& c = GetParam();
    const ScaledPicture picture =
        FitPagePicture(c.header, c.areaWidth, c.areaHeight, c.deviceDpiX, c.deviceDpiY);
    EXPECT_EQ(picture.width, c.width);
    EXPECT_EQ(picture.height, c.height);
    // Every dot is on the picture, and the scale across and down keeps the dot's shape: a
    // dot 1 / XDPI wide and 1 / YDPI high stays so on paper.
    EXPECT_LE(c.header.Width / picture.dotsPerPixelX, picture.width + 1e-9);
    EXPECT_GT(c.header.Width / picture.dotsPerPixelX, picture.width - 1);
    EXPECT_LE(c.header.Height / picture.dotsPerPixelY, picture.height + 1e-9);
    const double xdpi = c.header.XDPI > 0 ? c.header.XDPI : (c.header.YDPI > 0 ? c.header.YDPI : 1);
    const double ydpi = c.header.YDPI > 0 ? c.header.YDPI : xdpi;
    EXPECT_NEAR((picture.dotsPerPixelX / xdpi * c.deviceDpiX) /
                    (picture.dotsPerPixelY / ydpi * c.deviceDpiY),
                1.0, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FitPageTest,
    testing::Values(
        // 10 x 10 inches of 100 x 50 dpi dots: square on paper, limited by the area's height.
        FitCase{"NonSquareDotsMakeASquare", Image(1000, 500, 100, 50), 800, 600, 100, 100, 600,
                600},
        FitCase{"TallImageFillsTheHeight", Image(240, 1200, 720, 720), 700, 1000, 600, 600, 200,
                1000},
        FitCase{"WideImageFillsTheWidth", Image(3000, 100, 300, 300), 900, 900, 300, 300, 900, 30},
        FitCase{"SmallImageIsEnlarged", Image(40, 20, 720, 720), 500, 700, 1200, 1200, 500, 250},
        FitCase{"UnknownResolutionMeansSquareDots", Image(1000, 500, 0, -3), 800, 600, 100, 100,
                800, 400},
        FitCase{"OneResolutionServesBoth", Image(1000, 500, 0, 50), 800, 600, 100, 100, 800, 400},
        FitCase{"NonSquareDeviceKeepsTheAspectOnPaper", Image(600, 600, 300, 300), 500, 1000, 100,
                200, 500, 1000}),
    test::ByName());

TEST(FitPage, NothingToFitGivesNoPicture) {
    for (const auto& [header, width, height] :
         {std::tuple{Image(0, 10, 72, 72), 100, 100}, std::tuple{Image(10, 0, 72, 72), 100, 100},
          std::tuple{Image(10, 10, 72, 72), 0, 100}}) {
        const ScaledPicture picture = FitPagePicture(header, width, height, 72, 72);
        EXPECT_EQ(picture.width, 0);
        EXPECT_EQ(picture.height, 0);
    }
}

TEST(ActualSize, TakesThePhysicalSizeOrOneDotPerPrinterPixel) {
    struct Case {
        RipHeader header;
        double dotsPerPixelX;
        double dotsPerPixelY;
        int64_t width;
        int64_t height;
        double dotDpiX;
        double dotDpiY;
    };
    // A 600 dpi device.
    const Case cases[] = {
        {Image(720, 360, 720, 360), 1.2, 0.6, 600, 600, 720, 360},
        {Image(1000, 7, 300, 0), 0.5, 0.5, 2000, 14, 300, 300},
        {Image(1001, 7, 0, 0), 1.0, 1.0, 1001, 7, 600, 600},
        {Image(7, 1, 1200, 1200), 2.0, 2.0, 4, 1, 1200, 1200},
    };
    for (const Case& c : cases) {
        const ScaledPicture picture = ActualSizePicture(c.header, 600, 600);
        EXPECT_DOUBLE_EQ(picture.dotsPerPixelX, c.dotsPerPixelX);
        EXPECT_DOUBLE_EQ(picture.dotsPerPixelY, c.dotsPerPixelY);
        EXPECT_EQ(picture.width, c.width);
        EXPECT_EQ(picture.height, c.height);
        EXPECT_EQ(picture.dotDpiX, c.dotDpiX);
        EXPECT_EQ(picture.dotDpiY, c.dotDpiY);
    }
}

// A letter-wide page of 2-bit pixels, as the document holds its header (DotsPerLine in word
// 20, the derived depth in word 32): at its size on paper, and round things kept round.
TEST(ActualSize, PixelsOfTwoDotsTakeTheirPhysicalWidth) {
    constexpr int32_t kPixels = 2550;
    constexpr int32_t kBytesPerLine = 638;  // 5104 bits: 2 per pixel, 5100 dots
    RipHeader header = Image(2 * kPixels, 30, 300, 300);
    header.BytesPerLine = kBytesPerLine;
    header.BitsPerPixel = 2;
    const double widthMm =
        *test::LiteralAcrossMillimetres(2 * kPixels, 300, kBytesPerLine, kPixels);
    const double heightMm = *test::LiteralDownMillimetres(30, 300);
    ASSERT_NEAR(widthMm, 215.9, 1e-9);
    for (const double deviceDpi : {600.0, 360.0}) {
        SCOPED_TRACE(deviceDpi);
        const ScaledPicture picture = ActualSizePicture(header, deviceDpi, deviceDpi);
        EXPECT_EQ(picture.width, std::llround(widthMm / 25.4 * deviceDpi));
        EXPECT_EQ(picture.height, std::llround(heightMm / 25.4 * deviceDpi));
    }
    // Fitted to a page, a dot stays half as wide as it is high, as on the printer.
    const ScaledPicture fitted = FitPagePicture(header, 4000, 4000, 600, 600);
    EXPECT_DOUBLE_EQ(fitted.dotsPerPixelX / fitted.dotsPerPixelY,
                     heightMm / 30 / (widthMm / (2 * kPixels)));
}

TEST(TileSheets, CoverThePictureRowByRowWithCutEdges) {
    ScaledPicture picture;
    picture.width = 1000;
    picture.height = 700;
    EXPECT_EQ(SheetGridOf(picture, 300, 250).rows, 3);
    EXPECT_EQ(SheetGridOf(picture, 300, 250).columns, 4);
    const std::vector<PrintSheet> sheets = TileSheets(picture, 300, 250, 1000);
    ASSERT_EQ(sheets.size(), 12u);
    std::vector<std::vector<int>> covered(700, std::vector<int>(1000, 0));
    for (size_t i = 0; i < sheets.size(); ++i) {
        const PrintSheet& s = sheets[i];
        EXPECT_EQ(s.row, static_cast<int64_t>(i / 4));
        EXPECT_EQ(s.column, static_cast<int64_t>(i % 4));
        EXPECT_EQ(s.left, s.column * 300);
        EXPECT_EQ(s.top, s.row * 250);
        EXPECT_EQ(s.width, s.column == 3 ? 100 : 300);
        EXPECT_EQ(s.height, s.row == 2 ? 200 : 250);
        for (int64_t y = s.top; y < s.top + s.height; ++y) {
            for (int64_t x = s.left; x < s.left + s.width; ++x)
                ++covered[y][x];
        }
    }
    for (const auto& row : covered)
        EXPECT_EQ(std::count(row.begin(), row.end(), 1), 1000);
    EXPECT_EQ(TileSheets(picture, 300, 250, 5).size(), 5u);
}

TEST(TileSheets, AGridTooLargeToCountCountsAsTheLargestNumber) {
    // A header of 2^34 dots at 1 dpi on a 1200 dpi printer, one pixel a tile.
    ScaledPicture picture;
    picture.width = int64_t{1} << 45;
    picture.height = int64_t{1} << 45;
    EXPECT_EQ(SheetGridOf(picture, 1, 1).Count(), INT64_MAX);
    EXPECT_EQ(TileSheets(picture, 1, 1, 3).size(), 3u);
}

TEST(TileSheets, NoPictureIsOneEmptySheet) {
    const std::vector<PrintSheet> sheets = TileSheets(ScaledPicture{}, 300, 250, 1000);
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0].width, 0);
    EXPECT_EQ(sheets[0].height, 0);
}

}  // namespace
}  // namespace velmora
