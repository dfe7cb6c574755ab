/*
 * Checks the picture that lays two files over each other and colours each dot by which of them has
 * it. The tests write both files with RipFileBuilder, open them with OpenComparedFile and draw
 * with ComposeDifferenceView; the canvas is then compared with the one a literal compose makes
 * from the same files, or with the same view drawn in bands. Some also name pixels whose colours
 * were worked out by hand, which would catch a mistake that both composes share. Opening comes
 * first because the compose is given the header it fills in.
 */
#include "compare/difference_compose.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_name.h"
#include "literal_compare.h"
#include "picture_assertion.h"
#include "res/messages.h"
#include "rip_file_builder.h"

namespace velmora {
namespace {

using test::RipFileBuilder;
using test::TempDir;

struct PictureCase {
    const char* name;
    ViewState view;
    int32_t width;
    int32_t height;
    ChannelLayout layout;
};

// Shifts in opposite directions, in a slot that both files of WritePair have (1) and in one that B
// alone has (3).
ChannelLayout Offsets() {
    ChannelLayout layout;
    layout.offsetX[1] = 3;
    layout.offsetY[1] = -2;
    layout.offsetX[3] = -5;
    layout.offsetY[3] = 4;
    return layout;
}

// Hides slot 0, which both files of WritePair have, and slot 3, which B alone has.
ChannelLayout Hidden() {
    ChannelLayout layout;
    layout.visible[0] = 0;
    layout.visible[3] = 0;
    return layout;
}

const PictureCase kPictures[] = {
    {"Zoom1", {0, 0, 1.0f}, 120, 60, {}},
    {"Zoom2", {0, 0, 2.0f}, 200, 90, {}},
    {"Zoom4Origin", {13, 7, 4.0f}, 160, 100, {}},
    {"Zoom1Over2", {0, 0, 0.5f}, 64, 40, {}},
    {"Zoom1Over4Origin", {21, 3, 0.25f}, 40, 20, {}},
    {"Zoom1Over16", {0, 0, 0.0625f}, 20, 8, {}},
    {"Offsets", {0, 0, 1.0f}, 120, 60, Offsets()},
    {"OffsetsZoom1Over2", {0, 0, 0.5f}, 70, 40, Offsets()},
    {"HiddenSlots", {0, 0, 1.0f}, 120, 60, Hidden()},
    {"OriginPastTheImage", {500, 0, 1.0f}, 60, 30, {}},
    {"ClientNarrowerThanAByte", {0, 0, 1.0f}, 5, 30, {}},
};

class DifferenceComposeTest : public testing::TestWithParam<PictureCase> {};

// A has 3 slots of 90 dots (BytesPerLine 12, so 6 bits of padding) by 40 lines and ends early;
// B has 4 slots of 96 dots by 44 lines with part of A's ink, and ink of its own.
void WritePair(const TempDir& dir) {
    RipFileBuilder a(3, 12, 40);
    a.Header().Width = 90;
    a.FillRandom(21, 0.3);
    RipFileBuilder b(4, 12, 44);
    b.FillRandom(22, 0.3);
    // Copies the first 20 lines of A's three slots into B, so common ink is certain there. It has
    // to come after A's fill, or it would copy empty lines.
    for (int32_t c = 0; c < 3; ++c)
        for (int32_t y = 0; y < 20; ++y)
            for (int32_t i = 0; i < 12; ++i)
                b.SetByte(c, y, i, a.GetByte(c, y, i));
    // Three slots of 12 bytes make 36 bytes a line, so the cut falls seven bytes into a row,
    // before the 40 lines the header announces are complete. The missing part must come out as the
    // reference draws it.
    a.WriteTo(dir.File("a.rip"), 48 + 36 * 36 + 7);
    b.WriteTo(dir.File("b.rip"));
}

TEST_P(DifferenceComposeTest, DrawsWhatTheLiteralComposeDraws) {
    const PictureCase& c = GetParam();
    TempDir dir;
    WritePair(dir);
    ComparedFile a;
    ComparedFile b;
    // Null means success; a failure returns the message to show.
    ASSERT_EQ(OpenComparedFile(DefaultFileSystem(), dir.File("a.rip"), a), nullptr);
    ASSERT_EQ(OpenComparedFile(DefaultFileSystem(), dir.File("b.rip"), b), nullptr);
    PixelCanvas canvas(c.width, c.height);
    ASSERT_TRUE(ComposeDifferenceView(DefaultFileSystem(), a, b, c.layout, c.view, canvas));
    const PixelCanvas expected = test::ReferenceDifferenceCompose(
        dir.File("a.rip"), dir.File("b.rip"), c.layout, c.view, c.width, c.height);
    EXPECT_TRUE(test::SamePicture(canvas, expected, c.name));
}

INSTANTIATE_TEST_SUITE_P(Pictures, DifferenceComposeTest, testing::ValuesIn(kPictures),
                         test::ByName());

// A pair of 12 slots, 317 dots (BytesPerLine 40) by 200 lines, empty but for the listed dots.
struct Dot {
    int32_t slot;
    int32_t x;
    int32_t y;
    bool inA;
    bool inB;
};

struct Pixel {
    int32_t x;
    int32_t y;
    COLORREF colour;
};

struct DotCase {
    const char* name;
    ViewState view;
    int32_t width;
    int32_t height;
    std::vector<Dot> dots;
    std::vector<Pixel> pixels;  // where the case's point shows
};

// Rewrites a.rip and b.rip in dir, so one directory serves many calls, and fills *expected, which
// must not be null. The checks are EXPECT since a function that returns a canvas cannot hold
// gtest's ASSERT.
PixelCanvas ComposeDots(const TempDir& dir, const std::vector<Dot>& dots, const ViewState& view,
                        int32_t width, int32_t height, PixelCanvas* expected) {
    RipFileBuilder a(12, 40, 200);
    a.Header().Width = 317;
    // Copied after the width is set and before a dot is added, so both files begin with the same
    // header and no ink.
    RipFileBuilder b = a;
    for (const Dot& dot : dots) {
        // SetDot takes the line before the dot, the reverse of the x, y order in Dot.
        if (dot.inA)
            a.SetDot(dot.slot, dot.y, dot.x);
        if (dot.inB)
            b.SetDot(dot.slot, dot.y, dot.x);
    }
    a.WriteTo(dir.File("a.rip"));
    b.WriteTo(dir.File("b.rip"));
    ComparedFile fa;
    ComparedFile fb;
    EXPECT_EQ(OpenComparedFile(DefaultFileSystem(), dir.File("a.rip"), fa), nullptr);
    EXPECT_EQ(OpenComparedFile(DefaultFileSystem(), dir.File("b.rip"), fb), nullptr);
    PixelCanvas canvas(width, height);
    EXPECT_TRUE(ComposeDifferenceView(DefaultFileSystem(), fa, fb, {}, view, canvas));
    *expected = test::ReferenceDifferenceCompose(dir.File("a.rip"), dir.File("b.rip"), {}, view,
                                                 width, height);
    return canvas;
}

// A dot shows at (dot - origin) * zoom, rounded down: from origin 13, 1 at zoom 4, dot 14, 2
// starts at pixel 4, 4; from origin 1, 0 at 1/2, dot 316, 9 gives (316 - 1) / 2 = 157 and 9 / 2 =
// 4. Where dots or slots meet on one pixel, a difference outranks common ink, and differences from
// both files give kBothKindsColour. At 1/8, dots 33 (common) and 34 (A alone) share block 4, which
// shows kOnlyAColour.
const DotCase kDotCases[] = {
    // Dots 312 to 316 lie past the last whole byte of the line.
    {"DotInTheLastOddColumns",
     {0, 0, 1.0f},
     400,
     20,
     {{0, 314, 4, true, false}},
     {{314, 4, kOnlyAColour}}},
    // Dot 316 is the line's last: the marker stands there.
    {"DifferenceUnderTheLinesMarker",
     {0, 0, 1.0f},
     400,
     20,
     {{2, 316, 5, false, true}},
     {{316, 5, kOnlyBColour}, {316, 4, kMarkerGrey}}},
    // A client 100 dots wide puts the marker on dot 99.
    {"DifferenceUnderTheClientsMarker",
     {0, 0, 1.0f},
     100,
     20,
     {{0, 99, 7, true, false}},
     {{99, 7, kOnlyAColour}, {99, 6, kMarkerGrey}}},
    {"OriginInsideAByte",
     {5, 3, 1.0f},
     40,
     20,
     {{1, 5, 3, true, false}, {1, 7, 4, false, true}},
     {{0, 0, kOnlyAColour}, {2, 1, kOnlyBColour}}},
    {"OriginInsideAByteAtZoom2",
     {5, 3, 2.0f},
     40,
     20,
     {{3, 8, 5, false, true}},
     {{6, 4, kOnlyBColour}}},
    {"OriginInsideAByteAtZoom4",
     {13, 1, 4.0f},
     80,
     40,
     {{0, 14, 2, true, false}},
     {{4, 4, kOnlyAColour}}},
    {"LastOddColumnsAtZoom1Over2",
     {1, 0, 0.5f},
     200,
     20,
     {{11, 316, 9, true, false}},
     {{157, 4, kOnlyAColour}}},
    // At 1/8: blocks of 8 x 8 dots, one kind or several in each.
    {"KindsInOneBlock",
     {0, 0, 0.125f},
     8,
     2,
     {{0, 3, 2, true, false},
      {0, 5, 6, true, false},
      {4, 9, 1, false, true},
      {0, 17, 0, true, false},
      {0, 22, 7, false, true},
      {0, 25, 3, true, true},
      {0, 33, 3, true, true},
      {0, 34, 5, true, false},
      {0, 41, 1, true, false},
      {1, 46, 6, false, true}},
     {{0, 0, kOnlyAColour},
      {1, 0, kOnlyBColour},
      {2, 0, kBothKindsColour},
      {3, 0, kCommonColour},
      {4, 0, kOnlyAColour},
      {5, 0, kBothKindsColour},
      {6, 0, kWhite}}},
    {"KindsOfSeveralSlotsOnOnePixel",
     {0, 0, 1.0f},
     20,
     20,
     {{0, 4, 4, true, false},
      {7, 4, 4, false, true},
      {3, 6, 4, true, true},
      {9, 6, 4, true, false}},
     {{4, 4, kBothKindsColour}, {6, 4, kOnlyAColour}}},
};

class DifferenceDotTest : public testing::TestWithParam<DotCase> {};

TEST_P(DifferenceDotTest, ShowsEveryDifferenceAtItsPlace) {
    const DotCase& c = GetParam();
    TempDir dir;
    PixelCanvas expected;
    const PixelCanvas canvas = ComposeDots(dir, c.dots, c.view, c.width, c.height, &expected);
    EXPECT_TRUE(test::SamePicture(canvas, expected, c.name));
    for (const Pixel& pixel : c.pixels)
        EXPECT_EQ(canvas.GetPixel(pixel.x, pixel.y), pixel.colour) << pixel.x << "," << pixel.y;
}

INSTANTIATE_TEST_SUITE_P(Dots, DifferenceDotTest, testing::ValuesIn(kDotCases), test::ByName());

// Below zoom 1 a lone differing dot, the last of its block, shows on the block's pixel in every
// slot, whichever file holds it.
TEST(DifferenceComposeTest, ALoneDotShowsOnItsBlockAtEveryZoomBelowOne) {
    TempDir dir;
    // Dot 2 * run - 1 is the last of block 1 in both directions, such as 15 in the block 8 to 15
    // at 1/8, so a reduction that samples a block's first dot or drops its end would lose it. At
    // 1/64 it is dot 127, still inside the 200 lines.
    for (const int32_t run : {2, 8, 64}) {
        for (int32_t slot = 0; slot < 12; ++slot) {
            for (const bool inA : {true, false}) {
                SCOPED_TRACE(testing::Message()
                             << "1/" << run << " slot " << slot << " in A " << inA);
                const ViewState view{0, 0, 1.0f / run};
                PixelCanvas expected;
                const PixelCanvas canvas = ComposeDots(
                    dir, {{slot, 2 * run - 1, 2 * run - 1, inA, !inA}}, view, 4, 3, &expected);
                EXPECT_TRUE(test::SamePicture(canvas, expected, "lone dot"));
                EXPECT_EQ(canvas.GetPixel(1, 1), inA ? kOnlyAColour : kOnlyBColour);
            }
        }
    }
}

// A picture drawn in bands, as the command line writes it, is the picture drawn whole.
TEST(DifferenceComposeTest, BandsOfThePictureDrawTheWhole) {
    TempDir dir;
    WritePair(dir);
    ComparedFile a;
    ComparedFile b;
    ASSERT_EQ(OpenComparedFile(DefaultFileSystem(), dir.File("a.rip"), a), nullptr);
    ASSERT_EQ(OpenComparedFile(DefaultFileSystem(), dir.File("b.rip"), b), nullptr);
    for (const float zoom : {0.5f, 1.0f, 2.0f}) {
        const ViewState view{3, 2, zoom};
        const ChannelLayout layout = Offsets();
        PixelCanvas whole(90, 50);
        ASSERT_TRUE(ComposeDifferenceView(DefaultFileSystem(), a, b, layout, view, whole));
        PixelCanvas banded(90, 50);
        // At zoom 2 a dot is two lines high, so bands of 7 lines have edges that cut through dots.
        for (int32_t first = 0; first < 50; first += 7) {
            // The band draws straight into banded's rows. It is given the whole picture's size and
            // its own first line, so the view stays the same for each band. Steps of 7 leave 50 -
            // 49 = 1 line for the last, hence the min.
            PixelCanvas band = PixelCanvas::Band(banded.Row(first), 90, 50, banded.Stride(), first,
                                                 std::min(7, 50 - first));
            ASSERT_TRUE(ComposeDifferenceView(DefaultFileSystem(), a, b, layout, view, band));
        }
        EXPECT_TRUE(test::SamePicture(banded, whole, "bands"));
    }
}

TEST(DifferenceComposeTest, ShowsEachKindOfDotInItsColour) {
    TempDir dir;
    RipFileBuilder a(1, 4, 4);
    RipFileBuilder b(1, 4, 4);
    a.SetDot(0, 1, 2);
    b.SetDot(0, 1, 2);
    a.SetDot(0, 2, 5);
    b.SetDot(0, 3, 7);
    a.WriteTo(dir.File("a.rip"));
    b.WriteTo(dir.File("b.rip"));
    ComparedFile fa;
    ComparedFile fb;
    ASSERT_EQ(OpenComparedFile(DefaultFileSystem(), dir.File("a.rip"), fa), nullptr);
    ASSERT_EQ(OpenComparedFile(DefaultFileSystem(), dir.File("b.rip"), fb), nullptr);
    PixelCanvas canvas(40, 10);
    ASSERT_TRUE(ComposeDifferenceView(DefaultFileSystem(), fa, fb, {}, {}, canvas));
    EXPECT_EQ(canvas.GetPixel(2, 1), kCommonColour);
    EXPECT_EQ(canvas.GetPixel(5, 2), kOnlyAColour);
    EXPECT_EQ(canvas.GetPixel(7, 3), kOnlyBColour);
    EXPECT_EQ(canvas.GetPixel(0, 0), kWhite);
}

// A region of several MiB at 1/64 is read in bands of lines and reduced as it comes.
TEST(DifferenceComposeTest, AWideRegionReadInBandsDrawsTheSame) {
    TempDir dir;
    // 20000 bytes are 160000 dots, or 2500 pixels at 1/64, so the canvas of 2600 also takes in 100
    // pixels past the image.
    RipFileBuilder a(2, 20000, 160);
    RipFileBuilder b(2, 20000, 150);
    a.FillRandom(31, 0.01);
    b.FillRandom(31, 0.01);
    b.SetDot(1, 100, 159999);
    a.WriteTo(dir.File("a.rip"));
    b.WriteTo(dir.File("b.rip"));
    ComparedFile fa;
    ComparedFile fb;
    ASSERT_EQ(OpenComparedFile(DefaultFileSystem(), dir.File("a.rip"), fa), nullptr);
    ASSERT_EQ(OpenComparedFile(DefaultFileSystem(), dir.File("b.rip"), fb), nullptr);
    const ViewState view{0, 0, 1.0f / 64};
    PixelCanvas canvas(2600, 4);
    ASSERT_TRUE(ComposeDifferenceView(DefaultFileSystem(), fa, fb, {}, view, canvas));
    EXPECT_TRUE(test::SamePicture(
        canvas,
        test::ReferenceDifferenceCompose(dir.File("a.rip"), dir.File("b.rip"), {}, view, 2600, 4),
        "wide region"));
}

TEST(DifferenceComposeTest, AFileThatCannotBeOpenedGivesWhite) {
    TempDir dir;
    RipFileBuilder(1, 4, 4).WriteTo(dir.File("a.rip"));
    ComparedFile a;
    ASSERT_EQ(OpenComparedFile(DefaultFileSystem(), dir.File("a.rip"), a), nullptr);
    EXPECT_STREQ(OpenComparedFile(DefaultFileSystem(), dir.File("none.rip"), a), kMsgOpenRipFailed);
    // A valid header with a path that has no file behind it, as when a file disappears after it
    // was opened; the compose has to notice this itself and return false.
    ComparedFile gone{dir.File("gone.rip"), a.header};
    PixelCanvas canvas(8, 8);
    // Black beforehand, so white afterwards shows that the failed compose still cleared the
    // canvas.
    canvas.SetPixel(1, 1, 0);
    EXPECT_FALSE(ComposeDifferenceView(DefaultFileSystem(), a, gone, {}, {}, canvas));
    EXPECT_EQ(canvas.GetPixel(1, 1), kWhite);
}

}  // namespace
}  // namespace velmora
