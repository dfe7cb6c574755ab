/*
 * Checks what the probe reports for a cursor pixel or a named dot: position, file offset, mask,
 * bit and block counts. The parameterised test writes a random page, then compares each pixel of a
 * small client with an independent reference that loads the same region and lists the dots and
 * rows under the pixel. The tests after it give dots directly, with offsets worked out by hand,
 * including one beyond 4 GiB. The last two need no file: they pin the JSON and text output and the
 * parsing of a typed position.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/file_layer.h"
#include "case_name.h"
#include "literal_reference.h"
#include "probe/readout.h"
#include "rip/rip_header.h"
#include "rip_file_builder.h"
#include "sparse_file.h"

// The readout against the literal reference: its region loader for the bytes a draw holds,
// its hit test for what lies under a pixel, and the record layout written out by hand.

namespace velmora {
namespace {

using test::RipFileBuilder;
using test::TempDir;

// The file offset of the byte of dot x of line y in channel c, as the format lays records out.
int64_t LiteralOffset(const RipHeader& file, int32_t c, int64_t x, int64_t y) {
    return RIP_HEADER_SIZE + (y * file.Colors + c) * int64_t{file.BytesPerLine} + x / 8;
}

// Row and dot count from the region's own corner, not the image's. The leftmost dot is the highest
// bit: dot 9 is byte 1, mask 0x40.
bool RegionBit(const test::ReferenceRegion& region, int32_t c, int64_t row, int64_t dot) {
    const uint8_t byte = region.channels[c][row * region.widthBytes + dot / 8];
    return (byte & (0x80 >> (dot % 8))) != 0;
}

// One view of the same 96 x 90 dot page: zoom, origin and a shift in client pixels for each of the
// three channels.
struct ReadoutCase {
    const char* name;
    float zoom;
    int32_t originX;
    int32_t originY;
    std::array<int32_t, 3> offsetX;
    std::array<int32_t, 3> offsetY;
    int32_t width;       // the header's Width; 0 for one bit per dot
    int64_t fileLength;  // -1 for the whole file
};

class ReadoutAgainstReference : public ::testing::TestWithParam<ReadoutCase> {};

// Every pixel of a small client, every channel: the dot named, its offset, mask and bit, and
// below zoom 1 the block's count, as the reference finds them by visiting every dot.
TEST_P(ReadoutAgainstReference, NamesTheDotDrawnUnderEveryPixel) {
    const ReadoutCase& c = GetParam();
    constexpr int32_t kColors = 3;
    constexpr int32_t kBytesPerLine = 12;
    constexpr int32_t kHeight = 90;
    RipFileBuilder builder(kColors, kBytesPerLine, kHeight);
    builder.Header().XDPI = 720;
    builder.Header().YDPI = 360;
    if (c.width > 0)
        builder.Header().Width = c.width;
    builder.FillRandom(7, 0.4);
    TempDir dir;
    const std::string path = dir.File("chart.rip");
    builder.WriteTo(path, c.fileLength);
    // Measured after the write, so a shortened file gives the length at which bits must stop being
    // reported.
    const int64_t fileSize = static_cast<int64_t>(test::ReadWholeFile(path).size());

    RipHeader header = builder.Header();
    header.Width = *DeriveDotsPerLine(header.BytesPerLine, header.Width);
    ReadoutLayout layout;
    for (int32_t ch = 0; ch < kColors; ++ch) {
        layout.viewOffsetX[ch] = c.offsetX[ch];
        layout.viewOffsetY[ch] = c.offsetY[ch];
    }
    // A hidden channel is still read: only its visible flag differs, and the checks below hold for
    // it as for the others.
    layout.channelVisible[1] = 0;
    const ViewState view{c.originX, c.originY, c.zoom};
    constexpr int32_t kClientWidth = 40;
    constexpr int32_t kClientHeight = 30;
    const test::ReferenceRegion region =
        test::ReferenceLoadRegion(path, c.originX, c.originY, kClientWidth, kClientHeight, c.zoom);
    ASSERT_TRUE(region.loaded);
    const auto file = DefaultFileSystem().OpenRead(path);
    ASSERT_NE(file, nullptr);

    for (int32_t py = 0; py < kClientHeight; ++py) {
        for (int32_t px = 0; px < kClientWidth; ++px) {
            const Readout readout =
                ReadCursor(file.get(), header, layout, view, kClientWidth, kClientHeight, px, py);
            // The loop below indexes by channel, so a wrong count has to stop the test here.
            ASSERT_EQ(readout.channels.size(), static_cast<size_t>(kColors));
            ASSERT_EQ(readout.block, c.zoom < 1.0f);
            for (int32_t ch = 0; ch < kColors; ++ch) {
                SCOPED_TRACE(::testing::Message()
                             << "pixel " << px << "," << py << " channel " << ch);
                test::ReferencePixel under = test::ReferenceDotsUnderPixel(
                    px, py, c.offsetX[ch], c.offsetY[ch], region.widthBytes, region.height, c.zoom);
                // Above zoom 1 a pixel between spread dots or lines belongs to the dot before.
                if (c.zoom > 1.0f && under.dots.empty() && px - c.offsetX[ch] >= 0) {
                    // The last dot that starts at or before this pixel: the first one from the
                    // next pixel on, less one. At zoom 4, six pixels past the offset, the first
                    // dot from 7 is dot 2 at 8, so the pixel belongs to dot 1.
                    const int64_t dot =
                        test::ReferenceFirstDotFrom(px - c.offsetX[ch] + 1, c.zoom) - 1;
                    if (dot < 8 * region.widthBytes)
                        under.dots = {dot};
                }
                if (c.zoom > 1.0f && under.rows.empty()) {
                    // The same step for lines, with the offset handed to the reference. A pixel
                    // above the first line gives row -1, which the range check drops.
                    const int64_t row =
                        test::ReferenceFirstRowFrom(c.offsetY[ch], py + 1, c.zoom) - 1;
                    if (row >= 0 && row < region.height)
                        under.rows = {row};
                }
                const ChannelReadout& got = readout.channels[ch];
                EXPECT_EQ(got.slot, ch);
                EXPECT_EQ(got.visible, ch != 1);
                // A pixel needs both a dot and a line of this channel. Since channels are shifted
                // separately, one may be drawn here and another not.
                const bool drawn = !under.dots.empty() && !under.rows.empty();
                ASSERT_EQ(got.drawn, drawn);
                if (!drawn) {
                    EXPECT_FALSE(got.dot.offset.has_value());
                    continue;
                }
                // The region starts at a whole byte, so an origin of 13 counts from dot 8; lines
                // need no such rounding. Below zoom 1 the block's first dot and line stand for it.
                const int64_t x = 8 * (c.originX / 8) + under.dots.front();
                const int64_t y = c.originY + under.rows.front();
                EXPECT_EQ(got.x, x);
                EXPECT_EQ(got.y, y);
                // The region may hold more than the image: a record has 96 dots, but with a Width
                // of 70 dot 70 is already outside and must have no offset.
                const bool inImage =
                    x < std::min<int64_t>(header.Width, 8 * kBytesPerLine) && y < kHeight;
                ASSERT_EQ(got.dot.offset.has_value(), inImage);
                if (!inImage)
                    continue;
                const int64_t offset = LiteralOffset(header, ch, x, y);
                EXPECT_EQ(*got.dot.offset, offset);
                EXPECT_EQ(got.dot.mask, 0x80 >> (x % 8));
                // Past the end of a shortened file the offset is still known from the layout; only
                // the bit is missing.
                if (offset >= fileSize) {
                    EXPECT_FALSE(got.dot.bit.has_value());
                } else {
                    ASSERT_TRUE(got.dot.bit.has_value());
                    EXPECT_EQ(
                        *got.dot.bit,
                        RegionBit(region, ch, under.rows.front(), under.dots.front()) ? 1 : 0);
                }
                // Counts are compared even where the first dot's bit is missing, so there too they
                // must agree with the region's bytes.
                if (c.zoom < 1.0f) {
                    int64_t set = 0;
                    for (int64_t row : under.rows)
                        for (int64_t dot : under.dots)
                            set += RegionBit(region, ch, row, dot) ? 1 : 0;
                    EXPECT_EQ(got.blockDots,
                              static_cast<int64_t>(under.rows.size() * under.dots.size()));
                    EXPECT_EQ(got.setDots, set);
                }
            }
            // The readout's own x ignores the channel offsets. With origin 8 at zoom 4, pixel 7 is
            // dot 8 + 1 = 9, whichever way the channels are shifted.
            EXPECT_EQ(readout.x, 8 * (c.originX / 8) +
                                     (c.zoom > 1.0f ? static_cast<int64_t>(std::floor(px / c.zoom))
                                                    : test::ReferenceFirstDotFrom(px, c.zoom)));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadoutAgainstReference,
    ::testing::Values(
        ReadoutCase{"Zoom1", 1.0f, 0, 0, {0, 0, 0}, {0, 0, 0}, 0, -1},
        ReadoutCase{"Zoom1Offsets", 1.0f, 16, 5, {3, -4, 9}, {2, -3, 0}, 0, -1},
        ReadoutCase{"Zoom1OriginInsideAByte", 1.0f, 13, 0, {0, 1, 0}, {0, 0, 1}, 0, -1},
        ReadoutCase{"Zoom4Offsets", 4.0f, 8, 3, {1, -5, 0}, {-2, 3, 1}, 0, -1},
        ReadoutCase{"Zoom2", 2.0f, 0, 0, {0, 0, 0}, {0, 0, 0}, 0, -1},
        ReadoutCase{"Zoom1Over2Offsets", 0.5f, 0, 1, {2, -1, 0}, {-3, 1, 0}, 0, -1},
        ReadoutCase{"Zoom1Over4", 0.25f, 24, 0, {0, 0, 5}, {0, -1, 0}, 0, -1},
        ReadoutCase{"Zoom1Over8", 0.125f, 0, 0, {-2, 0, 0}, {0, 0, -5}, 0, -1},
        ReadoutCase{"NarrowerImageThanRecord", 1.0f, 0, 0, {0, 0, 0}, {0, 0, 0}, 70, -1},
        ReadoutCase{"ShortFile", 1.0f, 0, 20, {0, 2, 0}, {0, 0, 3}, 0, 48 + 25 * 36 + 7},
        ReadoutCase{"ShortFileZoom1Over2", 0.5f, 0, 10, {0, 0, 0}, {0, 0, 0}, 0, 48 + 30 * 36}),
    test::ByName());

TEST(ReadoutPosition, MillimetresAndInchesFollowThePositiveDpiOnly) {
    RipFileBuilder builder(1, 4, 4);
    TempDir dir;
    const std::string path = dir.File("a.rip");
    builder.WriteTo(path);
    const auto file = DefaultFileSystem().OpenRead(path);
    RipHeader header = builder.Header();
    // At 254 dpi ten dots are 10 / 254 inch, which is 1 mm. The resolution comes from the header
    // passed in, so it can change here without writing the file again.
    header.XDPI = 254;
    header.YDPI = 0;
    const Readout readout = ReadDotPosition(*file, header, 10, 3);
    ASSERT_TRUE(readout.xMm.has_value());
    EXPECT_DOUBLE_EQ(*readout.xMm, 1.0);
    EXPECT_DOUBLE_EQ(*readout.xInch, 10.0 / 254);
    EXPECT_FALSE(readout.yMm.has_value());
    EXPECT_FALSE(readout.yInch.has_value());
    header.YDPI = -72;
    EXPECT_FALSE(ReadDotPosition(*file, header, 10, 3).yMm.has_value());
}

// The probe of a dot: outside the image no offset; past the end of the file no bit.
TEST(ReadoutPosition, DotsOutsideTheImageOrTheFileHaveNoBit) {
    RipFileBuilder builder(2, 2, 3);
    // The only set dot, in the file's last byte. Its neighbour, dot 8, shares that byte and must
    // read 0, which tells a wrong mask from a wrong offset.
    builder.SetDot(1, 2, 9);
    TempDir dir;
    const std::string path = dir.File("a.rip");
    builder.WriteTo(path);
    const auto file = DefaultFileSystem().OpenRead(path);
    const RipHeader header = builder.Header();
    // The image is 16 dots by 3 lines, so 16 and 3 are the first values outside, and -1 the last
    // before it.
    const struct {
        int64_t x, y;
        std::optional<int64_t> offset;
        std::optional<int> bit;
    } cases[] = {
        {9, 2, 48 + (2 * 2 + 1) * 2 + 1, 1}, {8, 2, 48 + (2 * 2 + 1) * 2 + 1, 0},
        {16, 0, std::nullopt, std::nullopt}, {-1, 0, std::nullopt, std::nullopt},
        {0, 3, std::nullopt, std::nullopt},  {0, -1, std::nullopt, std::nullopt},
    };
    for (const auto& probe : cases) {
        SCOPED_TRACE(::testing::Message() << probe.x << "," << probe.y);
        const Readout readout = ReadDotPosition(*file, header, probe.x, probe.y);
        // Both channels are listed even for a dot outside the image; the optionals then compare
        // equal when both are empty.
        ASSERT_EQ(readout.channels.size(), 2u);
        EXPECT_EQ(readout.channels[1].dot.offset, probe.offset);
        EXPECT_EQ(readout.channels[1].dot.bit, probe.bit);
    }
}

TEST(ReadoutPosition, LinesBeyondFourGibAreReadWhereTheyLie) {
    constexpr int32_t kColors = 12;
    constexpr int32_t kBytesPerLine = 240;
    constexpr int32_t kHeight = 2000000;
    constexpr int64_t kFarLine = 1700000;
    const RipHeader header = test::PlainHeader(kColors, kBytesPerLine, kHeight);
    TempDir dir;
    const std::string path = dir.File("large.rip");
    // 48 + (1700000 * 12 + 11) * 240 + 125 = 4896002813. Cut to 32 bits it would be 601035517, a
    // place in the file that holds zeros.
    const int64_t offset = LiteralOffset(header, 11, 1000, kFarLine);
    ASSERT_GT(offset, int64_t{1} << 32);
    // Dot 1000 is the first of its byte.
    ASSERT_TRUE(test::WriteSparseFile(path,
                                      RIP_HEADER_SIZE + int64_t{kHeight} * kColors * kBytesPerLine,
                                      {{0, test::HeaderBytes(header)}, {offset, {0x80}}}));
    const auto file = DefaultFileSystem().OpenRead(path);
    const Readout readout = ReadDotPosition(*file, header, 1000, kFarLine);
    EXPECT_EQ(readout.channels[11].dot.offset, offset);
    EXPECT_EQ(readout.channels[11].dot.bit, 1);
    // Nothing was written here, and holes in a sparse file read as zero, so a 1 would come from
    // the wrong record.
    EXPECT_EQ(readout.channels[10].dot.bit, 0);
    EXPECT_EQ(ReadDotPosition(*file, header, 1001, kFarLine).channels[11].dot.bit, 0);
}

TEST(ReadoutForms, JsonCarriesTheSchemaAndNullsForWhatIsMissing) {
    Readout readout;
    readout.x = 17;
    readout.y = 2;
    // Only x gets a physical position: JSON must write y_mm as null, while the text leaves y out
    // of the millimetres and inches.
    readout.xMm = 0.6;
    readout.xInch = 0.6 / 25.4;
    ChannelReadout inside;
    inside.slot = 0;
    inside.drawn = true;
    inside.x = 17;
    inside.y = 2;
    inside.dot = {100, 0x40, 1};
    ChannelReadout outside;
    // Slot 9 is named by its number counted from one, "10", while slot 0 has a letter. It is not
    // drawn, so its position is null in JSON and absent from the text.
    outside.slot = 9;
    outside.visible = false;
    readout.channels = {inside, outside};
    EXPECT_EQ(ReadoutJson(readout),
              "{\"schema\":\"velmora-probe/1\",\"x\":17,\"y\":2,\"x_mm\":0.6000,\"y_mm\":null,"
              "\"channels\":[{\"slot\":0,\"name\":\"K\",\"visible\":true,\"x\":17,\"y\":2,"
              "\"bit\":1,\"offset\":100,\"mask\":64},{\"slot\":9,\"name\":\"10\",\"visible\":"
              "false,\"x\":null,\"y\":null,\"bit\":null,\"offset\":null,\"mask\":null}]}");
    // The text takes its words from the caller, the last one standing for a missing value. The
    // mask is hexadecimal here, 0x40, but 64 in JSON.
    const ReadoutWords words{"on", "off", "bit", "at", "mask", "-"};
    EXPECT_EQ(ReadoutText(readout, words),
              "x 17, y 2; x 0.60 mm, 0.024 in\n"
              "K on (17, 2) bit 1 at 100 mask 0x40\n"
              "10 off bit - at - mask -\n");
}

TEST(ReadoutForms, DotPositionsAreTwoDecimalNumbersWithOneComma) {
    // Spaces around a number and a plus sign are accepted, and a negative number parses, since the
    // image's bounds are not checked here. 2147483648 is one more than int32_t holds and must be
    // refused, not wrapped.
    const struct {
        const char* text;
        std::optional<std::pair<int32_t, int32_t>> position;
    } cases[] = {
        {"3,4", std::pair{3, 4}},   {" 10 , +7 ", std::pair{10, 7}},
        {"-1,0", std::pair{-1, 0}}, {"2147483647,2147483647", std::pair{INT32_MAX, INT32_MAX}},
        {"3", std::nullopt},        {"3,", std::nullopt},
        {",4", std::nullopt},       {"3,4,5", std::nullopt},
        {"0x10,4", std::nullopt},   {"2147483648,0", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<DotPosition> got = ParseDotPosition(c.text);
        // Stops on a mismatch, so that a parsed position has an expected one to be compared with
        // below.
        ASSERT_EQ(got.has_value(), c.position.has_value());
        if (got) {
            EXPECT_EQ(got->x, c.position->first);
            EXPECT_EQ(got->y, c.position->second);
        }
    }
}

}  // namespace
}  // namespace velmora
