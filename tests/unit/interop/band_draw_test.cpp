/*
 * Checks that a picture drawn in separate horizontal bands matches the same picture drawn in one
 * piece. A shared helper splits the height into bands, lets a callback draw each into its own
 * buffer on the workers, and copies the lines into one canvas. The channel view is then compared
 * with an independent reference composition, and the bit column drawing with its own unbanded
 * result. In the channel view test, the view region is loaded before the bands are drawn.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/parallel.h"
#include "bitcolumns/bit_column_data.h"
#include "case_name.h"
#include "fake_user_interaction.h"
#include "literal_reference.h"
#include "picture_assertion.h"
#include "rip/velmora_doc.h"
#include "rip_file_builder.h"
#include "view/compose.h"

namespace velmora {
namespace {

using test::TempDir;

// Draws a width x height picture band by band, `bandLines` lines each, on the shared workers
// at once, as the streamed PNG export does, and puts the bands together.
template <typename Draw>
PixelCanvas DrawInBands(int32_t width, int32_t height, int32_t bandLines, Draw draw) {
    PixelCanvas whole(width, height);
    const int32_t bands = (height + bandLines - 1) / bandLines;
    ParallelFor(bands, 1, [&](int64_t begin, int64_t end) {
        for (int64_t b = begin; b < end; ++b) {
            const int32_t first = static_cast<int32_t>(b) * bandLines;
            const int32_t lines = std::min(bandLines, height - first);
            // The nonzero filler makes a pixel that the draw leaves untouched show up as a
            // difference instead of passing for blank.
            std::vector<uint32_t> pixels(static_cast<size_t>(width) * lines, 0xDEADBEEF);
            PixelCanvas band = PixelCanvas::Band(pixels.data(), width, height, width, first, lines);
            draw(band, first, first + lines);
            // Rows are addressed by their line in the whole picture, in the band too. Bands never
            // share a line, so the workers can write to the common canvas without a lock.
            for (int32_t y = first; y < first + lines; ++y)
                std::copy_n(band.Row(y), width, whole.Row(y));
        }
    });
    return whole;
}

struct ViewBandCase {
    const char* name;
    float zoom;
    int32_t bandLines;
    int32_t offsetY;  // of channel 1
};

void PrintTo(const ViewBandCase& c, std::ostream* os) {
    *os << c.name;
}

class ComposeBandTest : public ::testing::TestWithParam<ViewBandCase> {};

// Every band holds exactly the lines of the whole draw, as the literal transcription draws it,
// whatever the zoom, the band's height and the channels' offsets.
TEST_P(ComposeBandTest, BandsPutTogetherAreTheWholePicture) {
    const ViewBandCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.File("page.rip");
    test::RipFileBuilder builder(3, 40, 300);
    builder.FillRandom(7, 0.3);
    builder.WriteTo(path);
    test::FakeUserInteraction ui;
    CVELMORADoc doc(ui);
    ASSERT_TRUE(doc.OpenRipFile(path));
    // The offsets go into the document and, below, into the reference settings; the two must stay
    // equal or the pictures differ for reasons unrelated to banding.
    doc.m_viewOffsetX[1] = 3;
    doc.m_viewOffsetY[1] = c.offsetY;
    ViewState view;
    view.m_zoom = c.zoom;
    view.m_originX = 5;
    view.m_originY = 2;
    const int32_t width = 301;
    const int32_t height = 250;
    test::ReferenceDocSettings settings;
    settings.viewOffsetX[1] = 3;
    settings.viewOffsetY[1] = c.offsetY;
    const PixelCanvas expected = test::ReferenceCompose(path, settings, view, width, height);
    // The list is built once, before any limit is set, so WorkerCount() is not affected by the
    // limits of earlier passes.
    for (const int32_t workers : {1, 2, WorkerCount()}) {
        SCOPED_TRACE(workers);
        ScopedWorkerLimit limit(workers);
        // Runs once for the full width and height, ahead of the parallel draw, so the band
        // callbacks only compose.
        LoadChannelViewRegion(doc, view, width, height);
        const PixelCanvas banded = DrawInBands(
            width, height, c.bandLines, [&](PixelCanvas& band, int32_t first, int32_t end) {
                ComposeChannelViewLines(doc, view, band, first, end);
            });
        EXPECT_TRUE(test::SamePicture(banded, expected, "bands"));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ComposeBandTest,
                         ::testing::Values(ViewBandCase{"ZoomOneBandsOf7", 1.0f, 7, 0},
                                           ViewBandCase{"ZoomFourBandsOf5", 4.0f, 5, -9},
                                           ViewBandCase{"ZoomQuarterBandsOf3", 0.25f, 3, 11},
                                           ViewBandCase{"OneBandOfAll", 2.0f, 250, 4}),
                         test::ByName());

TEST(BitColumnBandTest, BandsPutTogetherAreTheWholePicture) {
    TempDir dir;
    test::RipFileBuilder builder(1, 4000, 3);
    builder.FillRandom(3, 0.5);
    builder.WriteTo(dir.File("any.bin"));
    BitColumnData data;
    ASSERT_EQ(LoadBitColumnData(DefaultFileSystem(), dir.File("any.bin"), 30, 12, data),
              BitColumnRefusal::kNone);
    // Taller than the image, so the strip below it is banded too; bands that split the
    // drawing's passes of 64 lines.
    const int32_t width = 420;
    const int32_t height = 8 * 30 + 50;
    PixelCanvas whole(width, height);
    // The expected picture comes from the same function on an unbanded canvas, so a mismatch below
    // points to the banding.
    DrawBitColumns(data, whole);
    // With 290 lines, bands of 37 end in one of 31 lines, and the last value gives a single band.
    for (const int32_t bandLines : {1, 37, 64, 100, height}) {
        SCOPED_TRACE(bandLines);
        // The callback ignores the line range because the band canvas already carries it.
        const PixelCanvas banded =
            DrawInBands(width, height, bandLines,
                        [&](PixelCanvas& band, int32_t, int32_t) { DrawBitColumns(data, band); });
        EXPECT_TRUE(test::SamePicture(banded, whole, "bands"));
    }
}

}  // namespace
}  // namespace velmora
