// The tone view against the slow transcription of its formula, at every zoom.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/parallel.h"
#include "case_name.h"
#include "fake_user_interaction.h"
#include "literal_tone.h"
#include "picture_assertion.h"
#include "rip/velmora_doc.h"
#include "rip_file_builder.h"
#include "sparse_file.h"
#include "view/tone_compose.h"

namespace velmora {
namespace {

using test::FakeUserInteraction;
using test::ReferenceDocSettings;
using test::ReferenceTone;
using test::RipFileBuilder;
using test::SamePicture;
using test::TempDir;

// The product may round the last step of its product differently.
constexpr int32_t kTolerance = 1;

// Draws the tone view of generated RIP files and compares each picture with the slow reference
// formula, allowing a difference of one step per tone. The parameterised test pairs each file and
// window with a range of power-of-two zooms and repeats the draw under several worker limits.
// Separate tests work out overlapping inks by hand, read lines more than 4 GiB into a sparse file,
// and draw with no file or with one removed after it was opened. Messages collected by the fake
// user interaction show whether a draw reported a problem.
struct ToneFile {
    const char* name;
    int32_t colors;
    int32_t bytesPerLine;
    int32_t lines;
    int32_t width;       // header Width; 0 for 8 x BytesPerLine
    int64_t fileLength;  // -1: complete
    double density;
    ReferenceDocSettings settings;
    int32_t originX;
    int32_t originY;
    int32_t clientWidth;
    int32_t clientHeight;
};

// Builds settings from a list of (x, y) offsets for slots 0, 1, 2 and so on, and a list of slot
// numbers to hide. Slots in neither list keep their defaults, so Offsets({}, {0, 2, 5}) moves
// nothing and hides three channels.
ReferenceDocSettings Offsets(std::vector<std::pair<int32_t, int32_t>> offsets,
                             std::vector<int32_t> hidden = {}) {
    ReferenceDocSettings settings;
    for (size_t c = 0; c < offsets.size(); ++c) {
        settings.viewOffsetX[c] = offsets[c].first;
        settings.viewOffsetY[c] = offsets[c].second;
    }
    for (int32_t c : hidden)
        settings.channelVisible[c] = 0;
    return settings;
}

const ToneFile kFiles[] = {
    {"FourInksAtTheOrigin", 4, 40, 300, 0, -1, 0.4, {}, 0, 0, 45, 31},
    {"OriginOffTheBlockGrid", 3, 50, 400, 0, -1, 0.5, {}, 77, 131, 40, 29},
    {"NegativeAndPositiveOffsets", 4, 40, 300, 0, -1, 0.3,
     Offsets({{-5, 3}, {7, -9}, {0, 0}, {-13, -2}}), 21, 37, 44, 33},
    {"HiddenChannels", 6, 30, 200, 0, -1, 0.6, Offsets({}, {0, 2, 5}), 3, 5, 30, 24},
    {"ShortFileEndsMidRecord", 3, 40, 300, 0, 48 + 3 * 40 * 97 + 17, 0.5, {}, 0, 40, 40, 30},
    {"DotsPerLineNotWholeBytes", 2, 33, 150, 8 * 33 - 5, -1, 0.7, Offsets({{-3, 0}, {2, 1}}), 200,
     0, 48, 26},
    {"TwelveInksDense", 12, 24, 130, 0, -1, 0.8, Offsets({{1, 1}, {-1, -1}}), 0, 0, 26, 18},
    {"NegativeOrigin", 2, 20, 100, 0, -1, 0.5, {}, -70, -33, 30, 20},
    // A file ending inside a record, read record by record (its lines are longer than the
    // window by more than a read call's worth), just after a record with dots in the same
    // bytes: the cut, 101 bytes into line 31's second record, lies in the window's bytes at
    // every zoom.
    {"ShortLongLines", 2, 4700, 100, 0, 48 + 2 * 4700 * 31 + 4801, 0.5, {}, 800, 31, 40, 30},
};

// The parameter holds the zoom's exponent rather than the zoom, since the random seed and the
// test's name are derived from it too.
class ToneComposeTest : public testing::TestWithParam<std::tuple<ToneFile, int>> {};

TEST_P(ToneComposeTest, DrawsTheFormulaWithEveryWorkerCount) {
    const auto& [file, exponent] = GetParam();
    TempDir dir;
    const std::string path = dir.File("tone.rip");
    RipFileBuilder builder(file.colors, file.bytesPerLine, file.lines);
    if (file.width != 0)
        builder.Header().Width = file.width;
    // Exponents run from -6 to 6, so the seeds are 94 to 106: never negative before the cast, and
    // a different one for each zoom.
    builder.FillRandom(static_cast<uint32_t>(exponent + 100), file.density);
    builder.WriteTo(path, file.fileLength);

    FakeUserInteraction ui;
    CVELMORADoc doc(ui);
    ASSERT_TRUE(doc.OpenRipFile(path));
    doc.m_channelVisible = file.settings.channelVisible;
    doc.m_viewOffsetX = file.settings.viewOffsetX;
    doc.m_viewOffsetY = file.settings.viewOffsetY;
    const ViewState view{file.originX, file.originY, std::ldexp(1.0f, exponent)};
    // Computed once, from the file and the settings alone, because the worker limit has no part in
    // the formula.
    const PixelCanvas reference =
        ReferenceTone(path, file.settings, view, file.clientWidth, file.clientHeight);
    for (int32_t workers : {1, 2, WorkerCount()}) {
        ScopedWorkerLimit limit(workers);
        PixelCanvas product(file.clientWidth, file.clientHeight);
        ComposeToneView(doc, view, product);
        EXPECT_TRUE(
            SamePicture(product, reference, std::to_string(workers) + "-workers", kTolerance));
    }
    // This holds for the files cut short as well: missing lines are drawn without a message,
    // unlike the file that cannot be opened in ToneWithoutFile.
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(ui.messagesAfterPaint.empty());
}

// Range leaves out its end, so the zooms are the thirteen powers of two from 1/64 to 64.
INSTANTIATE_TEST_SUITE_P(Files, ToneComposeTest,
                         testing::Combine(testing::ValuesIn(kFiles), testing::Range(-6, 7)),
                         [](const testing::TestParamInfo<ToneComposeTest::ParamType>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    test::ZoomCaseName(std::ldexp(1.0f, std::get<1>(info.param)));
                         });

// Where inks overlap they multiply: C over M is blue, M over Y orange, as on paper.
TEST(ToneColours, OverlappingInksMultiplyAndHalfCoverageLightens) {
    TempDir dir;
    const std::string path = dir.File("overlap.rip");
    RipFileBuilder builder(4, 2, 2);
    for (int dot = 0; dot < 8; ++dot) {
        builder.SetDot(1, 0, dot);  // C over M on line 0, dots 0..7
        builder.SetDot(2, 0, dot);
        builder.SetDot(2, 1, dot);  // M over Y on line 1
        builder.SetDot(3, 1, dot);
    }
    builder.SetDot(0, 0, 8);  // K on one dot of the 2 x 2 block at dots 8, 9
    builder.WriteTo(path);
    FakeUserInteraction ui;
    CVELMORADoc doc(ui);
    ASSERT_TRUE(doc.OpenRipFile(path));
    // Multiplies two colours byte by byte as fractions of 255. White leaves the other ink
    // unchanged, and a zero component stays zero: M has no green, so neither has C over M.
    // Rounding to the nearest comes before the cast, which would otherwise cut the fraction off.
    auto product = [](COLORREF a, COLORREF b) {
        COLORREF out = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            const double value =
                255.0 * (((a >> shift) & 0xFF) / 255.0) * (((b >> shift) & 0xFF) / 255.0);
            out |= static_cast<COLORREF>(std::lround(value)) << shift;
        }
        return out;
    };
    PixelCanvas at1(16, 2);
    ComposeToneView(doc, {0, 0, 1.0f}, at1);
    EXPECT_EQ(at1.GetPixel(0, 0), product(kChannelColors[1], kChannelColors[2]));
    EXPECT_EQ(at1.GetPixel(7, 1), product(kChannelColors[2], kChannelColors[3]));
    EXPECT_EQ(at1.GetPixel(8, 0), kChannelColors[0]);
    EXPECT_EQ(at1.GetPixel(12, 1), kWhite);
    PixelCanvas half(8, 1);
    ComposeToneView(doc, {0, 0, 0.5f}, half);
    // One K dot of four: a quarter of the way from white to black.
    EXPECT_EQ(half.GetPixel(4, 0), 0x00BFBFBFu);
}

// 12 channels of 1920 dots and 2,982,616 lines: 8 GiB; line 1,600,000 starts 4.6 GB in.
TEST(ToneLargeSparseFile, LinesBeyondFourGibAreTheFormulas) {
    constexpr int32_t kColors = 12;
    constexpr int32_t kBytesPerLine = 240;
    constexpr int32_t kHeight = 2982616;
    constexpr int32_t kFarLine = 1600000;
    constexpr int64_t kLineBytes = int64_t{kColors} * kBytesPerLine;
    const RipHeader header = test::PlainHeader(kColors, kBytesPerLine, kHeight);
    TempDir dir;
    const std::string path = dir.File("large.rip");
    // Only the 200 lines from 1,599,900 to 1,600,099 are written, besides the header; the rest of
    // the file is a hole that reads as zeros, so no dots are set there.
    const int64_t firstWritten = RIP_HEADER_SIZE + (kFarLine - 100) * kLineBytes;
    ASSERT_TRUE(test::WriteSparseFile(
        path, RIP_HEADER_SIZE + kHeight * kLineBytes,
        {{0, test::HeaderBytes(header)},
         {firstWritten, test::PatternBytes(firstWritten, 200 * kLineBytes)}}));
    FakeUserInteraction ui;
    CVELMORADoc doc(ui);
    ASSERT_TRUE(doc.OpenRipFile(path));
    struct Draw {
        ViewState view;
        int32_t width, height;
    };
    // The first draw stays within the written lines. The second covers 384 lines from 1,599,870
    // and so crosses both ends of them. The third enlarges 12 dots by 8 lines near the right edge,
    // and the last starts 40 lines before the end of the image and runs 24 past it.
    const Draw draws[] = {
        {{16, kFarLine - 50, 1.0f / 8}, 40, 16},
        {{0, kFarLine - 130, 1.0f / 64}, 12, 6},
        {{1900, kFarLine + 3, 4.0f}, 48, 32},
        {{0, kHeight - 40, 1.0f / 4}, 30, 16},
    };
    for (const Draw& draw : draws) {
        SCOPED_TRACE("origin " + std::to_string(draw.view.m_originX) + ", " +
                     std::to_string(draw.view.m_originY) + ", zoom " +
                     std::to_string(draw.view.m_zoom));
        PixelCanvas canvas(draw.width, draw.height);
        ComposeToneView(doc, draw.view, canvas);
        EXPECT_TRUE(SamePicture(canvas, ReferenceTone(path, {}, draw.view, draw.width, draw.height),
                                "draw", kTolerance));
    }
    EXPECT_TRUE(ui.messagesAfterPaint.empty());
}

TEST(ToneWithoutFile, IsWhiteAndAnUnreadableFileIsReported) {
    FakeUserInteraction ui;
    CVELMORADoc doc(ui);
    PixelCanvas canvas(5, 4);
    // Filled with another colour first, so the white found afterwards must come from the draw.
    canvas.FillSolidRect(0, 0, 5, 4, 0x00123456);
    ComposeToneView(doc, {}, canvas);
    EXPECT_TRUE(SamePicture(canvas, PixelCanvas(5, 4)));

    TempDir dir;
    const std::string path = dir.File("gone.rip");
    RipFileBuilder builder(1, 4, 4);
    builder.FillRandom(1, 0.5);
    builder.WriteTo(path);
    ASSERT_TRUE(doc.OpenRipFile(path));
    // The document stays open while its path disappears. A descriptor kept from the opening would
    // still read the data on POSIX, so the message expected below shows that the draw opens the
    // file by its path.
    ASSERT_EQ(::unlink(path.c_str()), 0);
    ComposeToneView(doc, {}, canvas);
    EXPECT_TRUE(SamePicture(canvas, PixelCanvas(5, 4)));
    // One message for the whole draw, however many lines or workers it has, and held in the list
    // for after the paint.
    EXPECT_EQ(ui.messagesAfterPaint.size(), 1u);
}

}  // namespace
}  // namespace velmora
