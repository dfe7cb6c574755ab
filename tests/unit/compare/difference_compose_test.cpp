#include "compare/difference_compose.h"

#include <gtest/gtest.h>

#include <string>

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

ChannelLayout Offsets() {
    ChannelLayout layout;
    layout.offsetX[1] = 3;
    layout.offsetY[1] = -2;
    layout.offsetX[3] = -5;
    layout.offsetY[3] = 4;
    return layout;
}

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
    for (int32_t c = 0; c < 3; ++c)
        for (int32_t y = 0; y < 20; ++y)
            for (int32_t i = 0; i < 12; ++i)
                b.SetByte(c, y, i, a.GetByte(c, y, i));
    a.WriteTo(dir.File("a.rip"), 48 + 36 * 36 + 7);
    b.WriteTo(dir.File("b.rip"));
}

TEST_P(DifferenceComposeTest, DrawsWhatTheLiteralComposeDraws) {
    const PictureCase& c = GetParam();
    TempDir dir;
    WritePair(dir);
    ComparedFile a;
    ComparedFile b;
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
    ComparedFile gone{dir.File("gone.rip"), a.header};
    PixelCanvas canvas(8, 8);
    canvas.SetPixel(1, 1, 0);
    EXPECT_FALSE(ComposeDifferenceView(DefaultFileSystem(), a, gone, {}, {}, canvas));
    EXPECT_EQ(canvas.GetPixel(1, 1), kWhite);
}

}  // namespace
}  // namespace velmora
