// The printer-scale pictures of both views against the slow transcription of their definition.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "base/parallel.h"
#include "fake_user_interaction.h"
#include "heap_meter.h"
#include "literal_tone.h"
#include "picture_assertion.h"
#include "rip/velmora_doc.h"
#include "rip_file_builder.h"
#include "view/print_compose.h"
#include "view/tone_compose.h"

namespace velmora {
namespace {

using test::FakeUserInteraction;
using test::ReferenceDocSettings;
using test::ReferenceScale;
using test::ReferenceScaledPicture;
using test::RipFileBuilder;
using test::SamePicture;
using test::TempDir;

// The product sums a pixel's partial dots in another order than the transcription, so the
// last rounding of a tone may differ by one.
constexpr int32_t kToneTolerance = 1;

// Draws parts of printer-scale pictures and compares them pixel by pixel with a picture made
// another way: the slow reference, the tone view, or one undivided draw. The parameterised cases
// write a random RIP file, open it as a document, and hand the same channel settings to the
// document and to the reference. The fixture tests share one small file and check that scales and
// sheet bands agree with each other. A last test draws from a header that claims far more data
// than its file holds and bounds the heap the draw may use.
ReferenceDocSettings Settings(std::vector<std::pair<int32_t, int32_t>> offsets,
                              std::vector<int32_t> hidden = {}) {
    ReferenceDocSettings settings;
    // Slots past the end of the list keep the offsets ReferenceDocSettings starts with, so {{3,
    // -4}} sets slot 0 alone.
    for (size_t c = 0; c < offsets.size(); ++c) {
        settings.viewOffsetX[c] = offsets[c].first;
        settings.viewOffsetY[c] = offsets[c].second;
    }
    for (int32_t c : hidden)
        settings.channelVisible[c] = 0;
    return settings;
}

// One file, its document settings, a scale and a canvas. A dotsPerPixel above 1 shrinks and one
// below 1 enlarges: 2.7 lays 320 dots on ceil(118.5) = 119 pixels, while 0.37 lays 96 dots on
// ceil(259.5) = 260.
struct ScaledCase {
    const char* name;
    int32_t colors;
    int32_t bytesPerLine;
    int32_t lines;
    int32_t width;       // header Width; 0 for 8 x BytesPerLine
    int64_t fileLength;  // -1: complete
    ReferenceDocSettings settings;
    double dotsPerPixelX;
    double dotsPerPixelY;
    // The canvas: picture pixels left.. and top.., width x height (it may reach past the
    // picture, which is ceil(dots / dotsPerPixel) pixels).
    int64_t left;
    int64_t top;
    int32_t canvasWidth;
    int32_t canvasHeight;
};

// GoogleTest finds this by argument lookup, also inside the tuple parameter, and prints the name
// where it would otherwise dump the struct's bytes.
void PrintTo(const ScaledCase& c, std::ostream* os) {
    *os << c.name;
}

const ScaledCase kCases[] = {
    {"ShrunkByFractions", 4, 40, 300, 0, -1, {}, 2.7, 3.3, 0, 0, 120, 95},
    {"EnlargedByFractions", 3, 12, 40, 0, -1, {}, 0.37, 0.6, 0, 0, 262, 70},
    {"ShrunkAcrossEnlargedDown", 3, 30, 60, 0, -1, {}, 1.5, 0.75, 0, 0, 160, 81},
    {"OneDotPerPixel", 2, 10, 30, 0, -1, {}, 1.0, 1.0, 0, 0, 80, 30},
    {"OffsetsBothWaysAndHidden", 5, 30, 120, 0, -1,
     Settings({{-5, 3}, {7, -9}, {0, 0}, {-13, -2}, {2, 2}}, {2}), 1.7, 2.2, 0, 0, 150, 60},
    {"BandInsideThePicture", 3, 40, 300, 0, -1, Settings({{3, -4}}), 2.3, 2.9, 37, 41, 60, 50},
    {"CanvasPastThePicture", 2, 20, 50, 0, -1, {}, 1.3, 1.1, 100, 30, 40, 25},
    {"PaddingDotsAreNotShown", 2, 9, 40, 70, -1, Settings({{-3, 0}}), 0.9, 1.4, 0, 0, 85, 30},
    {"ShortFileEndsMidRecord", 3, 40, 200, 0, 48 + 3 * 40 * 97 + 17, {}, 1.9, 2.1, 0, 0, 170, 96},
    {"TwelveInks", 12, 16, 60, 0, -1, Settings({{1, 1}, {-1, -1}}), 1.25, 1.25, 0, 0, 103, 48},
    {"SlotsOfOneOffsetApartInSlotOrder", 4, 20, 60, 0, -1,
     Settings({{0, 0}, {1, 5}, {0, 0}, {2, 5}}), 0.8, 0.9, 0, 0, 200, 70},
    {"ManyDotsAPixel", 3, 200, 400, 0, -1, Settings({{9, 0}}), 70.3, 13.7, 0, 0, 23, 30},
    {"MoreDotsAPixelThanAWordHolds", 2, 400, 300, 0, -1, {}, 131.5, 3.1, 0, 0, 25, 97},
    {"NarrowBandOfAWideLine", 3, 200, 50, 0, -1, Settings({{-2, 0}, {3, 0}}), 1.1, 0.7, 300, 10, 20,
     40},
};

class ScaledComposeTest : public testing::TestWithParam<std::tuple<ScaledCase, ViewMode>> {};

TEST_P(ScaledComposeTest, DrawsTheDefinitionWithEveryWorkerCount) {
    const auto& [c, mode] = GetParam();
    TempDir dir;
    const std::string path = dir.File("scaled.rip");
    RipFileBuilder builder(c.colors, c.bytesPerLine, c.lines);
    // A width below 8 x BytesPerLine leaves padding bits at the end of each record: 70 dots in 9
    // bytes leave two, which must not be drawn.
    if (c.width != 0)
        builder.Header().Width = c.width;
    builder.FillRandom(11, 0.45);
    builder.WriteTo(path, c.fileLength);

    FakeUserInteraction ui;
    CVELMORADoc doc(ui);
    ASSERT_TRUE(doc.OpenRipFile(path));
    // The reference takes these settings straight from the case, so the document must carry the
    // same ones before anything is drawn.
    doc.m_channelVisible = c.settings.channelVisible;
    doc.m_viewOffsetX = c.settings.viewOffsetX;
    doc.m_viewOffsetY = c.settings.viewOffsetY;
    ScaledPicture picture;
    picture.dotsPerPixelX = c.dotsPerPixelX;
    picture.dotsPerPixelY = c.dotsPerPixelY;
    // Rounded up so that a last pixel only partly covered by dots still belongs to the picture:
    // 300 lines at 3.3 a pixel give 90.9, hence 91 rows.
    picture.width = static_cast<int64_t>(std::ceil(doc.m_header.Width / c.dotsPerPixelX));
    picture.height = static_cast<int64_t>(std::ceil(doc.m_header.Height / c.dotsPerPixelY));
    // The reference reads the file by its path and does not depend on the worker limit, so one
    // picture serves every pass of the loop below.
    const PixelCanvas reference = ReferenceScaledPicture(
        path, c.settings, mode, {c.dotsPerPixelX, c.dotsPerPixelY, picture.width, picture.height},
        c.left, c.top, c.canvasWidth, c.canvasHeight);
    const auto file = doc.m_fileSystem.OpenRead(path);
    // One worker, two, and as many as WorkerCount() gives: how the work is divided must not change
    // the picture.
    for (int32_t workers : {1, 2, WorkerCount()}) {
        ScopedWorkerLimit limit(workers);
        PixelCanvas product(c.canvasWidth, c.canvasHeight);
        ComposeScaledView(doc, *file, mode, picture, c.left, c.top, product);
        // Dots must match exactly; only tones, which are rounded sums, get the tolerance.
        EXPECT_TRUE(SamePicture(product, reference, std::to_string(workers) + "-workers",
                                mode == ViewMode::Tone ? kToneTolerance : 0));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ScaledComposeTest,
                         testing::Combine(testing::ValuesIn(kCases),
                                          testing::Values(ViewMode::Dots, ViewMode::Tone)),
                         [](const testing::TestParamInfo<ScaledComposeTest::ParamType>& info) {
                             // The suffix keeps the names unique, as GoogleTest requires, because
                             // each case runs in both modes.
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == ViewMode::Dots ? "_Dots" : "_Tone");
                         });

// A complete file of 4 channels, 256 dots by 200 lines, opened both as a document and as a
// readable file. The order of the members matters: m_path is initialised from m_dir and m_doc from
// m_ui, so each source has to be declared first.
class ScaledFileTest : public testing::Test {
  protected:
    void SetUp() override {
        RipFileBuilder builder(4, 32, 200);
        builder.FillRandom(5, 0.5);
        builder.WriteTo(m_path);
        ASSERT_TRUE(m_doc.OpenRipFile(m_path));
        m_file = m_doc.m_fileSystem.OpenRead(m_path);
    }

    TempDir m_dir;
    std::string m_path = m_dir.File("scaled.rip");
    FakeUserInteraction m_ui;
    CVELMORADoc m_doc{m_ui};
    std::unique_ptr<ReadableFile> m_file;
};

// At a power-of-two scale the print's tone is the window's tone view at origin 0, so what is
// printed is what the window shows at that zoom.
TEST_F(ScaledFileTest, PowerOfTwoScalesAgreeWithTheToneView) {
    // Powers of two have exact reciprocals in binary, so both views get the same scale with no
    // rounding between them: zoom 1/8 is 8 dots a pixel and zoom 4 is 0.25. At 1/8 the picture is
    // 32 x 25 and the canvas also shows what lies past it; at 4 it is 1024 x 800 and the canvas
    // shows its corner.
    for (int exponent : {-3, -1, 0, 2}) {
        const float zoom = std::ldexp(1.0f, exponent);
        ScaledPicture picture;
        picture.dotsPerPixelX = picture.dotsPerPixelY = 1.0 / zoom;
        picture.width = static_cast<int64_t>(std::ceil(m_doc.m_header.Width * zoom));
        picture.height = static_cast<int64_t>(std::ceil(m_doc.m_header.Height * zoom));
        const int32_t width = 70;
        const int32_t height = 50;
        PixelCanvas window(width, height);
        ComposeToneView(m_doc, ViewState{0, 0, zoom}, window);
        PixelCanvas printed(width, height);
        ComposeScaledView(m_doc, *m_file, ViewMode::Tone, picture, 0, 0, printed);
        EXPECT_TRUE(SamePicture(printed, window, "zoom " + std::to_string(zoom), kToneTolerance));
    }
}

TEST_F(ScaledFileTest, SheetBandsJoinToTheSheetsPicture) {
    ScaledPicture picture;
    picture.dotsPerPixelX = 0.4;
    picture.dotsPerPixelY = 0.3;
    // The file's 256 dots at 0.4 a pixel make 640, and its 200 lines at 0.3 make 666.7, rounded up
    // to 667.
    picture.width = 640;
    picture.height = 667;
    const PrintSheet sheet{1, 2, 30, 50, 300, 600};
    PixelCanvas joined(sheet.width, sheet.height);
    std::vector<std::pair<int32_t, int32_t>> bands;
    for (ViewMode mode : {ViewMode::Dots, ViewMode::Tone}) {
        // Emptied for each mode, or the second would be compared with the bands of both.
        bands.clear();
        EXPECT_TRUE(ComposeSheetBands(
            m_doc, m_file.get(), mode, picture, sheet, [&](int32_t top, PixelCanvas& band) {
                // The top passed in counts from the sheet's own first row, not the picture's, so
                // it indexes the joined canvas directly.
                bands.emplace_back(top, band.Height());
                EXPECT_EQ(band.Width(), sheet.width);
                for (int32_t y = 0; y < band.Height(); ++y) {
                    std::copy_n(band.Row(y), band.Width(), joined.Row(top + y));
                }
                // True asks for the next band; false would end the sheet early.
                return true;
            }));
        // The sheet's 600 rows split into 256 + 256 + 88: the last band is cut to what remains,
        // not padded.
        EXPECT_EQ(bands, (std::vector<std::pair<int32_t, int32_t>>{
                             {0, kPrintBandLines}, {256, kPrintBandLines}, {512, 88}}));
        // The same area in a single call: a band that started at a wrong fraction of a dot would
        // show as a seam against it.
        PixelCanvas whole(sheet.width, sheet.height);
        ComposeScaledView(m_doc, *m_file, mode, picture, sheet.left, sheet.top, whole);
        EXPECT_TRUE(SamePicture(joined, whole, mode == ViewMode::Dots ? "dots" : "tone"));
    }
}

TEST_F(ScaledFileTest, SheetBandsStopWhenTheDrawSaysSoAndAreWhiteWithoutAFile) {
    ScaledPicture picture;
    picture.width = 256;
    picture.height = 200;
    int calls = 0;
    // 600 rows would take three bands, so a single call shows that the callback's false stops the
    // loop, and that the refusal becomes the function's result.
    EXPECT_FALSE(ComposeSheetBands(m_doc, m_file.get(), ViewMode::Dots, picture,
                                   PrintSheet{0, 0, 0, 0, 256, 600}, [&](int32_t, PixelCanvas&) {
                                       ++calls;
                                       return false;
                                   }));
    EXPECT_EQ(calls, 1);
    // Having no file is not a failure: the band still arrives, white, and the result is true. The
    // sheet is lower than one band, so the band is 20 x 10.
    EXPECT_TRUE(ComposeSheetBands(m_doc, nullptr, ViewMode::Tone, picture,
                                  PrintSheet{0, 0, 0, 0, 20, 10}, [&](int32_t, PixelCanvas& band) {
                                      EXPECT_TRUE(SamePicture(band, PixelCanvas(20, 10)));
                                      return true;
                                  }));
}

// A header that claims records of 128 MiB over a file that holds none of them, the channels
// far apart: a fitted A4 sheet at 600 dpi is white and needs no more memory than a real one.
TEST(ScaledHostileFile, HugeRecordsPrintWhiteWithinAFewMegabytes) {
    TempDir dir;
    const std::string path = dir.File("huge.rip");
    RipFileBuilder builder(12, 16, 3);
    // Only the header is enlarged, after the builder was made for 16-byte lines. 2^27 bytes a line
    // hold exactly the 2^30 dots of Width, so the two fields agree.
    builder.Header().BytesPerLine = 1 << 27;
    builder.Header().Width = 1 << 30;
    builder.WriteTo(path, RIP_HEADER_SIZE + 100);
    FakeUserInteraction ui;
    CVELMORADoc doc(ui);
    ASSERT_TRUE(doc.OpenRipFile(path));
    // Slots 1 and 2 end up 2^30 dots apart, a whole line's width, so one pixel needs bytes from
    // distant places in their records.
    doc.m_viewOffsetX[1] = 1 << 29;
    doc.m_viewOffsetX[2] = -(1 << 29);
    const auto file = doc.m_fileSystem.OpenRead(path);
    const ScaledPicture picture = FitPagePicture(doc.m_header, 4488, 6543, 600.0, 600.0);
    ASSERT_EQ(picture.width, 4488);
    for (ViewMode mode : {ViewMode::Dots, ViewMode::Tone}) {
        PixelCanvas canvas(static_cast<int32_t>(picture.width),
                           static_cast<int32_t>(picture.height));
        // Measured once the canvas exists, so that its own pixels are not charged to the draw; the
        // peak is reset just before the call for the same reason.
        const int64_t heapBefore = test::HeapBytesInUse();
        test::ResetHeapPeak();
        ComposeScaledView(doc, *file, mode, picture, 0, 0, canvas);
        // 64 MiB is half of one claimed record, so a draw that held a whole record in memory would
        // fail here.
        EXPECT_LE(test::HeapPeakBytes() - heapBefore, int64_t{64} << 20);
        EXPECT_TRUE(SamePicture(canvas, PixelCanvas(canvas.Width(), canvas.Height())));
    }
}

}  // namespace
}  // namespace velmora
