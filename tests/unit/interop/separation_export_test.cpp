/*
 * Exports the channels of RIP files as TIFF, PBM or PGM separations with ExportSeparations and
 * checks them against the dots of the source. RandomRip makes the source and LevelAt reads its
 * levels straight from the bytes, apart from the code under test. The round trip hands the
 * exported files to PackRipFile and expects the source back. Other tests cut regions, shorten the
 * file, make a write or a rename fail, or give headers that claim more than the file holds. An
 * empty result means success, and after a refusal the folder has to look as it did before.
 */
#include <gtest/gtest.h>
#include <tiffio.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "case_name.h"
#include "heap_meter.h"
#include "interop/rip_pack.h"
#include "interop/separation_export.h"
#include "rip_file_builder.h"
#include "separation_files.h"
#include "sparse_file.h"

namespace velmora {
namespace {

using test::ReadWholeFile;
using test::RipFileBuilder;
using test::TempDir;

// A random file of `bits` bits per pixel with its line padding zero, as the pack makes them.
RipFileBuilder RandomRip(int colors, int bits, int32_t width, int32_t height, uint32_t seed) {
    // Rounded up to whole bytes: 37 pixels of 2 bits are 74 dots, so 10 bytes with 6 dots of
    // padding.
    const int32_t bytesPerLine = (width * bits + 7) / 8;
    RipFileBuilder builder(colors, bytesPerLine, height);
    builder.Header().Signature = 0x12345678;
    // X and Y differ so that a swap of the two would show in the exported files.
    builder.Header().XDPI = 1440;
    builder.Header().YDPI = 720;
    builder.Header().Width = width;
    builder.Header().BitsPerPixel = bits;
    // This fills the padding as well, so the clearing loop has to come after it.
    builder.FillRandom(seed);
    for (int c = 0; c < colors; ++c) {
        for (int32_t y = 0; y < height; ++y) {
            // Dots from width * bits to the end of the line are padding. One left set would break
            // the round trip, because the separations hold pixels only and the pack could not
            // restore it.
            for (int32_t dot = width * bits; dot < bytesPerLine * 8; ++dot)
                builder.SetDot(c, y, dot, false);
        }
    }
    return builder;
}

// The level of pixel x of a record, read bit by bit.
int LevelAt(const RipFileBuilder& rip, int c, int32_t y, int32_t x, int bits) {
    // The first dot of a pixel is its highest bit. With bits = 2 and x = 5 the dots are 10 and 11,
    // which are bits 5 and 4 of byte 1; if they hold 1 and 0, the level is 2.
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
    // kPbm covers both Netpbm kinds: PBM at one bit per pixel, PGM at two and four.
    SeparationFormat format;
};

void PrintTo(const RoundTripCase& c, std::ostream* os) {
    *os << c.name;
}

class SeparationRoundTripTest : public ::testing::TestWithParam<RoundTripCase> {};

// The list in `written` goes to the pack unchanged, so equal files also show that it names the
// separations in channel order.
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
    // The signature is given again here rather than expected from the separations; the pack's
    // default would spoil the comparison.
    options.signature = 0x12345678;
    options.bitsPerPixel = c.bits;
    // A TIFF carries the resolution; Netpbm has no place for it.
    if (c.format == SeparationFormat::kPbm)
        options.dpi = std::make_pair(1440, 720);
    ASSERT_FALSE(PackRipFile(DefaultFileSystem(), dir.File("out.rip"), written, options));
    EXPECT_EQ(ReadWholeFile(dir.File("out.rip")), rip.Bytes());
}

// Widths 83, 37 and 19 leave 5, 6 and 4 padding dots in a line at one, two and four bits; width 16
// leaves none.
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
    // The first eight channels have ink names. From there on the file is named by the channel's
    // number counted from 1, so channel 8 becomes 9.tif.
    const char* names[] = {"K", "C", "M", "Y", "LC", "LM", "R1", "R2", "9", "10", "11", "12"};
    for (int c = 0; c < 12; ++c) {
        SCOPED_TRACE(names[c]);
        const auto tiff = test::ReadTiff(dir.File(std::string(names[c]) + ".tif"));
        ASSERT_TRUE(tiff);
        EXPECT_EQ(tiff->bits, 1);
        // Under this tag 0 is white, so dots of ink show black in an ordinary viewer.
        EXPECT_EQ(tiff->photometric, PHOTOMETRIC_MINISWHITE);
        EXPECT_EQ(tiff->compression, COMPRESSION_CCITTFAX4);
        // A float holds 1440 and 720 exactly, so testing for equality is sound here.
        EXPECT_EQ(tiff->xResolution, 1440.0f);
        EXPECT_EQ(tiff->yResolution, 720.0f);
        EXPECT_EQ(tiff->pageName, names[c]);
        // The sizes are asserted, not just expected, because the loops below index the pixels by
        // them.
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
    // C is channel 1, so a mistake in stepping over the records of channel 0 would show as well.
    const auto tiff = test::ReadTiff(dir.File("C.tif"));
    ASSERT_TRUE(tiff);
    // A 4-bit level gets a whole byte and is not scaled: the loop expects samples of 0 to 15.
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
    // The region begins at dot 5, so its first output byte joins three dots of source byte 0 with
    // five of byte 1. Copying whole bytes would shift the picture. Its 30 dots also end partway
    // through a byte.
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
    // Sets the size of each record independently of the width, so that a case can choose the depth
    // that the two give together.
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
    // Neither a separation nor a temporary file may stand beside the input.
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"in.rip"});
}

// Eight bytes for 8 pixels make 64 / 8 = 8 bits per pixel. Two regions overrun the 16 x 4 page by
// one: 10 + 7 = 17 columns and 3 + 2 = 5 lines. A region without width is refused even though its
// corner lies on the page.
INSTANTIATE_TEST_SUITE_P(
    Cases, SeparationExportRefusalTest,
    ::testing::Values(
        ExportRefusalCase{"EightBitsPerPixel", 8, 8, std::nullopt, "8 bits per pixel"},
        ExportRefusalCase{"WidthZero", 8, 0, std::nullopt, "not one the viewer accepts"},
        ExportRefusalCase{"RegionPastTheRight", 2, 16, PixelRegion{10, 0, 7, 1}, "does not lie"},
        ExportRefusalCase{"RegionPastTheBottom", 2, 16, PixelRegion{0, 3, 1, 2}, "does not lie"},
        ExportRefusalCase{"RegionEmpty", 2, 16, PixelRegion{0, 0, 0, 2}, "does not lie"}),
    test::ByName());

// Fails the writes into the second file created, or the rename that puts the second new file
// in place; everything else is real.
class SecondFileFails final : public PosixFileSystem {
  public:
    enum class Step { kWrite, kRename };
    explicit SecondFileFails(Step step) : m_step(step) {}

    std::unique_ptr<WritableFile> CreateUnnamed(const std::string& folder,
                                                uint32_t permissions) override {
        auto file = PosixFileSystem::CreateUnnamed(folder, permissions);
        // The conditions stop at the first true one, so m_created moves only for kWrite and only
        // when a file was really made. The first file passes, the second is wrapped, and later
        // ones are real again.
        if (!file || m_step != Step::kWrite || ++m_created != 2)
            return file;
        return std::make_unique<FailingWrites>(std::move(file));
    }
    bool Rename(const std::string& from, const std::string& to) override {
        // Only renames from a name ending in .tmp are counted. Any other rename goes through and
        // does not shift the count, and neither do renames when the step is kWrite.
        if (m_step == Step::kRename && from.ends_with(".tmp") && ++m_renames == 2)
            return false;
        return PosixFileSystem::Rename(from, to);
    }

  private:
    class FailingWrites final : public WritableFile {
      public:
        // Takes ownership of the real file and passes on every call but WriteAt, so that the write
        // is the one thing that fails.
        explicit FailingWrites(std::unique_ptr<WritableFile> file) : m_file(std::move(file)) {}
        bool WriteAt(int64_t, const void*, int64_t) override { return false; }
        int64_t ReadAt(int64_t offset, void* buffer, int64_t count) override {
            return m_file->ReadAt(offset, buffer, count);
        }
        bool SyncData() override { return m_file->SyncData(); }
        bool LinkAt(const std::string& path) override { return m_file->LinkAt(path); }
        bool Close() override { return m_file->Close(); }

      private:
        std::unique_ptr<WritableFile> m_file;
    };

    Step m_step;
    // The counts are never reset, so an object fails once and then behaves like the real file
    // system. Each failing export therefore needs a new object.
    int m_created = 0;
    int m_renames = 0;
};

// The separations of an earlier export stand in the folder; a failure after K is written,
// or after K is in place, leaves every one of them as it was and nothing beside them.
TEST(SeparationExportAllOrNothingTest, AFailureLeavesTheFolderAsItWas) {
    for (const auto step : {SecondFileFails::Step::kWrite, SecondFileFails::Step::kRename}) {
        SCOPED_TRACE(static_cast<int>(step));
        TempDir dir;
        RandomRip(4, 1, 40, 6, 1).WriteTo(dir.File("in.rip"));
        // The separations go to a folder of their own, apart from in.rip, so its listing holds
        // nothing but them.
        std::filesystem::create_directory(dir.File("out"));
        for (const char* name : {"K.tif", "C.tif", "M.tif", "Y.tif"})
            test::WriteWholeFile(dir.File("out/") + name, {'o', 'l', 'd'});
        SecondFileFails fileSystem(step);
        ASSERT_TRUE(ExportSeparations(fileSystem, dir.File("in.rip"), dir.File("out"),
                                      SeparationFormat::kTiff, std::nullopt));
        EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"in.rip", "out"}));
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.File("out")))
            names.push_back(entry.path().filename().string());
        // directory_iterator returns entries in no particular order, so they are sorted before the
        // comparison.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"C.tif", "K.tif", "M.tif", "Y.tif"}));
        // Names alone would not reveal a K.tif already replaced when the second rename failed; the
        // contents do.
        for (const std::string& name : names)
            EXPECT_EQ(ReadWholeFile(dir.File("out/" + name)), (std::vector<uint8_t>{'o', 'l', 'd'}))
                << name;
    }
}

TEST(SeparationExportFolderTest, AMissingFolderIsMadeAndGoesAgainWhenTheExportFails) {
    TempDir dir;
    RandomRip(2, 1, 16, 3, 1).WriteTo(dir.File("in.rip"));
    SecondFileFails failing(SecondFileFails::Step::kWrite);
    EXPECT_TRUE(ExportSeparations(failing, dir.File("in.rip"), dir.File("new"),
                                  SeparationFormat::kPbm, std::nullopt));
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"in.rip"});

    // Only the last folder of the path is made. With `none` absent, `none/new` is refused instead
    // of being built whole.
    const auto noParent =
        ExportSeparations(DefaultFileSystem(), dir.File("in.rip"), dir.File("none/new"),
                          SeparationFormat::kPbm, std::nullopt);
    ASSERT_TRUE(noParent);
    EXPECT_NE(noParent->find("its parent folder must exist"), std::string::npos) << *noParent;

    ASSERT_FALSE(ExportSeparations(DefaultFileSystem(), dir.File("in.rip"), dir.File("new"),
                                   SeparationFormat::kPbm, std::nullopt));
    EXPECT_TRUE(std::filesystem::exists(dir.File("new/K.pbm")));
    EXPECT_TRUE(std::filesystem::exists(dir.File("new/C.pbm")));
}

// A RIP file that happens to carry a separation's name, in the folder exported into, is not
// replaced by its own separation, whichever name leads to it.
TEST(SeparationExportFolderTest, TheRipFileItselfIsNeverReplaced) {
    TempDir dir;
    const RipFileBuilder rip = RandomRip(2, 1, 16, 3, 1);
    rip.WriteTo(dir.File("C.pbm"));
    // A hard link gives the file two equal names. When in.rip is the input, only the identity of
    // the file tells that writing C.pbm would destroy it; the names do not match.
    ASSERT_EQ(::link(dir.File("C.pbm").c_str(), dir.File("in.rip").c_str()), 0);
    for (const char* input : {"C.pbm", "in.rip"}) {
        const auto refusal = ExportSeparations(DefaultFileSystem(), dir.File(input), dir.Path(),
                                               SeparationFormat::kPbm, std::nullopt);
        ASSERT_TRUE(refusal) << input;
        EXPECT_NE(refusal->find("is the RIP file itself"), std::string::npos) << *refusal;
        // K.pbm would not clash with anything, yet it must not appear either: the export is
        // refused as a whole.
        EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"C.pbm", "in.rip"}));
        EXPECT_EQ(ReadWholeFile(dir.File("C.pbm")), rip.Bytes());
    }
}

// Headers that claim far more than the file holds: refused at once with the reason, or,
// within the limit, written with the missing lines blank.
struct ClaimCase {
    const char* name;
    int32_t colors;
    int32_t bytesPerLine;
    int32_t height;
    int32_t width;
    // The real length of the file, header included, whatever the header claims.
    int64_t fileBytes;
    std::optional<PixelRegion> region;
    const char* messagePart;  // null: exported
};

void PrintTo(const ClaimCase& c, std::ostream* os) {
    *os << c.name;
}

class SeparationExportClaimTest : public ::testing::TestWithParam<ClaimCase> {};

TEST_P(SeparationExportClaimTest, RefusesOutputMadeOfNothing) {
    const ClaimCase& c = GetParam();
    TempDir dir;
    // Zero lines give the bytes of a header alone. Height is set afterwards, so the claim adds no
    // records.
    RipFileBuilder rip(c.colors, c.bytesPerLine, 0);
    rip.Header().Height = c.height;
    rip.Header().Width = c.width;
    std::vector<uint8_t> bytes = rip.Bytes();
    // Extends the header with filler up to the length the case asks for; at 48 bytes, as in
    // HeaderOnly, nothing is added.
    bytes.resize(static_cast<size_t>(c.fileBytes), 0x5A);
    test::WriteWholeFile(dir.File("in.rip"), bytes);
    // The folder `out` does not exist yet, so the check of the entries at the end also shows that
    // a refusal leaves no folder behind.
    const auto refusal = ExportSeparations(DefaultFileSystem(), dir.File("in.rip"), dir.File("out"),
                                           SeparationFormat::kPbm, c.region);
    if (!c.messagePart) {
        ASSERT_FALSE(refusal) << *refusal;
        return;
    }
    ASSERT_TRUE(refusal);
    EXPECT_NE(refusal->find(c.messagePart), std::string::npos) << *refusal;
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"in.rip"});
}

constexpr const char* kPastTheEnd = "blank lines past its end are written only up to";
// A file of 148 bytes holds 100 lines of 1 byte: the full page is refused, the region of those 100
// lines passes. With 512 lines of 1024 bytes present, a page of 2048 lines passes and one of 2049
// does not. HeaderOnly passes with 4 x 100 x 10 = 4000 blank bytes, while HugeRecordsFromAKilobyte
// is refused for a region of 12 x 8 x 4 = 384, so the size of the output is not the only measure.
// The last case is 8 pixels too wide.
INSTANTIATE_TEST_SUITE_P(
    Cases, SeparationExportClaimTest,
    ::testing::Values(ClaimCase{"TwoToThe31LinesFrom100Bytes", 1, 1, INT32_MAX, 8, 148,
                                std::nullopt, kPastTheEnd},
                      ClaimCase{"HugeRecordsFromAKilobyte", 12, 1 << 27, 4, 1 << 30, 1024,
                                PixelRegion{0, 0, 64, 4}, kPastTheEnd},
                      ClaimCase{"OneByteOverTheLimit", 1, 1024, 2049, 8192, 48 + 1024 * 512,
                                std::nullopt, kPastTheEnd},
                      ClaimCase{"AtTheLimit", 1, 1024, 2048, 8192, 48 + 1024 * 512, std::nullopt,
                                nullptr},
                      ClaimCase{"HeaderOnly", 4, 100, 10, 800, 48, std::nullopt, nullptr},
                      ClaimCase{"RegionOfTheLinesItHolds", 1, 1, INT32_MAX, 8, 148,
                                PixelRegion{0, 0, 8, 100}, nullptr},
                      ClaimCase{"WiderThanPackReads", 1, (1 << 21) + 1, 1, (1 << 24) + 8,
                                48 + (1 << 21) + 1, std::nullopt, "at most 16777216"}),
    test::ByName());

// Records of 128 MiB with the page's data far out in them: memory holds the region's bytes,
// not the records, and the dots are the file's.
TEST(SeparationExportMemoryTest, AHugeRecordIsReadOnlyWhereTheRegionLies) {
    TempDir dir;
    const int32_t bytesPerLine = 1 << 27;
    RipHeader header = test::PlainHeader(3, bytesPerLine, 2);
    // Three channels and two lines make 6 records, 768 MiB after the header.
    const int64_t length = RIP_HEADER_SIZE + int64_t{6} * bytesPerLine;
    // The region starts 4096 dots, or 512 bytes, before the end of a record.
    const int64_t x0 = int64_t{bytesPerLine} * 8 - 4096;
    // Channel 1 of line 1, where the region's dots lie.
    const int64_t at = RIP_HEADER_SIZE + int64_t{4} * bytesPerLine + x0 / 8;
    ASSERT_TRUE(
        test::WriteSparseFile(dir.File("in.rip"), length,
                              {{0, test::HeaderBytes(header)}, {at, test::PatternBytes(at, 64)}}));
    // The peak is reset and the base taken right before the export, so that buffers used to
    // prepare the file do not count.
    test::ResetHeapPeak();
    const int64_t before = test::HeapBytesInUse();
    ASSERT_FALSE(ExportSeparations(DefaultFileSystem(), dir.File("in.rip"), dir.Path(),
                                   SeparationFormat::kPbm,
                                   PixelRegion{static_cast<int32_t>(x0), 0, 512, 2}));
    // 16 MiB is an eighth of one record, so loading even a single record whole would go over it.
    EXPECT_LT(test::HeapPeakBytes() - before, int64_t{16} << 20);
    const std::vector<uint8_t> pbm = ReadWholeFile(dir.File("C.pbm"));
    const std::vector<uint8_t> expected = test::PatternBytes(at, 64);
    ASSERT_EQ(pbm.size(), std::string("P4\n512 2\n").size() + 128);
    EXPECT_EQ(std::vector<uint8_t>(pbm.end() - 64, pbm.end()), expected);
}

}  // namespace
}  // namespace velmora
