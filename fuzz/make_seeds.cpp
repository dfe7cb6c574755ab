// Writes the seed corpus of every fuzz target into <folder>/<target>/, one file per seed,
// from fixtures built by code.

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "overview_fuzz_fixture.h"
#include "rip_file_builder.h"
#include "separation_files.h"

namespace {

using velmora::fuzz::FuzzInputWriter;
using velmora::test::RipFileBuilder;

// Names one target's seeds seed-0, seed-1 and so on in the order they are added. The folder is not
// emptied first, so files from an earlier run under higher numbers stay in the corpus.
class SeedFolder {
  public:
    SeedFolder(const std::string& root, const std::string& target) : m_dir(root + "/" + target) {
        std::filesystem::create_directories(m_dir);
    }
    void Add(const std::vector<uint8_t>& bytes) {
        velmora::test::WriteWholeFile(m_dir + "/seed-" + std::to_string(m_count++), bytes);
    }

  private:
    std::string m_dir;
    int m_count = 0;
};

// The file is a 48-byte header, then colors x bytesPerLine x height bytes of dots: SmallRipFile(8,
// 6, 20, 2) has 48 + 960 = 1008 bytes. The lengths given to Cut count on this.
std::vector<uint8_t> SmallRipFile(int32_t colors, int32_t bytesPerLine, int32_t height,
                                  uint32_t seed) {
    RipFileBuilder builder(colors, bytesPerLine, height);
    builder.FillRandom(seed, 0.3);
    return builder.Bytes();
}

// Works on its own copy, so one fixture can be cut at several lengths. A length past the end would
// pad with zero bytes, not fail.
std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t length) {
    bytes.resize(length);
    return bytes;
}

void ParseFieldNumberSeeds(const std::string& root) {
    SeedFolder folder(root, "parse_field_number");
    for (const char* text :
         {"16",         "12",         "0x0",        "0x10",        "0X1f",
          "0x",         "0xFFFFFFFF", "0x80000000", "0x123456789", "0x10000000000000000",
          "0xG",        "0x1G",       "0x-1",       " 0x10",       "-5",
          "1e3",        "",           "2147483648", "-2147483649", "\t+42abc",
          "0x\xff\x80z"}) {
        const std::string s(text);
        folder.Add(std::vector<uint8_t>(s.begin(), s.end()));
    }
}

// Pairs such as 2147483647 and 2147483648 straddle the 32-bit limits. The long run of zeros has
// the value 1, so a limit on digits instead of on value would show.
void NumberTextSeeds(const std::string& root) {
    SeedFolder folder(root, "number_text");
    for (const char* text :
         {"0", "720", " \t+42\t ", "-0", "2147483647", "2147483648", "-2147483648", "-2147483649",
          "4294967295", "4294967296", "", "  ", "+", "- 1", "72O", "0x10", "1e3", "\xef\xbc\x91",
          "00000000000000000000001"}) {
        const std::string s(text);
        folder.Add(std::vector<uint8_t>(s.begin(), s.end()));
    }
}

// Well-formed UTF-8 stands beside bytes that are not: the last text is the first two bytes of the
// three-byte character that opens the second.
void ArgumentTextSeeds(const std::string& root) {
    SeedFolder folder(root, "argument_text");
    for (const char* text :
         {"--export", "\xe8\x89\xb2\xe8\xb0\x83.rip", "caf\xe9.rip", "\xf0\x9f\x96\xa8", "\xc0\xaf",
          "\xed\xb2\x80", "\xf4\x90\x80\x80", "\xe8\x89"}) {
        const std::string s(text);
        folder.Add(std::vector<uint8_t>(s.begin(), s.end()));
    }
}

// The writer adds no tags, so the fields must go out in the order and widths the target reads.
void HeaderRewriteSeeds(const std::string& root) {
    SeedFolder folder(root, "header_rewrite");
    const std::vector<uint8_t> rip = SmallRipFile(4, 8, 3, 1);
    // The target expects TooShort below 48 bytes and Ok from 48 up, so 47 and 48 sit on the
    // border. At 11 bytes the file ends inside YDPI, whose missing top byte must read as zero.
    for (const size_t length : {size_t{0}, size_t{11}, size_t{47}, size_t{48}, rip.size()}) {
        folder.Add(FuzzInputWriter()
                       .U32(0x80000001u)
                       .I32(-1)
                       .I32(720)
                       .U8(7)
                       .Bytes(Cut(rip, length))
                       .Result());
    }
    // Only XDPI given; then none.
    for (const uint8_t given : {uint8_t{2}, uint8_t{0}})
        folder.Add(FuzzInputWriter().U32(1).I32(2).I32(3).U8(given).Bytes(rip).Result());
    RipFileBuilder zeroWidth(1, 4, 2);
    zeroWidth.Header().Width = 0;
    folder.Add(FuzzInputWriter().U32(7).I32(300).I32(300).U8(7).Bytes(zeroWidth.Bytes()).Result());
}

void BitColumnSeeds(const std::string& root) {
    SeedFolder folder(root, "bit_columns");
    struct Entry {
        int32_t rowBytes, offsetBytes;
        uint16_t width, height;
        size_t fileLength;
    };
    // The target takes width and height modulo 321, so 512 becomes 191. The first entry gives 48 /
    // 16 - 1 = 2 columns, 31 bytes at 16 a row give none, and the largest row size gives 0 - 1 =
    // -1. Row bytes below 1, a negative offset and offset 17 in rows of 16 must be refused.
    const Entry entries[] = {
        {16, 12, 300, 200, 48},   {16, 0, 64, 140, 31},      {16, 16, 512, 512, 600},
        {1, 0, 100, 10, 2100},    {3, 3, 40, 40, 100},       {16, 17, 10, 10, 64},
        {0, 0, 10, 10, 64},       {-1, 0, 10, 10, 64},       {2, -1, 10, 10, 64},
        {64, 12, 200, 512, 4096}, {2147483647, 0, 8, 8, 64},
    };
    for (const Entry& e : entries) {
        std::vector<uint8_t> file(e.fileLength);
        // 37 is odd, so the byte values repeat only after 256 bytes, and a read from a slightly
        // wrong offset meets a different byte.
        for (size_t i = 0; i < file.size(); ++i)
            file[i] = static_cast<uint8_t>(i * 37 + 11);
        folder.Add(FuzzInputWriter()
                       .I32(e.rowBytes)
                       .I32(e.offsetBytes)
                       .U16(e.width)
                       .U16(e.height)
                       .Bytes(file)
                       .Result());
    }
}

// Zoom code 6 is zoom 1, 0 is 1/64 and 12 is 64.
struct DrawSeed {
    int32_t originX, originY;
    uint8_t zoomCode;  // zoom 2^(code - 6)
    uint16_t width, height;
};

FuzzInputWriter& AddDraw(FuzzInputWriter& writer, const DrawSeed& draw) {
    return writer.I32(draw.originX)
        .I32(draw.originY)
        .U8(draw.zoomCode)
        .U16(draw.width)
        .U16(draw.height);
}

void RipDrawSeeds(const std::string& root) {
    SeedFolder folder(root, "rip_draw");
    struct Seed {
        DrawSeed first, second;
        int32_t offset;  // every channel's offsets
        uint8_t leftFlag;
        std::vector<uint8_t> file;
    };
    const std::vector<uint8_t> eight = SmallRipFile(8, 6, 20, 2);
    RipFileBuilder twoBitsPerPixel(3, 5, 12);
    twoBitsPerPixel.Header().Width = 20;
    twoBitsPerPixel.FillRandom(4, 0.5);
    // The cut at 47 leaves the header one byte short. The next one keeps three whole lines of 8 x
    // 6 bytes and 2 bytes of the fourth.
    const Seed seeds[] = {
        {{0, 0, 6, 64, 32}, {8, 2, 5, 64, 32}, 0, 0, eight},
        {{3, 1, 7, 100, 60}, {0, 0, 4, 40, 40}, -3, 0, eight},
        {{45, 19, 6, 30, 10}, {48, 20, 8, 30, 10}, 5, 0, eight},
        {{-9, -2, 6, 20, 20}, {0, 0, 0, 512, 512}, 0, 1, eight},
        {{0, 0, 12, 200, 200}, {0, 0, 3, 16, 16}, 1, 0, twoBitsPerPixel.Bytes()},
        {{0, 0, 6, 20, 20}, {0, 0, 6, 20, 20}, 0, 0, Cut(eight, 47)},
        {{0, 0, 6, 20, 20}, {0, 0, 2, 20, 20}, 0, 0, Cut(eight, 48 + 8 * 6 * 3 + 2)},
        {{0, 0, 6, 20, 20}, {0, 0, 6, 20, 20}, 0, 0, SmallRipFile(12, 1, 3, 9)},
    };
    for (const Seed& seed : seeds) {
        FuzzInputWriter writer;
        AddDraw(writer, seed.first);
        AddDraw(writer, seed.second);
        writer.U16(0x0FFF);
        // Twelve pairs are written whatever the file's Colors, because the fields after them are
        // found by position. Channel c gets offset x c and its negative: an offset of -3 gives
        // channel 2 the pair -6 and 6, and channel 0 stays at 0.
        for (int32_t c = 0; c < 12; ++c)
            writer.I32(seed.offset * c).I32(-seed.offset * c);
        writer.U8(seed.leftFlag).Bytes(seed.file);
        folder.Add(writer.Result());
    }
}

void InkReportSeeds(const std::string& root) {
    SeedFolder folder(root, "ink_report");
    // A set mask bit takes its channel out of the load, so 0x2 leaves out channel 1. A window side
    // of 0 selects the default window.
    struct Seed {
        int32_t x, y, width, height;  // width -1: the whole image
        uint16_t windowWidth, windowHeight, limit, mask;
        std::vector<uint8_t> file;
    };
    const std::vector<uint8_t> four = SmallRipFile(4, 6, 24, 3);
    RipFileBuilder twoBits(3, 13, 16);
    twoBits.Header().Width = 50;  // padding past dot 100
    twoBits.Header().XDPI = 300;
    twoBits.Header().YDPI = 720;
    twoBits.FillRandom(5, 0.6);
    RipFileBuilder threeBits(2, 19, 9);
    threeBits.Header().Width = 50;
    threeBits.FillRandom(6, 0.5);
    // One-byte lines under a Height far past the bytes, counted in windows of one dot: the
    // count must stop where the bytes do, also when the file claims to be longer.
    RipFileBuilder endless(1, 1, 64);
    endless.FillRandom(7, 0.7);
    endless.Header().Height = 100000000;
    // The same with lines of 92,160 dots, the file ending inside the first.
    RipFileBuilder wide(1, 11520, 1);
    wide.FillRandom(9, 0.5);
    wide.Header().Height = 100000000;
    wide.Header().Width = 8;
    // Height x Colors x BytesPerLine past 2^63.
    RipFileBuilder huge(4, 2, 4);
    // With the Height below and 4 colors the product is about 1.28 x 10^19, while a signed 64-bit
    // integer ends near 9.22 x 10^18.
    huge.Header().BytesPerLine = 1634493279;
    huge.Header().Height = 1952412531;
    huge.Header().Width = 1600483449;
    huge.Header().BitsPerPixel = 24;
    // No whole pixel in a line, over a billion lines claimed: the literal count is left out.
    RipFileBuilder tall(6, 60, 1);
    tall.Header().Signature = 5;
    tall.Header().XDPI = 0;
    tall.Header().YDPI = 4390912;
    tall.Header().Height = 1346982400;
    // A line of 60 bytes has only 480 bits for this Width, so a whole-number division gives 0 bits
    // per pixel.
    tall.Header().Width = 620757712;
    tall.Header().BitsPerPixel = 24;
    tall.FillRandom(8, 0.5);
    // The region of 1000 x 1000 from -5, -5 overshoots the image on every side. The cut at 48 + 39
    // x 5 + 7 keeps five whole lines of 3 x 13 bytes and 7 bytes of the sixth.
    const Seed seeds[] = {
        {0, 0, -1, 0, 0, 0, 300, 0, four},
        {0, 0, -1, 0, 5, 3, 60, 0, four},
        {7, 5, 20, 30, 4, 4, 100, 0x2, four},
        {-5, -5, 1000, 1000, 1, 1, 0, 0, twoBits.Bytes()},
        {0, 0, -1, 0, 7, 2, 150, 0, Cut(twoBits.Bytes(), 48 + 39 * 5 + 7)},
        {3, 2, 60, 5, 0, 0, 50, 0, threeBits.Bytes()},
        {0, 0, -1, 0, 0, 0, 300, 0, Cut(four, 47)},
        {0, 0, -1, 0, 0, 0, 300, 0, SmallRipFile(12, 1, 3, 9)},
        {0, 0, -1, 0, 1, 1, 0, 0, endless.Bytes()},
        {0, 0, -1, 0, 1, 1, 0, 0, Cut(wide.Bytes(), 48 + 360)},
        {0, 0, -1, 0, 0, 0, 300, 0, huge.Bytes()},
        {1950146048, -219090277, 140, 0, 65535, 65535, 0, 0, tall.Bytes()},
    };
    for (const Seed& seed : seeds) {
        FuzzInputWriter writer;
        writer.I32(seed.x).I32(seed.y).I32(seed.width).I32(seed.height);
        writer.U16(seed.windowWidth).U16(seed.windowHeight).U16(seed.limit).U16(seed.mask);
        writer.Bytes(seed.file);
        folder.Add(writer.Result());
    }
}

void ProbeSeeds(const std::string& root) {
    SeedFolder folder(root, "probe");
    struct Seed {
        const char* position;
        int32_t originX, originY;
        uint8_t zoomCode;
        int32_t offset;
        std::vector<uint8_t> file;
    };
    const std::vector<uint8_t> eight = SmallRipFile(8, 6, 20, 2);
    const Seed seeds[] = {
        {"3,4", 0, 0, 6, 0, eight},           {"47,19", 8, 2, 8, 3, eight},
        {"-1,0", 0, 0, 3, -2, eight},         {"48,20", 40, 16, 0, 0, eight},
        {"5,5", 0, 0, 6, 0, Cut(eight, 200)}, {"1, 2", 0, 0, 12, 1, SmallRipFile(12, 1, 3, 9)},
        {"x", 0, 0, 6, 0, Cut(eight, 47)},
    };
    for (const Seed& seed : seeds) {
        const std::string text(seed.position);
        FuzzInputWriter writer;
        // The position varies in length, so a length byte goes first; a text may therefore have at
        // most 255 bytes.
        writer.U8(static_cast<uint8_t>(text.size()));
        for (const char c : text)
            writer.U8(static_cast<uint8_t>(c));
        writer.I32(seed.originX)
            .I32(seed.originY)
            .U8(seed.zoomCode)
            .U16(64)
            .U16(48)
            .U16(9)
            .U16(7)
            .I32(seed.offset)
            .I32(-seed.offset)
            .Bytes(seed.file);
        folder.Add(writer.Result());
    }
}

void RipDiffSeeds(const std::string& root) {
    SeedFolder folder(root, "rip_diff");
    const std::vector<uint8_t> eight = SmallRipFile(8, 6, 20, 2);
    std::vector<uint8_t> changed = eight;
    // Flips two bits in the eighth byte of dots; the next statement flips the lowest bit of XDPI,
    // so header and dots both differ.
    changed[48 + 7] ^= 0x21;
    changed[4] ^= 1;
    RipFileBuilder narrow(3, 5, 12);
    narrow.Header().Width = 37;
    narrow.FillRandom(4, 0.5);
    // The same dots, the padding bits past dot 37 flipped on line 3.
    RipFileBuilder narrowPadding = narrow;
    // Width 37 leaves bits 37 to 39 of a 40-bit line as padding. They are the low three bits of
    // byte 4, hence 0x07.
    narrowPadding.SetByte(1, 3, 4, static_cast<uint8_t>(narrow.GetByte(1, 3, 4) ^ 0x07));
    struct Seed {
        uint8_t shift;  // none, or K + 1; plus 5 with the padding compared
        std::vector<uint8_t> a, b;
    };
    // Shift 0 is none and 3 is K = 2, both with the padding ignored; 5 is none and 7 is K = 1 with
    // it compared. The last three seeds use the same pair of files under 0, 5 and 7.
    const Seed seeds[] = {
        {0, eight, eight},
        {0, eight, changed},
        {3, eight, changed},
        {1, narrow.Bytes(), eight},
        {2, Cut(eight, 48 + 30), eight},
        {0, Cut(eight, 47), eight},
        {4, SmallRipFile(12, 1, 3, 9), SmallRipFile(12, 1, 4, 9)},
        {0, narrow.Bytes(), narrowPadding.Bytes()},
        {5, narrow.Bytes(), narrowPadding.Bytes()},
        {7, narrow.Bytes(), narrowPadding.Bytes()},
    };
    // The region cells, from single dots to none, taken in turn.
    const uint8_t cells[] = {32, 1, 3, 0, 8, 64, 255};
    // Ten seeds share seven cells, so the eighth starts again at 32. The size of a is written
    // because the two files follow back to back; it must fit 16 bits, or the cast would cut it and
    // move the split.
    for (size_t i = 0; i < std::size(seeds); ++i) {
        const Seed& seed = seeds[i];
        folder.Add(FuzzInputWriter()
                       .U8(seed.shift)
                       .U8(20)
                       .U8(cells[i % std::size(cells)])
                       .U16(static_cast<uint16_t>(seed.a.size()))
                       .I32(0)
                       .I32(0)
                       .U8(6)
                       .U8(63)
                       .U8(31)
                       .Bytes(seed.a)
                       .Bytes(seed.b)
                       .Result());
    }
}

}  // namespace

// A separation file written by the tests' writers, laid out as the reader targets take it: the
// prefix choice, then the file without the signature that the target puts back.
std::vector<uint8_t> SeparationSeed(const std::function<void(const std::string&)>& write,
                                    uint8_t choice, size_t signatureLength) {
    velmora::test::TempDir dir;
    const std::string path = dir.File("seed");
    write(path);
    const std::vector<uint8_t> file = velmora::test::ReadWholeFile(path);
    // The file must hold at least signatureLength bytes, or the start iterator would pass its end.
    return FuzzInputWriter()
        .U8(choice)
        .Bytes(std::vector<uint8_t>(file.begin() + static_cast<long>(signatureLength), file.end()))
        .Result();
}

void SeparationReaderSeeds(const std::string& root) {
    using velmora::test::RandomSeparation;
    // Netpbm files open with a two-byte signature and classic TIFF files with four bytes, the byte
    // order mark and the number 42, which is why 2 and 4 bytes are dropped.
    SeedFolder netpbm(root, "pbm_reader");
    const auto dots = RandomSeparation(13, 5, 1, 1);
    const auto levels = RandomSeparation(7, 4, 2, 3);
    netpbm.Add(
        SeparationSeed([&](const std::string& p) { velmora::test::WritePbm(p, dots); }, 1, 2));
    netpbm.Add(SeparationSeed([&](const std::string& p) { velmora::test::WritePbm(p, dots, true); },
                              1, 2));
    netpbm.Add(
        SeparationSeed([&](const std::string& p) { velmora::test::WritePgm(p, levels, 3); }, 0, 2));
    SeedFolder tiff(root, "tiff_reader");
    // In TIFF these codes are no compression, Group 4 fax, LZW, Deflate and PackBits, one seed for
    // each.
    for (const int compression : {1, 4, 5, 8, 32773}) {
        velmora::test::TiffWriteOptions options;
        options.compression = compression;
        options.xResolution = 720.0f;
        options.yResolution = 360.0f;
        tiff.Add(SeparationSeed(
            [&](const std::string& p) { velmora::test::WriteTiff(p, dots, options); }, 1, 4));
    }
    velmora::test::TiffWriteOptions grey;
    grey.bits = 8;
    grey.photometric = 1;
    tiff.Add(SeparationSeed(
        [&](const std::string& p) { velmora::test::WriteTiff(p, levels, grey); }, 1, 4));
}

// Whole cache entries of the fuzzer's fixture, as they are and with a fixed-up checksum.
void OverviewCacheSeeds(const std::string& root) {
    SeedFolder folder(root, "overview_cache");
    const velmora::RipHeader header = velmora::fuzz::OverviewHeader();
    RipFileBuilder builder(header.Colors, header.BytesPerLine, header.Height);
    builder.Header().Width = header.Width;
    builder.FillRandom(11, 0.4);
    // Lies in root beside the targets' folders, not inside one, so it does not become a seed. The
    // SeedFolder above must come first, as it creates root if need be.
    const std::string path = root + "/overview-fixture.rip";
    builder.WriteTo(path);
    const auto file = velmora::DefaultFileSystem().OpenRead(path);
    velmora::JobControl control;
    const auto overview =
        velmora::ToneOverview::Build(*file, header, velmora::fuzz::OverviewKeyOfFixture(), control);
    std::filesystem::remove(path);
    if (!overview)
        return;
    const std::vector<uint8_t> bytes = overview->Serialize();
    // The first byte selects whether the entry is taken as it is or with its checksum fixed up.
    // Each choice gets the whole entry and its first half, four seeds in all.
    for (uint8_t first : {uint8_t{0}, uint8_t{1}}) {
        std::vector<uint8_t> seed{first};
        seed.insert(seed.end(), bytes.begin(), bytes.end());
        folder.Add(seed);
        folder.Add(Cut(seed, seed.size() / 2));
    }
}

void ThumbnailSeeds(const std::string& root) {
    SeedFolder folder(root, "thumbnail");
    struct Seed {
        uint8_t size;
        uint32_t bytes;
        uint16_t reads;
        std::vector<uint8_t> file;
    };
    const std::vector<uint8_t> page = SmallRipFile(3, 40, 300, 5);
    // Built with a height of 0 and then given a claim of 4 x 2^18 x 2^21 = 2^41 bytes of dots,
    // without holding them.
    RipFileBuilder claim(4, 1 << 18, 0);
    claim.Header().Height = 1 << 21;
    // The page has 48 + 3 x 40 x 300 = 36048 bytes. A budget of 1 << 20 covers it, 3000 is worth
    // 25 lines of 120 bytes, and 900 just over 7.
    const Seed seeds[] = {
        {63, 1 << 20, 4000, page},                   // read whole
        {15, 3000, 4000, page},                      // whole lines sampled
        {63, 900, 4000, page},                       // spans of each block
        {255, 1 << 16, 64, Cut(claim.Bytes(), 48)},  // an enormous claim
    };
    for (const Seed& seed : seeds) {
        folder.Add(FuzzInputWriter()
                       .U8(seed.size)
                       .U32(seed.bytes)
                       .U16(seed.reads)
                       .Bytes(seed.file)
                       .Result());
    }
}

// Each call fills its own target's folders and reads nothing from the others, so their order is
// free. A new target needs its call here to get seeds.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string root = argv[1];
    ParseFieldNumberSeeds(root);
    NumberTextSeeds(root);
    HeaderRewriteSeeds(root);
    BitColumnSeeds(root);
    RipDrawSeeds(root);
    InkReportSeeds(root);
    ProbeSeeds(root);
    SeparationReaderSeeds(root);
    OverviewCacheSeeds(root);
    RipDiffSeeds(root);
    ArgumentTextSeeds(root);
    ThumbnailSeeds(root);
    return 0;
}
