/*
 * Packs small random separations, written as PBM, PGM or TIFF files, into a RIP file with
 * PackRipFile and compares the output byte for byte with what ExpectedRip builds from the same
 * pixels. An empty result from PackRipFile means success, and a refusal carries its message.
 * Accepted inputs run through PackTest; refused ones run through PackRefusalTest, which also
 * compares the folder's entries before and after the call. The remaining tests cover widths that
 * read back as another depth, the choice of a page, and an output path that is a link or cannot be
 * replaced.
 */
#include <gtest/gtest.h>
#include <tiffio.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "case_name.h"
#include "interop/rip_pack.h"
#include "rip_file_builder.h"
#include "separation_files.h"

namespace velmora {
namespace {

using test::ExpectedRip;
using test::ReadWholeFile;
using test::SeparationPixels;
using test::TempDir;
using test::TiffWriteOptions;

// How a case writes its separations: one writer per format.
using SeparationWriter =
    std::function<void(const std::string& path, const SeparationPixels& pixels)>;

// One accepted pack. The expected resolution is kept apart from the options because it can come
// from three places: a dpi in the options, else the one the files carry, else 360 x 360.
struct PackCase {
    const char* name;
    int bits;
    int32_t width;
    int32_t height;
    int colors;
    SeparationWriter write;
    PackOptions options;
    int32_t expectedXdpi;
    int32_t expectedYdpi;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of PackCase. Without it a failing case would be shown as a dump of the struct's bytes.
void PrintTo(const PackCase& c, std::ostream* os) {
    *os << c.name;
}

// The options are captured by copy, since the parameter is gone by the time a test calls the
// returned writer.
SeparationWriter Tiff(TiffWriteOptions options) {
    return [options](const std::string& path, const SeparationPixels& pixels) {
        test::WriteTiff(path, pixels, options);
    };
}

PackOptions WithDpi(int32_t x, int32_t y) {
    PackOptions options;
    options.dpi = std::make_pair(x, y);
    return options;
}

// A depth of 2 or 4 also changes which inputs are accepted: 8-bit greyscale samples that are drop
// levels, in place of 1-bit images.
PackOptions WithBits(int bits, uint32_t signature = kDefaultPackSignature) {
    PackOptions options;
    options.bitsPerPixel = bits;
    options.signature = signature;
    return options;
}

class PackTest : public ::testing::TestWithParam<PackCase> {};

// Writes one file per channel and packs them in channel order. Comparing whole files checks
// header, record order and line padding at once.
TEST_P(PackTest, MakesTheFileTheSeparationsSpell) {
    const PackCase& c = GetParam();
    TempDir dir;
    std::vector<SeparationPixels> separations;
    std::vector<std::string> paths;
    for (int channel = 0; channel < c.colors; ++channel) {
        // Seeds 17, 18 and so on give each channel its own pixels, so two swapped channels would
        // show. The last argument is the highest level: (1 << 2) - 1 = 3 for two bits.
        separations.push_back(
            test::RandomSeparation(c.width, c.height, 17u + channel, (1 << c.bits) - 1));
        // The names have no extension, so the pack has to tell the formats apart by content.
        paths.push_back(dir.File("sep" + std::to_string(channel)));
        c.write(paths.back(), separations.back());
    }
    const std::string out = dir.File("out.rip");
    const auto refusal = PackRipFile(DefaultFileSystem(), out, paths, c.options);
    ASSERT_FALSE(refusal) << *refusal;
    // The signature comes from the options, so TwoBitLevelsFromPgm, which sets 7, expects 7 in the
    // output.
    EXPECT_EQ(ReadWholeFile(out), ExpectedRip(separations, c.bits, c.expectedXdpi, c.expectedYdpi,
                                              c.options.signature));
}

const TiffWriteOptions kMinIsWhite{};
// In a 1-bit TIFF, MINISBLACK makes 0 black and MINISWHITE makes 0 white. Both cases expect the
// dots of the SeparationPixels, whichever of the two the file uses.
const TiffWriteOptions kMinIsBlack{1, PHOTOMETRIC_MINISBLACK, COMPRESSION_NONE, {}, {}, 2};
// The resolutions across and down differ, so that a swap of X and Y would show.
const TiffWriteOptions kGroup4{
    1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4, 600.0f, 300.0f, RESUNIT_INCH};
// 283.46 x 2.54 is 719.99 and 141.73 x 2.54 is 359.99 dots per inch. The expected 720 x 360
// therefore needs rounding to the nearest; cutting off the fraction would give 719 x 359.
const TiffWriteOptions kLzwPerCentimetre{1,       PHOTOMETRIC_MINISBLACK, COMPRESSION_LZW, 283.46f,
                                         141.73f, RESUNIT_CENTIMETER};
const TiffWriteOptions kPackBits{1, PHOTOMETRIC_MINISWHITE, COMPRESSION_PACKBITS, {}, {}, 2};
const TiffWriteOptions kLevels{8, PHOTOMETRIC_MINISBLACK, COMPRESSION_ADOBE_DEFLATE, {}, {}, 2};

const SeparationWriter kPbm = [](const std::string& path, const SeparationPixels& pixels) {
    test::WritePbm(path, pixels);
};
// With 61 pixels a PBM line is 8 bytes, and its last 3 bits are padding. The expected file is
// built from the pixels alone, so nothing in those bits may reach the output.
const SeparationWriter kPbmWithPadding = [](const std::string& path,
                                            const SeparationPixels& pixels) {
    test::WritePbm(path, pixels, true);
};
// The maximum value is 255 although the samples stop at 3 or 15: the pack takes a sample as the
// level itself and does not scale it.
const SeparationWriter kPgm = [](const std::string& path, const SeparationPixels& pixels) {
    test::WritePgm(path, pixels, 255);
};

// A width is accepted when (bytes per line x 8) / width, rounded down, gives the depth back. Five
// 1-bit pixels take 1 byte and 8 / 5 = 1; three 2-bit pixels take 1 byte and 8 / 3 = 2; five 4-bit
// pixels take 3 bytes and 24 / 5 = 4. PackWidthTest holds widths that fail this.
INSTANTIATE_TEST_SUITE_P(
    Cases, PackTest,
    ::testing::Values(
        PackCase{"PbmFourInks", 1, 64, 9, 4, kPbm, {}, 360, 360},
        PackCase{"PbmPaddingBitsAreDropped", 1, 61, 7, 2, kPbmWithPadding, {}, 360, 360},
        PackCase{"PbmTwelveInksGivenDpi", 1, 13, 5, 12, kPbm, WithDpi(720, 1440), 720, 1440},
        PackCase{"FiveWideTheNarrowestOneBit", 1, 5, 1, 1, kPbm, {}, 360, 360},
        PackCase{"ThreeWideTheNarrowestTwoBit", 2, 3, 2, 1, kPgm, WithBits(2), 360, 360},
        PackCase{"TwoWideFourBit", 4, 2, 2, 1, kPgm, WithBits(4), 360, 360},
        PackCase{"FiveWideFourBit", 4, 5, 2, 1, kPgm, WithBits(4), 360, 360},
        PackCase{"TiffMinIsWhite", 1, 45, 6, 3, Tiff(kMinIsWhite), {}, 360, 360},
        PackCase{"TiffMinIsBlack", 1, 45, 6, 3, Tiff(kMinIsBlack), {}, 360, 360},
        PackCase{"TiffGroup4WithResolution", 1, 70, 11, 2, Tiff(kGroup4), {}, 600, 300},
        PackCase{"TiffGivenDpiWins", 1, 70, 11, 2, Tiff(kGroup4), WithDpi(90, 91), 90, 91},
        PackCase{"TiffLzwPerCentimetre", 1, 33, 4, 2, Tiff(kLzwPerCentimetre), {}, 720, 360},
        PackCase{"TiffPackBits", 1, 100, 3, 1, Tiff(kPackBits), {}, 360, 360},
        PackCase{"TwoBitLevelsFromPgm", 2, 37, 5, 3, kPgm, WithBits(2, 7), 360, 360},
        PackCase{"FourBitLevelsFromPgm", 4, 9, 4, 2, kPgm, WithBits(4), 360, 360},
        PackCase{"TwoBitLevelsFromTiff", 2, 30, 5, 4, Tiff(kLevels), WithBits(2), 360, 360},
        PackCase{"FourBitLevelsFromTiff", 4, 31, 3, 2, Tiff(kLevels), WithBits(4), 360, 360}),
    test::ByName());

// Refusals: the message names the fault, and the folder holds what it held before.
struct RefusalCase {
    const char* name;
    // Runs inside the test with that test's folder and returns the paths in pack order. It may
    // also put something at out.rip, the fixed output name.
    std::function<std::vector<std::string>(const TempDir& dir)> makeInputs;
    PackOptions options;
    const char* messagePart;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

// The top level is 1, so these pixels are meant for 1-bit images. Different seeds keep pages and
// channels apart.
test::SeparationPixels Pixels(int32_t width, int32_t height, uint32_t seed) {
    return test::RandomSeparation(width, height, seed, 1);
}

// Two PBM images one after the other in one file, as Ghostscript's pbmraw device writes a
// document's pages.
std::string TwoImagePbm(const TempDir& dir, const test::SeparationPixels& first,
                        const test::SeparationPixels& second) {
    // The file names are fixed, so a second call in the same folder would overwrite the pages.pbm
    // of the first.
    test::WritePbm(dir.File("first.pbm"), first);
    test::WritePbm(dir.File("second.pbm"), second);
    std::vector<uint8_t> bytes = ReadWholeFile(dir.File("first.pbm"));
    const std::vector<uint8_t> more = ReadWholeFile(dir.File("second.pbm"));
    // Raw PBM images need no separator: the second header starts right after the last raster byte
    // of the first.
    bytes.insert(bytes.end(), more.begin(), more.end());
    std::filesystem::remove(dir.File("first.pbm"));
    std::filesystem::remove(dir.File("second.pbm"));
    test::WriteWholeFile(dir.File("pages.pbm"), bytes);
    return dir.File("pages.pbm");
}

// Pages count from 1: 2 picks the second image, and 3 is refused for a TIFF of two pages.
PackOptions WithPage(int32_t page) {
    PackOptions options;
    options.page = page;
    return options;
}

// The seed is fixed, so files of one size hold the same pixels, which is enough for a refusal. The
// name need not end in .pbm, which lets a case make out.rip an input.
std::string Pbm(const TempDir& dir, const std::string& name, int32_t width, int32_t height) {
    test::WritePbm(dir.File(name), test::RandomSeparation(width, height, 3, 1));
    return dir.File(name);
}

class PackRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(PackRefusalTest, WritesNothing) {
    const RefusalCase& c = GetParam();
    TempDir dir;
    const std::vector<std::string> inputs = c.makeInputs(dir);
    // Taken after the inputs are made, so that they, and an out.rip put there by a case, count as
    // present before the call.
    const std::vector<std::string> before = dir.Entries();
    const auto refusal = PackRipFile(DefaultFileSystem(), dir.File("out.rip"), inputs, c.options);
    ASSERT_TRUE(refusal);
    EXPECT_NE(refusal->find(c.messagePart), std::string::npos) << *refusal;
    // Catches a temporary file left behind as well as a partly written out.rip.
    EXPECT_EQ(dir.Entries(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PackRefusalTest,
    ::testing::Values(
        RefusalCase{"SizesDiffer",
                    [](const TempDir& dir) {
                        return std::vector{Pbm(dir, "a.pbm", 8, 4), Pbm(dir, "b.pbm", 8, 5)};
                    },
                    {},
                    "8 x 5 pixels, but"},
        RefusalCase{"NotOneBit",
                    [](const TempDir& dir) {
                        // The default options pack one bit per pixel, so greyscale is refused even
                        // though these levels would fit in two bits.
                        test::WritePgm(dir.File("a.pgm"), test::RandomSeparation(4, 4, 1, 3), 3);
                        return std::vector{dir.File("a.pgm")};
                    },
                    {},
                    "not a 1-bit image"},
        RefusalCase{"NotLevels",
                    [](const TempDir& dir) { return std::vector{Pbm(dir, "a.pbm", 8, 4)}; },
                    WithBits(2), "not an 8-bit greyscale"},
        RefusalCase{"LevelTooLarge",
                    [](const TempDir& dir) {
                        // Two bits hold levels up to 3. Among 81 random samples between 0 and 255,
                        // one above that is all but certain.
                        test::WritePgm(dir.File("a.pgm"), test::RandomSeparation(9, 9, 1, 255),
                                       255);
                        return std::vector{dir.File("a.pgm")};
                    },
                    WithBits(2), "drop level above 3"},
        RefusalCase{"Missing",
                    [](const TempDir& dir) { return std::vector{dir.File("none.pbm")}; },
                    {},
                    "cannot be opened"},
        RefusalCase{"NotAnImage",
                    [](const TempDir& dir) {
                        test::WriteWholeFile(dir.File("a.txt"), {'h', 'e', 'l', 'l', 'o'});
                        return std::vector{dir.File("a.txt")};
                    },
                    {},
                    "neither a PBM"},
        RefusalCase{"ColourTiff",
                    [](const TempDir& dir) {
                        TIFF* tiff = TIFFOpen(dir.File("rgb.tif").c_str(), "w");
                        TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, 2u);
                        TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, 1u);
                        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
                        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
                        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
                        // Two pixels of three 8-bit samples make 6 bytes, the only scanline of the
                        // image.
                        uint8_t row[6] = {};
                        TIFFWriteScanline(tiff, row, 0, 0);
                        // Closing writes the TIFF directory; until then the file could not be read
                        // back.
                        TIFFClose(tiff);
                        return std::vector{dir.File("rgb.tif")};
                    },
                    {},
                    "3 sample(s)"},
        RefusalCase{"TruncatedMidway",
                    [](const TempDir& dir) {
                        const std::string path = Pbm(dir, "a.pbm", 16, 40);
                        std::vector<uint8_t> bytes = ReadWholeFile(path);
                        bytes.resize(bytes.size() - 3);
                        test::WriteWholeFile(path, bytes);
                        return std::vector{path};
                    },
                    {},
                    "ends before its last line"},
        RefusalCase{"ThirteenSeparations",
                    [](const TempDir& dir) {
                        // Pbm runs once and its path is repeated 13 times. Twelve separations are
                        // still accepted, as PbmTwelveInksGivenDpi shows.
                        return std::vector<std::string>(13, Pbm(dir, "a.pbm", 8, 1));
                    },
                    {},
                    "not 13"},
        RefusalCase{"OutIsAnInput",
                    [](const TempDir& dir) {
                        return std::vector{Pbm(dir, "a.pbm", 8, 1), Pbm(dir, "out.rip", 8, 1)};
                    },
                    {},
                    "is the separation"},
        RefusalCase{"OutIsAHardLinkOfAnInput",
                    [](const TempDir& dir) {
                        const std::string path = Pbm(dir, "a.pbm", 8, 1);
                        // The two paths differ but lead to one file, so comparing path strings
                        // would not notice that the output is an input.
                        std::filesystem::create_hard_link(path, dir.File("out.rip"));
                        return std::vector{path};
                    },
                    {},
                    "is the separation"},
        RefusalCase{"SeveralPagesWithoutPage",
                    [](const TempDir& dir) {
                        // With no page in the options the pack does not fall back to the first
                        // one; it asks for a choice.
                        test::WriteTiffPages(dir.File("a.tif"), {Pixels(8, 2, 1), Pixels(8, 2, 2)},
                                             kMinIsWhite);
                        return std::vector{dir.File("a.tif")};
                    },
                    {},
                    "holds 2 pages; give --page N"},
        RefusalCase{"NoSuchPage",
                    [](const TempDir& dir) {
                        test::WriteTiffPages(dir.File("a.tif"), {Pixels(8, 2, 1), Pixels(8, 2, 2)},
                                             kMinIsWhite);
                        return std::vector{dir.File("a.tif")};
                    },
                    WithPage(3), "no page 3 (the TIFF holds 2)"},
        RefusalCase{"PageOfAPbm",
                    [](const TempDir& dir) { return std::vector{Pbm(dir, "a.pbm", 8, 1)}; },
                    WithPage(2), "no page 2 (the file holds 1)"},
        RefusalCase{"SeveralPbmImagesWithoutPage",
                    [](const TempDir& dir) {
                        return std::vector{TwoImagePbm(dir, Pixels(8, 2, 1), Pixels(8, 2, 2))};
                    },
                    {},
                    "holds 2 pages; give --page N"},
        RefusalCase{"ResolutionsDiffer",
                    [](const TempDir& dir) {
                        // a.tif carries 600 x 300 and c.tif 600 x 600, while b.pbm is a TIFF
                        // despite its name, written with default options. The message names c.tif
                        // and still quotes 600 x 300, so b.pbm must neither trip the check nor
                        // replace what a.tif set.
                        test::WriteTiff(dir.File("a.tif"), Pixels(8, 2, 1), kGroup4);
                        test::WriteTiff(dir.File("b.pbm"), Pixels(8, 2, 2), {});
                        test::WriteTiff(dir.File("c.tif"), Pixels(8, 2, 3),
                                        {1, PHOTOMETRIC_MINISWHITE, COMPRESSION_NONE, 600.0f,
                                         600.0f, RESUNIT_INCH});
                        return std::vector{dir.File("a.tif"), dir.File("b.pbm"), dir.File("c.tif")};
                    },
                    {},
                    "c.tif: 600 x 600 dpi, but the separations before it 600 x 300; give --dpi"},
        RefusalCase{"PbmClaimsMoreThanItHolds",
                    [](const TempDir& dir) {
                        // The header takes 21 bytes, so 79 of the 100 are raster. The claim is
                        // 16777216 / 8 = 2097152 bytes a line times 16777216 lines. Memory for
                        // that could not be had, so the claim has to be held against the file's
                        // size first.
                        const std::string header = "P4\n16777216 16777216\n";
                        std::vector<uint8_t> bytes(header.begin(), header.end());
                        bytes.resize(100, 0xFF);
                        test::WriteWholeFile(dir.File("a.pbm"), bytes);
                        return std::vector{dir.File("a.pbm")};
                    },
                    {},
                    "ends before its last line (it holds 79 of the 35184372088832 bytes"},
        RefusalCase{"PgmClaimsMoreThanItHolds",
                    [](const TempDir& dir) {
                        // The header takes 14 bytes and leaves 986 of the 900000 claimed, which is
                        // 109 whole lines of 9 and part of another. Each sample is 1, a valid
                        // 2-bit level, so the length alone is at fault.
                        const std::string header = "P5 9 100000 3\n";
                        std::vector<uint8_t> bytes(header.begin(), header.end());
                        bytes.resize(1000, 1);
                        test::WriteWholeFile(dir.File("a.pgm"), bytes);
                        return std::vector{dir.File("a.pgm")};
                    },
                    WithBits(2), "ends before its last line"},
        RefusalCase{"CompressedPageFarBeyondItsData",
                    [](const TempDir& dir) {
                        // 40000 blank lines of 2 KiB: Group 4 makes a few KiB of them.
                        test::WriteTiff(
                            dir.File("a.tif"), test::RandomSeparation(16384, 40000, 1, 0),
                            {1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4, {}, {}, 2});
                        // The page unpacks to 2048 x 40000 = 81920000 bytes. 64 MiB is 67108864,
                        // so at 64 to one the compressed data would need 231424 bytes to cover the
                        // rest, far more than it has.
                        return std::vector{dir.File("a.tif")};
                    },
                    {},
                    "more than 64 MiB plus 64 times their size is refused"},
        RefusalCase{"OutIsAFolder",
                    [](const TempDir& dir) {
                        // The folder counts among the entries listed before the call, so the
                        // refusal must leave it in place.
                        std::filesystem::create_directory(dir.File("out.rip"));
                        return std::vector{Pbm(dir, "a.pbm", 8, 1)};
                    },
                    {},
                    "not a regular file"}),
    test::ByName());

// Widths whose whole bytes of n-bit pixels derive another depth: a header with BytesPerLine
// B and Width W reads back as (B x 8) / W bits per pixel.
struct WidthCase {
    int bits;
    int32_t width;
    // The depth read back, rounded down, when B is the fewest whole bytes that hold the line:
    // three 4-bit pixels are 12 bits, so 2 bytes, and 16 / 3 = 5.
    int derived;
};

TEST(PackWidthTest, RefusesAWidthThatReadsBackAsAnotherDepth) {
    for (const WidthCase c :
         {WidthCase{1, 1, 8}, WidthCase{1, 2, 4}, WidthCase{1, 3, 2}, WidthCase{1, 4, 2},
          WidthCase{2, 1, 8}, WidthCase{2, 2, 4}, WidthCase{4, 1, 8}, WidthCase{4, 3, 5}}) {
        SCOPED_TRACE(std::to_string(c.bits) + " bits, " + std::to_string(c.width) + " wide");
        TempDir dir;
        const auto pixels = test::RandomSeparation(c.width, 3, 1, (1 << c.bits) - 1);
        if (c.bits == 1)
            test::WritePbm(dir.File("a"), pixels);
        else
            test::WritePgm(dir.File("a"), pixels, 255);
        const auto refusal = PackRipFile(DefaultFileSystem(), dir.File("out.rip"), {dir.File("a")},
                                         WithBits(c.bits));
        ASSERT_TRUE(refusal);
        EXPECT_NE(refusal->find("derives " + std::to_string(c.derived) + " bits per pixel, not " +
                                std::to_string(c.bits)),
                  std::string::npos)
            << *refusal;
        EXPECT_EQ(dir.Entries(), std::vector<std::string>{"a"});
    }
}

// Page 2 of each file of two pages, TIFF or PBM, and TIFFs of different resolutions once
// --dpi is given.
TEST(PackPageTest, PacksThePageAskedFor) {
    TempDir dir;
    // Seeds 4, 5 and 6 make the second pages and 1, 2 and 3 the first ones, so a first page packed
    // by mistake would not match.
    const auto k = Pixels(20, 3, 4);
    const auto c = Pixels(20, 3, 5);
    const auto m = Pixels(20, 3, 6);
    test::WriteTiffPages(dir.File("k.tif"), {Pixels(20, 3, 1), k}, kGroup4);
    test::WriteTiffPages(dir.File("c.tif"), {Pixels(20, 3, 2), c}, kMinIsWhite);
    const std::string pbm = TwoImagePbm(dir, Pixels(20, 3, 3), m);
    PackOptions options = WithPage(2);
    options.dpi = std::make_pair(100, 200);
    const auto refusal = PackRipFile(DefaultFileSystem(), dir.File("out.rip"),
                                     {dir.File("k.tif"), dir.File("c.tif"), pbm}, options);
    ASSERT_FALSE(refusal) << *refusal;
    EXPECT_EQ(ReadWholeFile(dir.File("out.rip")),
              ExpectedRip({k, c, m}, 1, 100, 200, kDefaultPackSignature));
}

// OUT a link: the file it leads to is written and the link kept.
TEST(PackReplaceTest, AnOutThatIsALinkKeepsTheLink) {
    TempDir dir;
    const auto k = Pixels(8, 2, 1);
    test::WritePbm(dir.File("k.pbm"), k);
    test::WriteWholeFile(dir.File("real.rip"), {1, 2, 3});
    // The target is relative, so it is resolved from the link's own folder and not from the
    // working directory.
    std::filesystem::create_symlink("real.rip", dir.File("out.rip"));
    ASSERT_FALSE(PackRipFile(DefaultFileSystem(), dir.File("out.rip"), {dir.File("k.pbm")}, {}));
    // A rename straight onto out.rip would replace the link itself and leave real.rip with its old
    // three bytes.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("out.rip")));
    EXPECT_EQ(ReadWholeFile(dir.File("real.rip")),
              ExpectedRip({k}, 1, 360, 360, kDefaultPackSignature));
}

// Fails the rename that would put the finished file in place.
class NoRenameFileSystem final : public PosixFileSystem {
  public:
    bool Rename(const std::string&, const std::string&) override { return false; }
};

TEST(PackReplaceTest, AnOutThatCannotBeReplacedStaysAsItWas) {
    TempDir dir;
    const std::string out = dir.File("out.rip");
    test::WriteWholeFile(out, {1, 2, 3});
    const std::vector<std::string> inputs = {Pbm(dir, "a.pbm", 8, 2)};
    const std::vector<std::string> before = dir.Entries();
    NoRenameFileSystem fileSystem;
    const auto refusal = PackRipFile(fileSystem, out, inputs, {});
    ASSERT_TRUE(refusal);
    EXPECT_EQ(ReadWholeFile(out), (std::vector<uint8_t>{1, 2, 3}));
    // The unchanged names show that the new file, finished but never put in place, was cleared
    // away too.
    EXPECT_EQ(dir.Entries(), before);
    // And with the rename allowed, the same call replaces it.
    EXPECT_FALSE(PackRipFile(DefaultFileSystem(), out, inputs, {}));
    // 48 bytes of header, then one channel of 8 x 2 one-bit pixels: 1 byte for each of 2 lines.
    EXPECT_EQ(ReadWholeFile(out).size(), 48u + 2u);
}

}  // namespace
}  // namespace velmora
