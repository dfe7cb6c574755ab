/*
 * Writes canvases as PNG files and reads them back through Qt to check that the pixels survive.
 * The parameterised test draws a picture with a known number of colours and writes it under
 * several worker limits, checking also whether the file has a palette. The band test calls the
 * lower-level writer with a painting callback, to see that the bands cover the picture exactly
 * once and that a colour missing from the palette is refused with no file left behind.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <random>
#include <string>
#include <vector>

#include "base/parallel.h"
#include "case_name.h"
#include "gui/gui_test_helpers.h"
#include "interop/png_writer.h"
#include "picture_assertion.h"
#include "rip_file_builder.h"

namespace velmora {
namespace {

using test::TempDir;

// A picture of `colours` distinct colours in random runs, so that every colour shows and the
// rows differ from band to band.
PixelCanvas RunsOfColours(int32_t width, int32_t height, int colours, uint32_t seed) {
    PixelCanvas canvas(width, height);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> pick(0, colours - 1);
    std::uniform_int_distribution<int> run(1, 40);
    // The step is odd, so the low 24 bits differ for every index used here, even once the sum
    // passes 0x00FFFFFF at i = 48. Index 1 gives 0x00152331.
    const auto colourOf = [](int i) {
        return static_cast<COLORREF>(0x00102030u + i * 0x00050301u);
    };
    // Places one pixel of each colour first, so none is left to chance. This needs width * height
    // to be at least `colours`; `at` then carries on into the random runs.
    int64_t at = 0;
    for (int i = 0; i < colours; ++i, ++at)
        canvas.SetPixel(static_cast<int32_t>(at % width), static_cast<int32_t>(at / width),
                        colourOf(i));
    const int64_t total = int64_t{width} * height;
    // Runs go on from the end of one row into the next and are cut at the last pixel. For the 1 x
    // 1 picture nothing is left to fill.
    while (at < total) {
        const COLORREF colour = colourOf(pick(random));
        for (int n = run(random); n > 0 && at < total; --n, ++at)
            canvas.SetPixel(static_cast<int32_t>(at % width), static_cast<int32_t>(at / width),
                            colour);
    }
    return canvas;
}

// `indexed` tells whether the file should have a palette. A PNG palette holds at most 256 colours,
// so 300 need RGB.
struct PngCase {
    const char* name;
    int32_t width;
    int32_t height;
    int colours;
    bool indexed;
};

void PrintTo(const PngCase& c, std::ostream* os) {
    *os << c.name;
}

class PngWriterTest : public ::testing::TestWithParam<PngCase> {};

// Decoded by libpng through Qt, a reader apart from the writer.
TEST_P(PngWriterTest, DecodesToTheSamePixelsWithAnyNumberOfWorkers) {
    const PngCase& c = GetParam();
    const PixelCanvas picture = RunsOfColours(c.width, c.height, c.colours, 11);
    // The list is built before the loop starts, so WorkerCount() is read before any limit set in
    // the body.
    for (const int32_t workers : {1, 2, WorkerCount()}) {
        SCOPED_TRACE(workers);
        ScopedWorkerLimit limit(workers);
        TempDir dir;
        const std::string path = dir.File("out.png");
        const auto refusal = WriteCanvasPng(DefaultFileSystem(), path, picture);
        ASSERT_FALSE(refusal) << *refusal;
        const QImage decoded(QString::fromStdString(path));
        ASSERT_FALSE(decoded.isNull());
        // Qt reports a colour count of 0 for images without a colour table.
        EXPECT_EQ(decoded.colorCount() > 0, c.indexed);
        EXPECT_TRUE(test::SamePicture(test::CanvasOf(decoded), picture, "png"));
    }
}

// The widths leave the last byte of a row partly filled at depths below 8 bits: 13 one-bit pixels
// take 2 bytes with 3 bits over.
INSTANTIATE_TEST_SUITE_P(
    Cases, PngWriterTest,
    ::testing::Values(PngCase{"OnePixel", 1, 1, 1, true},
                      PngCase{"TwoColoursOneBit", 13, 7, 2, true},
                      PngCase{"FourColoursTwoBits", 17, 9, 4, true},
                      PngCase{"FourteenColoursFourBits", 1001, 33, 14, true},
                      PngCase{"TwoHundredColoursEightBits", 77, 50, 200, true},
                      PngCase{"ThreeHundredColoursRgb", 97, 41, 300, false},
                      // More bands than are drawn at once, and a last band that is shorter.
                      PngCase{"ManyBands", 3000, 4001, 14, true}),
    test::ByName());

TEST(PngWriterBandTest, EachBandIsPaintedOnceAndAColourOutsideThePaletteWritesNothing) {
    TempDir dir;
    const std::string path = dir.File("out.png");
    const int32_t width = 2000;
    const int32_t height = 3001;
    // Counts paintings per row, so a gap shows as 0 and an overlap as 2.
    std::vector<int> painted(height, 0);
    const auto refusal = WritePngInBands(
        DefaultFileSystem(), path, width, height, {kWhite, 0x000000FF},
        [&](PixelCanvas& band, int32_t firstLine, int32_t endLine) {
            // A band keeps the line numbers of the whole picture, so the callback draws at y and
            // not at y - firstLine.
            EXPECT_EQ(band.FirstLine(), firstLine);
            EXPECT_EQ(band.EndLine(), endLine);
            for (int32_t y = firstLine; y < endLine; ++y) {
                ++painted[y];
                band.FillSolidRect(0, y, width, y + 1, y % 3 == 0 ? 0x000000FF : kWhite);
            }
        });
    ASSERT_FALSE(refusal) << *refusal;
    EXPECT_EQ(std::count(painted.begin(), painted.end(), 1), height);
    const QImage decoded(QString::fromStdString(path));
    ASSERT_EQ(decoded.height(), height);
    EXPECT_EQ(decoded.pixel(5, 3000), 0xFFFF0000u);
    EXPECT_EQ(decoded.pixel(5, 2999), 0xFFFFFFFFu);

    // The palette holds only white, so the painted colour has no index. The refusal must leave
    // neither bad.png nor a partial file beside out.png.
    const auto outside = WritePngInBands(
        DefaultFileSystem(), dir.File("bad.png"), 10, 10, {kWhite},
        [](PixelCanvas& band, int32_t, int32_t) { band.FillSolidRect(0, 0, 10, 10, 0x00123456); });
    ASSERT_TRUE(outside);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"out.png"});
}

}  // namespace
}  // namespace velmora
