#include <gtest/gtest.h>
#include <tiffio.h>

#include <string>
#include <vector>

#include "case_name.h"
#include "interop/rip_pack.h"
#include "interop/separation_export.h"
#include "rip_file_builder.h"
#include "separation_files.h"

namespace velmora {
namespace {

using test::ReadWholeFile;
using test::RipFileBuilder;
using test::TempDir;

// A random file of `bits` bits per pixel with its line padding zero, as the pack makes them.
RipFileBuilder RandomRip(int colors, int bits, int32_t width, int32_t height, uint32_t seed) {
    const int32_t bytesPerLine = (width * bits + 7) / 8;
    RipFileBuilder builder(colors, bytesPerLine, height);
    builder.Header().Signature = 0x12345678;
    builder.Header().XDPI = 1440;
    builder.Header().YDPI = 720;
    builder.Header().Width = width;
    builder.Header().BitsPerPixel = bits;
    builder.FillRandom(seed);
    for (int c = 0; c < colors; ++c) {
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t dot = width * bits; dot < bytesPerLine * 8; ++dot)
                builder.SetDot(c, y, dot, false);
        }
    }
    return builder;
}

// The level of pixel x of a record, read bit by bit.
int LevelAt(const RipFileBuilder& rip, int c, int32_t y, int32_t x, int bits) {
    int level = 0;
    for (int b = 0; b < bits; ++b) {
        const int32_t dot = x * bits + b;
        level = (level << 1) | ((rip.GetByte(c, y, dot / 8) >> (7 - dot % 8)) & 1);
    }
    return level;
}

struct RoundTripCase {
    const char* name;
    int bits;
    int32_t width;
    int colors;
    SeparationFormat format;
};

void PrintTo(const RoundTripCase& c, std::ostream* os) {
    *os << c.name;
}

class SeparationRoundTripTest : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(SeparationRoundTripTest, PackOfTheExportIsTheFileByteForByte) {
    const RoundTripCase& c = GetParam();
    TempDir dir;
    const RipFileBuilder rip = RandomRip(c.colors, c.bits, c.width, 23, 5);
    rip.WriteTo(dir.File("in.rip"));
    std::vector<std::string> written;
    const auto refusal = ExportSeparations(DefaultFileSystem(), dir.File("in.rip"), dir.Path(),
                                           c.format, std::nullopt, &written);
    ASSERT_FALSE(refusal) << *refusal;
    ASSERT_EQ(written.size(), static_cast<size_t>(c.colors));
    PackOptions options;
    options.signature = 0x12345678;
    options.bitsPerPixel = c.bits;
    // A TIFF carries the resolution; Netpbm has no place for it.
    if (c.format == SeparationFormat::kPbm)
        options.dpi = std::make_pair(1440, 720);
    ASSERT_FALSE(PackRipFile(DefaultFileSystem(), dir.File("out.rip"), written, options));
    EXPECT_EQ(ReadWholeFile(dir.File("out.rip")), rip.Bytes());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SeparationRoundTripTest,
    ::testing::Values(RoundTripCase{"TiffOneBit", 1, 83, 4, SeparationFormat::kTiff},
                      RoundTripCase{"TiffTwoBits", 2, 37, 3, SeparationFormat::kTiff},
                      RoundTripCase{"TiffFourBits", 4, 19, 2, SeparationFormat::kTiff},
                      RoundTripCase{"TiffTwelveInks", 1, 16, 12, SeparationFormat::kTiff},
                      RoundTripCase{"PbmOneBit", 1, 83, 4, SeparationFormat::kPbm},
                      RoundTripCase{"PgmTwoBits", 2, 37, 3, SeparationFormat::kPbm},
                      RoundTripCase{"PgmFourBits", 4, 19, 2, SeparationFormat::kPbm}),
    test::ByName());

TEST(SeparationExportTest, TiffsAreGroup4InkBlackWithTheHeadersResolutionAndInkName) {
    TempDir dir;
    const RipFileBuilder rip = RandomRip(12, 1, 50, 9, 8);
    rip.WriteTo(dir.File("in.rip"));
    ASSERT_FALSE(ExportSeparations(DefaultFileSystem(), dir.File("in.rip"), dir.Path(),
                                   SeparationFormat::kTiff, std::nullopt));
    const char* names[] = {"K", "C", "M", "Y", "LC", "LM", "R1", "R2", "9", "10", "11", "12"};
    for (int c = 0; c < 12; ++c) {
        SCOPED_TRACE(names[c]);
        const auto tiff = test::ReadTiff(dir.File(std::string(names[c]) + ".tif"));
        ASSERT_TRUE(tiff);
        EXPECT_EQ(tiff->bits, 1);
        EXPECT_EQ(tiff->photometric, PHOTOMETRIC_MINISWHITE);
        EXPECT_EQ(tiff->compression, COMPRESSION_CCITTFAX4);
        EXPECT_EQ(tiff->xResolution, 1440.0f);
        EXPECT_EQ(tiff->yResolution, 720.0f);
        EXPECT_EQ(tiff->pageName, names[c]);
        ASSERT_EQ(tiff->pixels.width, 50);
        ASSERT_EQ(tiff->pixels.height, 9);
        for (int32_t y = 0; y < 9; ++y) {
            for (int32_t x = 0; x < 50; ++x)
                ASSERT_EQ(tiff->pixels.At(x, y), LevelAt(rip, c, y, x, 1)) << x << "," << y;
        }
    }
}

TEST(SeparationExportTest, LevelsAreEightBitGreyAndARegionIsCutFromThePage) {
    TempDir dir;
    const RipFileBuilder rip = RandomRip(2, 4, 40, 30, 9);
    rip.WriteTo(dir.File("in.rip"));
    const PixelRegion region{3, 7, 21, 11};
    ASSERT_FALSE(ExportSeparations(DefaultFileSystem(), dir.File("in.rip"), dir.Path(),
                                   SeparationFormat::kTiff, region));
    const auto tiff = test::ReadTiff(dir.File("C.tif"));
    ASSERT_TRUE(tiff);
    EXPECT_EQ(tiff->bits, 8);
    EXPECT_EQ(tiff->photometric, PHOTOMETRIC_MINISWHITE);
    ASSERT_EQ(tiff->pixels.width, 21);
    ASSERT_EQ(tiff->pixels.height, 11);
    for (int32_t y = 0; y < 11; ++y) {
        for (int32_t x = 0; x < 21; ++x)
            ASSERT_EQ(tiff->pixels.At(x, y), LevelAt(rip, 1, y + 7, x + 3, 4)) << x << "," << y;
    }
}

TEST(SeparationExportTest, AOneBitRegionOffTheByteGridKeepsItsDots) {
    TempDir dir;
    const RipFileBuilder rip = RandomRip(1, 1, 40, 6, 4);
    rip.WriteTo(dir.File("in.rip"));
    ASSERT_FALSE(ExportSeparations(DefaultFileSystem(), dir.File("in.rip"), dir.Path(),
                                   SeparationFormat::kTiff, PixelRegion{5, 1, 30, 4}));
    const auto tiff = test::ReadTiff(dir.File("K.tif"));
    ASSERT_TRUE(tiff);
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < 30; ++x)
            ASSERT_EQ(tiff->pixels.At(x, y), LevelAt(rip, 0, y + 1, x + 5, 1)) << x << "," << y;
    }
}

TEST(SeparationExportTest, MissingRecordsAtTheEndReadAsEmpty) {
    TempDir dir;
    RipFileBuilder rip = RandomRip(2, 1, 16, 4, 2);
    // The last line's second record is cut off.
    rip.WriteTo(dir.File("in.rip"), 48 + 2 * 2 * 4 - 2);
    ASSERT_FALSE(ExportSeparations(DefaultFileSystem(), dir.File("in.rip"), dir.Path(),
                                   SeparationFormat::kPbm, std::nullopt));
    const std::vector<uint8_t> pbm = ReadWholeFile(dir.File("C.pbm"));
    ASSERT_EQ(pbm.size(), std::string("P4\n16 4\n").size() + 8);
    EXPECT_EQ(pbm[pbm.size() - 2], 0);
    EXPECT_EQ(pbm[pbm.size() - 1], 0);
    EXPECT_EQ(pbm[pbm.size() - 3], rip.GetByte(1, 2, 1));
}

struct ExportRefusalCase {
    const char* name;
    int32_t bytesPerLine;
    int32_t width;
    std::optional<PixelRegion> region;
    const char* messagePart;
};

void PrintTo(const ExportRefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class SeparationExportRefusalTest : public ::testing::TestWithParam<ExportRefusalCase> {};

TEST_P(SeparationExportRefusalTest, WritesNothing) {
    const ExportRefusalCase& c = GetParam();
    TempDir dir;
    RipFileBuilder rip(2, c.bytesPerLine, 4);
    rip.Header().Width = c.width;
    rip.WriteTo(dir.File("in.rip"));
    const auto refusal = ExportSeparations(DefaultFileSystem(), dir.File("in.rip"), dir.Path(),
                                           SeparationFormat::kTiff, c.region);
    ASSERT_TRUE(refusal);
    EXPECT_NE(refusal->find(c.messagePart), std::string::npos) << *refusal;
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"in.rip"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SeparationExportRefusalTest,
    ::testing::Values(
        ExportRefusalCase{"EightBitsPerPixel", 8, 8, std::nullopt, "8 bits per pixel"},
        ExportRefusalCase{"WidthZero", 8, 0, std::nullopt, "not one the viewer accepts"},
        ExportRefusalCase{"RegionPastTheRight", 2, 16, PixelRegion{10, 0, 7, 1}, "does not lie"},
        ExportRefusalCase{"RegionPastTheBottom", 2, 16, PixelRegion{0, 3, 1, 2}, "does not lie"},
        ExportRefusalCase{"RegionEmpty", 2, 16, PixelRegion{0, 0, 0, 2}, "does not lie"}),
    test::ByName());

}  // namespace
}  // namespace velmora
