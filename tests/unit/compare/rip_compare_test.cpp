/*
 * Checks CompareRipFiles and FindNextDifference against files that the tests write into temporary
 * directories. A table of cases pairs a function that writes a.rip and b.rip with the options to
 * compare them under, and one parameterised test holds the result to test::ReferenceCompare under
 * several worker counts. Since the reference could share a mistake with the code under test, the
 * table also states by hand whether each pair is identical, and separate tests spell out regions,
 * shifts, places and header words as literal values. Refusals, read errors, cancelling and
 * progress have tests of their own at the end.
 */
#include "compare/rip_compare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <ostream>
#include <string>

#include "base/parallel.h"
#include "case_name.h"
#include "literal_compare.h"
#include "res/messages.h"
#include "rip_file_builder.h"
#include "sparse_file.h"

namespace velmora {

// GoogleTest finds PrintTo by argument-dependent lookup, which passes over the unnamed namespace
// below. Moved in there, these functions would no longer be used and failures would print in a
// fallback form.
void PrintTo(const DotPlace& p, std::ostream* out) {
    *out << "(" << p.x << ", " << p.y << ")";
}
void PrintTo(const ChannelDifference& d, std::ostream* out) {
    *out << "slot " << d.slot << ": differing " << d.differing << ", only A " << d.onlyA
         << ", only B " << d.onlyB;
    if (d.bbox)
        *out << ", bbox " << (*d.bbox)[0] << "," << (*d.bbox)[1] << "," << (*d.bbox)[2] << ","
             << (*d.bbox)[3];
    *out << ", " << d.first.size() << " first";
    // The list can be empty although dots differ, as when maxDots is 0, so it is tested before its
    // first entry is read.
    if (!d.first.empty())
        *out << " from (" << d.first[0].x << ", " << d.first[0].y << ")";
    if (d.shift)
        *out << ", shift " << d.shift->dx << "," << d.shift->dy << " -> " << d.shift->differing;
    *out << ", padding " << d.paddingDiffering;
}
void PrintTo(const DifferenceRegion& r, std::ostream* out) {
    *out << "region " << r.x << "," << r.y << " " << r.width << " x " << r.height << ", "
         << r.differing << " dots (";
    for (const RegionSlot& s : r.slots)
        *out << " slot " << s.slot << ": " << s.differing << " = " << s.onlyA << " + " << s.onlyB;
    *out << ")";
}
void PrintTo(const HeaderWordDifference& w, std::ostream* out) {
    *out << w.name << ": " << w.a << " vs " << w.b;
}

namespace {

using test::RipFileBuilder;
using test::TempDir;

// Compares field by field instead of the whole struct, so a failure names the part that is off. A
// new field of CompareResult goes unchecked by the whole table until it is added here.
void ExpectSame(const CompareResult& actual, const CompareResult& expected) {
    EXPECT_EQ(actual.failure, expected.failure);
    // A std::string must not be built from a null pointer, so null becomes an empty text. As a
    // result, a null message and an empty one count as equal here.
    EXPECT_EQ(std::string(actual.message ? actual.message : ""),
              std::string(expected.message ? expected.message : ""));
    EXPECT_EQ(actual.header, expected.header);
    EXPECT_EQ(actual.channels, expected.channels);
    EXPECT_EQ(actual.regions, expected.regions);
    EXPECT_EQ(actual.dotsPerLineA, expected.dotsPerLineA);
    EXPECT_EQ(actual.dotsPerLineB, expected.dotsPerLineB);
    EXPECT_EQ(actual.Identical(), expected.Identical());
}

// A pair of files written into `dir` as a.rip and b.rip.
struct PairCase {
    const char* name;
    // Called by the test body with its own directory, so building the table writes no files.
    std::function<void(const TempDir& dir)> write;
    CompareOptions options;
    // The verdict on the whole pair under `options`, header words included: equal ink under
    // differing headers is still false, and differing ink outside the compared lines is still
    // true.
    bool identical;
};

// A 3-channel file of 10 bytes (80 dots) by 12 lines of random ink.
RipFileBuilder Base(uint32_t seed = 7) {
    // The seed alone decides the ink: two calls with one seed give equal files, which the
    // identical cases and the single flipped dots rely on, while Base(1) and Base(2) give a pair
    // with many differences.
    RipFileBuilder b(3, 10, 12);
    b.FillRandom(seed, 0.3);
    return b;
}

// Despite the name, the two builders may differ; what is the same is the directory and the file
// names. A length of -1 writes the whole file, any other cuts it at that many bytes.
void WriteSame(const TempDir& dir, const RipFileBuilder& a, const RipFileBuilder& b,
               int64_t lengthA = -1, int64_t lengthB = -1) {
    a.WriteTo(dir.File("a.rip"), lengthA);
    b.WriteTo(dir.File("b.rip"), lengthB);
}

// One dot flipped in B at (x, y) of `channel`.
std::function<void(const TempDir&)> FlipOne(int32_t channel, int32_t x, int32_t y) {
    // Captures by value because the function runs long after FlipOne has returned; captured by
    // reference, the parameters would be gone by then.
    return [=](const TempDir& dir) {
        RipFileBuilder a = Base();
        RipFileBuilder b = Base();
        // The leftmost dot is the highest bit of a byte. For x = 79 this is byte 9 with mask 0x80
        // >> 7 = 0x01; for x = 64 it is byte 8 with mask 0x80.
        const uint8_t byte = b.GetByte(channel, y, x / 8);
        b.SetByte(channel, y, x / 8, static_cast<uint8_t>(byte ^ (0x80 >> (x % 8))));
        WriteSame(dir, a, b);
    };
}

// B is A's random sparse ink moved by (dx, dy), a registration change.
std::function<void(const TempDir&)> Shifted(int32_t colors, int32_t bytesPerLine, int32_t height,
                                            int32_t dx, int32_t dy) {
    return [=](const TempDir& dir) {
        RipFileBuilder a(colors, bytesPerLine, height);
        RipFileBuilder b(colors, bytesPerLine, height);
        // Only A is filled at random. B starts empty and receives nothing but moved dots, so no
        // stray ink blurs the shift.
        a.FillRandom(11, 0.05);
        for (int32_t c = 0; c < colors; ++c) {
            for (int32_t y = 0; y < height; ++y) {
                for (int32_t x = 0; x < bytesPerLine * 8; ++x) {
                    const bool on = (a.GetByte(c, y, x / 8) & (0x80 >> (x % 8))) != 0;
                    const int32_t tx = x + dx;
                    const int32_t ty = y + dy;
                    // Dots moved over an edge are dropped rather than wrapped round, so even the
                    // right shift leaves some differences. With dx = 3 and 64 dots a line, A's
                    // dots 61 to 63 have no partner in B.
                    if (on && tx >= 0 && ty >= 0 && tx < bytesPerLine * 8 && ty < height)
                        b.SetDot(c, ty, tx);
                }
            }
        }
        WriteSame(dir, a, b);
    };
}

// A and B of 80 dots but for their widths and BytesPerLine, B's last byte of each record
// flipped in slot 2 (0x3F: its last 6 bits).
std::function<void(const TempDir&)> PaddingDiffers(int32_t widthA, int32_t widthB, int32_t bytesA,
                                                   int32_t bytesB) {
    return [=](const TempDir& dir) {
        RipFileBuilder a(3, bytesA, 12);
        RipFileBuilder b(3, bytesB, 12);
        a.FillRandom(7, 0.3);
        // B copies the bytes both records have, and any further byte stays clear, so the flip
        // below is the only difference in the records. With 10 bytes against 11, B's byte 10
        // starts as 0.
        for (int32_t c = 0; c < 3; ++c)
            for (int32_t y = 0; y < 12; ++y)
                for (int32_t i = 0; i < std::min(bytesA, bytesB); ++i)
                    b.SetByte(c, y, i, a.GetByte(c, y, i));
        a.Header().Width = widthA;
        b.Header().Width = widthB;
        // With 10 bytes the flip covers bits 74 to 79. At a width of 75, dot 74 is ink, so each
        // line has one differing dot and five differing padding bits. With 11 bytes it covers bits
        // 82 to 87, all of them padding.
        for (int32_t y = 0; y < 12; ++y)
            b.SetByte(2, y, bytesB - 1, static_cast<uint8_t>(b.GetByte(2, y, bytesB - 1) ^ 0x3F));
        WriteSame(dir, a, b);
    };
}

CompareOptions Padding() {
    CompareOptions options;
    options.padding = true;
    return options;
}

CompareOptions Shift(int32_t k) {
    CompareOptions options;
    options.shiftSearch = k;
    return options;
}

CompareOptions MaxDots(int32_t n) {
    CompareOptions options;
    options.maxDots = n;
    return options;
}

CompareOptions From(int32_t x, int32_t y, std::optional<int64_t> endLine = std::nullopt) {
    CompareOptions options;
    options.from = DotPlace{x, y};
    options.endLine = endLine;
    options.shiftSearch = 2;  // not run with a window of lines
    return options;
}

CompareOptions Cell(int32_t g, bool padding = false) {
    CompareOptions options;
    // The side of a square cell in dots: with 4, dot (5, 6) falls in cell (1, 1). The table uses 0
    // to ask for no regions.
    options.regionCell = g;
    options.padding = padding;
    return options;
}

// Empty files of `colors` slots, 80 dots by 40 lines, B with `dots` (slot, x, y) set.
std::function<void(const TempDir&)> DotsInB(std::vector<std::array<int32_t, 3>> dots,
                                            int32_t colors = 2) {
    return [=](const TempDir& dir) {
        RipFileBuilder a(colors, 10, 40);
        RipFileBuilder b(colors, 10, 40);
        // The triples are (slot, x, y), but SetDot takes the line before the dot; swapping the two
        // would still compile.
        for (const auto& [slot, x, y] : dots)
            b.SetDot(slot, y, x);
        WriteSame(dir, a, b);
    };
}

// B is A with a block of w x h dots flipped in slots 0 and 2, from (x, y).
std::function<void(const TempDir&)> BlockFlipped(int32_t x, int32_t y, int32_t w, int32_t h) {
    return [=](const TempDir& dir) {
        RipFileBuilder a = Base();
        RipFileBuilder b = Base();
        // Each dot is set to the opposite of what it holds, so every dot of the block differs
        // whatever the random ink was. Some then count as only in A and others as only in B, and
        // slot 1 stays equal.
        for (const int32_t c : {0, 2})
            for (int32_t i = y; i < y + h; ++i)
                for (int32_t k = x; k < x + w; ++k)
                    b.SetDot(c, i, k, (b.GetByte(c, i, k / 8) & (0x80 >> (k % 8))) == 0);
        WriteSame(dir, a, b);
    };
}

// Each row is a name, the writer of the pair, the options and the expected verdict. Rows often
// come in twos that share a writer and differ in one option, so that the effect of the option
// shows.
const PairCase kPairs[] = {
    {"Identical", [](const TempDir& dir) { WriteSame(dir, Base(), Base()); }, {}, true},
    {"IdenticalWithShiftSearch", [](const TempDir& dir) { WriteSame(dir, Base(), Base()); },
     Shift(3), true},
    {"TopLeftDot", FlipOne(0, 0, 0), {}, false},
    {"TopRightDot", FlipOne(1, 79, 0), {}, false},
    {"BottomLeftDot", FlipOne(2, 0, 11), {}, false},
    {"BottomRightDot", FlipOne(0, 79, 11), {}, false},
    {"WordEdgeDot", FlipOne(1, 64, 5), {}, false},
    {"DotPastTheOtherFilesWidth",
     [](const TempDir& dir) {
         // A has 80 dots a line and B 96, with equal ink in the first 80. Dot 90 of B therefore
         // has no counterpart in A and must be counted as B's alone.
         RipFileBuilder a(2, 10, 4);
         RipFileBuilder b(2, 12, 4);
         a.FillRandom(3, 0.2);
         for (int32_t y = 0; y < 4; ++y)
             for (int32_t i = 0; i < 10; ++i)
                 for (int32_t c = 0; c < 2; ++c)
                     b.SetByte(c, y, i, a.GetByte(c, y, i));
         b.SetDot(1, 2, 90);
         WriteSame(dir, a, b);
     },
     {},
     false},
    {"DifferentColors",
     [](const TempDir& dir) {
         RipFileBuilder a = Base();
         // Slots 3 and 4 exist only in B, so their ink has nothing to be compared with in A.
         RipFileBuilder b(5, 10, 12);
         b.FillRandom(7, 0.3);
         WriteSame(dir, a, b);
     },
     {},
     false},
    // Same records, fewer dots per line in B: its last 12 dots are padding, not ink.
    {"DifferentWidth",
     [](const TempDir& dir) {
         RipFileBuilder a = Base();
         RipFileBuilder b = Base();
         b.Header().Width = 68;
         WriteSame(dir, a, b);
     },
     {},
     false},
    {"DifferentHeight",
     [](const TempDir& dir) {
         RipFileBuilder a = Base();
         RipFileBuilder b(3, 10, 15);
         b.FillRandom(7, 0.3);
         WriteSame(dir, a, b);
     },
     {},
     false},
    {"DifferentBytesPerLine",
     [](const TempDir& dir) {
         RipFileBuilder a = Base();
         RipFileBuilder b(3, 9, 12);
         b.FillRandom(7, 0.3);
         WriteSame(dir, a, b);
     },
     {},
     false},
    {"BitsPerPixelTwo",
     [](const TempDir& dir) {
         RipFileBuilder a = Base();
         RipFileBuilder b = Base(8);
         // The records still hold 10 bytes, 80 bits, for a Width of 40, which is two bits for each
         // unit of width.
         a.Header().Width = 40;
         b.Header().Width = 40;
         WriteSame(dir, a, b);
     },
     {},
     false},
    // A ends in the middle of a record of line 7; its missing dots are clear.
    {"ShortFile",
     [](const TempDir& dir) { WriteSame(dir, Base(), Base(), 48 + 7 * 30 + 14 + 3); },
     {},
     false},
    {"BothShortAlike",
     [](const TempDir& dir) { WriteSame(dir, Base(), Base(), 48 + 5 * 30, 48 + 5 * 30); },
     {},
     true},
    {"HeaderOnly", [](const TempDir& dir) { WriteSame(dir, Base(), Base(), 48, 48); }, {}, true},
    // Width 75 leaves the last 5 bits of each record as padding; they differ, counted apart
    // from the dots unless the padding is compared.
    {"PaddingBitsOnly", PaddingDiffers(75, 75, 10, 10), {}, false},
    {"PaddingBitsOnlyCompared", PaddingDiffers(75, 75, 10, 10), Padding(), false},
    // Bits 75 to 77 are B's dots and A's padding: only bits 78 and 79 are padding of both.
    {"PaddingPastTheWiderImage", PaddingDiffers(75, 78, 10, 10), {}, false},
    {"PaddingPastTheWiderImageCompared", PaddingDiffers(75, 78, 10, 10), Padding(), false},
    // B's records are a byte longer: its bits 80 to 87 face nothing in A.
    {"PaddingOfTheLongerRecord", PaddingDiffers(75, 75, 10, 11), {}, false},
    {"PaddingOfTheLongerRecordCompared", PaddingDiffers(75, 75, 10, 11), Padding(), false},
    {"PaddingShiftSearch", PaddingDiffers(75, 75, 10, 10),
     [] {
         // The lambda is called on the spot because the row needs two options together, and the
         // helpers above set either the shift search or the padding.
         CompareOptions options = Shift(2);
         options.padding = true;
         return options;
     }(),
     false},
    // A ends inside the padding of a record of line 5.
    {"ShortFileInThePadding",
     [](const TempDir& dir) {
         RipFileBuilder a = Base();
         a.Header().Width = 75;
         // Sets bits 78 and 79 of slot 0, which a width of 75 leaves as padding, so the byte that
         // is cut off below is known not to be zero.
         for (int32_t y = 0; y < 12; ++y)
             a.SetByte(0, y, 9, static_cast<uint8_t>(a.GetByte(0, y, 9) | 0x03));
         RipFileBuilder b = a;
         WriteSame(dir, a, b, 48 + 5 * 30 + 10, 48 + 5 * 30 + 9);
     },
     {},
     false},
    {"IdenticalPadding",
     [](const TempDir& dir) {
         RipFileBuilder a = Base();
         a.Header().Width = 75;
         // One builder is written twice, so the padding bits agree whatever they hold, and
         // comparing them must not produce a difference.
         WriteSame(dir, a, a);
     },
     Padding(), true},
    // Lines cut into columns: the padding at the end of the last column is read too.
    {"LongLinesPaddingInColumns",
     [](const TempDir& dir) {
         RipFileBuilder a(2, 600000, 2);
         // Leaves the last three bits of each record, 4,799,997 to 4,799,999, as padding. The two
         // dots set in B below are the first and the last of these, so no ink differs.
         a.Header().Width = 600000 * 8 - 3;
         a.FillRandom(5, 0.001);
         RipFileBuilder b = a;
         b.SetDot(1, 1, 600000 * 8 - 1);
         b.SetDot(0, 0, 600000 * 8 - 3);
         WriteSame(dir, a, b);
     },
     {},
     false},
    {"HeaderWordsOnly",
     [](const TempDir& dir) {
         RipFileBuilder a = Base();
         RipFileBuilder b = Base();
         // The records stay equal, so the verdict of this case rests on the header words alone.
         // Reserved24 is given a negative value to cover a signed word.
         b.Header().XDPI = 720;
         b.Header().Reserved24 = -5;
         b.Header().BitsPerPixel = 9;
         b.Header().Reserved36[2] = 1;
         WriteSame(dir, a, b);
     },
     {},
     false},
    {"ManyDifferencesFewListed", [](const TempDir& dir) { WriteSame(dir, Base(1), Base(2)); },
     MaxDots(3), false},
    {"NoneListed", [](const TempDir& dir) { WriteSame(dir, Base(1), Base(2)); }, MaxDots(0), false},
    {"FromAPlace", [](const TempDir& dir) { WriteSame(dir, Base(1), Base(2)); }, From(37, 4),
     false},
    {"FromAPlaceToALine", [](const TempDir& dir) { WriteSame(dir, Base(1), Base(2)); },
     From(70, 2, 6), false},
    {"FromPastTheEnd", [](const TempDir& dir) { WriteSame(dir, Base(1), Base(2)); }, From(0, 12),
     true},
    {"KnownShiftFound", Shifted(2, 8, 20, 3, -2), Shift(4), false},
    {"ShiftAtTheLimit", Shifted(1, 6, 40, -16, 16), Shift(16), false},
    {"ShiftAcrossWordEdges", Shifted(1, 24, 6, 5, 1), Shift(7), false},
    {"RandomPairShiftSearch", [](const TempDir& dir) { WriteSame(dir, Base(1), Base(2)); },
     Shift(2), false},
    // Lines too long for one band: each line is cut into columns, with and without the lines
    // and dots a shift reaches.
    {"LongLinesInColumns",
     [](const TempDir& dir) {
         RipFileBuilder a(2, 600000, 2);
         RipFileBuilder b(2, 600000, 2);
         a.FillRandom(5, 0.001);
         // The same seed as A's, so the long lines match but for the two dots set next. A
         // difference in any other place would come from how the lines are cut up.
         b.FillRandom(5, 0.001);
         b.SetDot(1, 1, 600000 * 8 - 1);
         b.SetDot(0, 0, 4194303);
         WriteSame(dir, a, b);
     },
     {},
     false},
    // Regions: the cells of differing dots joined by edges and corners.
    {"RegionOfOneDot", FlipOne(1, 37, 5), Cell(32), false},
    {"RegionsOfEveryCellOfOneDot", [](const TempDir& dir) { WriteSame(dir, Base(1), Base(2)); },
     Cell(1), false},
    {"RegionsOfRandomDotsInSmallCells",
     [](const TempDir& dir) {
         RipFileBuilder a(3, 10, 12);
         RipFileBuilder b(3, 10, 12);
         a.FillRandom(3, 0.01);
         b.FillRandom(4, 0.01);
         WriteSame(dir, a, b);
     },
     Cell(3), false},
    {"RegionOfABlockAcrossCells", BlockFlipped(13, 3, 22, 7), Cell(4), false},
    {"RegionsOfACellLargerThanTheImage", BlockFlipped(70, 10, 10, 2), Cell(4096), false},
    // (0,0), (4,4) and (8,8) touch only at corners in cells of 4; (16,0) and (13,9) stand apart
    // by one cell; (79,39) ends the image, in a cell that the image cuts.
    {"RegionsOfADiagonalChainAndLoneDots",
     DotsInB({{{0, 0, 0}}, {{1, 4, 4}}, {{0, 8, 8}}, {{1, 16, 0}}, {{1, 13, 9}}, {{0, 79, 39}}}),
     Cell(4), false},
    {"RegionsOfTheImageCorners",
     DotsInB({{{0, 0, 0}}, {{0, 79, 0}}, {{1, 0, 39}}, {{1, 79, 39}}, {{0, 78, 38}}}), Cell(3),
     false},
    // Boxes of the same top and left: the narrower first, then the lower.
    {"RegionsInTheOrderOfTheirBoxes",
     DotsInB({{{0, 40, 0}},
              {{0, 40, 20}},
              {{0, 0, 20}},
              {{0, 3, 20}},
              {{1, 0, 30}},
              {{1, 0, 33}},
              {{0, 60, 20}},
              {{0, 60, 25}}}),
     Cell(2), false},
    {"RegionsOfFilesOfOtherSizesAndColors",
     [](const TempDir& dir) {
         // The files differ in slots, width and height at once: 3 against 5, 80 against 107 dots
         // and 12 against 20 lines. Regions must therefore reach over parts that only B has.
         RipFileBuilder a(3, 10, 12);
         RipFileBuilder b(5, 14, 20);
         a.FillRandom(5, 0.02);
         b.FillRandom(6, 0.02);
         b.Header().Width = 107;
         WriteSame(dir, a, b);
     },
     Cell(5), false},
    {"RegionsOfAShortFile",
     [](const TempDir& dir) { WriteSame(dir, Base(1), Base(1), -1, 48 + 3 * 10 * 5 + 7); }, Cell(8),
     false},
    {"RegionsWithThePadding", PaddingDiffers(77, 75, 10, 10), Cell(2, true), false},
    {"RegionsWithoutThePadding", PaddingDiffers(77, 75, 10, 10), Cell(2), false},
    {"NoRegionsAsked", [](const TempDir& dir) { WriteSame(dir, Base(1), Base(2)); }, Cell(0),
     false},
    {"LongLinesShiftedInColumns", Shifted(1, 230000, 2, -2, 1), Shift(2), false},
    // A's two lines are cut into columns; B's short lines go on below them, with padding.
    {"LongLinesBesideShortOnes",
     [](const TempDir& dir) {
         RipFileBuilder a(2, 600000, 2);
         a.FillRandom(8, 0.001);
         RipFileBuilder b(2, 10, 6);
         b.Header().Width = 77;
         b.FillRandom(9, 0.3);
         WriteSame(dir, a, b);
     },
     {},
     false},
};

class ComparePairTest : public testing::TestWithParam<PairCase> {};

// The reference result is worked out once for a pair and then held against each worker count.
// Splitting the work differently must not change a figure or the order of a list.
TEST_P(ComparePairTest, MatchesTheLiteralDefinitionsWithAnyNumberOfWorkers) {
    const PairCase& pair = GetParam();
    TempDir dir;
    pair.write(dir);
    const CompareResult expected =
        test::ReferenceCompare(dir.File("a.rip"), dir.File("b.rip"), pair.options);
    // Stops here if the reference could not read the pair, since the table holds only pairs that
    // can be compared and matching failures would prove nothing.
    ASSERT_EQ(expected.failure, CompareFailure::kNone);
    // Holds the reference itself to the verdict written in the table, so a mistake shared by both
    // comparisons does not pass unseen.
    EXPECT_EQ(expected.Identical(), pair.identical);
    for (int32_t workers : {1, 2, WorkerCount()}) {
        SCOPED_TRACE(testing::Message() << workers << " workers");
        // Declared inside the loop, so one limit is gone before the next is set.
        const ScopedWorkerLimit limit(workers);
        ExpectSame(CompareRipFiles(DefaultFileSystem(), dir.File("a.rip"), dir.File("b.rip"),
                                   pair.options),
                   expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Pairs, ComparePairTest, testing::ValuesIn(kPairs), test::ByName());

// Written out by hand, so that the literal regions themselves are held to the definition:
// corners join, a gap of one cell parts, and the box is the dots', not the cells'.
TEST(CompareTest, RegionsJoinAtCornersAndBoundTheirDots) {
    TempDir dir;
    DotsInB({{{0, 1, 1}}, {{1, 5, 6}}, {{0, 9, 10}}, {{1, 9, 10}}, {{0, 17, 2}}})(dir);
    CompareOptions options;
    options.regionCell = 4;
    const CompareResult result =
        CompareRipFiles(DefaultFileSystem(), dir.File("a.rip"), dir.File("b.rip"), options);
    // In cells of 4, the dots fall in cells (0, 0), (1, 1) and (2, 2), which join at corners, and
    // in (4, 0), two columns off. The first box runs from (1, 1) to (9, 10), so it is 9 by 10. Its
    // count is 4 because (9, 10) differs in both slots and counts once for each.
    const std::vector<DifferenceRegion> expected = {
        {1, 1, 9, 10, 4, {{0, 2, 0, 2}, {1, 2, 0, 2}}},
        {17, 2, 1, 1, 1, {{0, 1, 0, 1}}},
    };
    EXPECT_EQ(result.regions, expected);
}

// Past 4 GiB of each file: the regions of a few differing bytes in two sparse files, against
// the literal regions of the dots those bytes hold.
TEST(CompareTest, RegionsOfFilesBeyondFourGiB) {
    TempDir dir;
    const RipHeader header = test::PlainHeader(2, 3000, 800000);
    // The records take 4,800,000,000 bytes, more than 32 bits can hold. The int64_t factor comes
    // first so that the whole product is worked out in 64 bits.
    const int64_t length = RIP_HEADER_SIZE + int64_t{2} * 3000 * 800000;
    auto at = [](int64_t line, int32_t slot, int64_t byte) {
        return RIP_HEADER_SIZE + (line * 2 + slot) * 3000 + byte;
    };
    // (slot, line, byte, value) in A and in B.
    const std::array<std::tuple<int32_t, int64_t, int64_t, uint8_t>, 2> inA = {
        {{0, 600000, 0, 0x80}, {1, 750000, 100, 0x40}}};
    // At byte 100, B's 0xC0 against A's 0x40 differs only in the top bit, dot 800. Value 0x01 is
    // the last dot of its byte: 103 * 8 + 7 = 831, and 2999 * 8 + 7 = 23999.
    const std::array<std::tuple<int32_t, int64_t, int64_t, uint8_t>, 3> inB = {
        {{1, 750000, 100, 0xC0}, {0, 750031, 103, 0x01}, {1, 799999, 2999, 0x01}}};
    std::vector<test::FilePiece> piecesA = {{0, test::HeaderBytes(header)}};
    // Copied while the list holds only the header, so both files share it; taken later, the copy
    // would bring A's ink into B.
    std::vector<test::FilePiece> piecesB = piecesA;
    for (const auto& [slot, line, byte, value] : inA)
        piecesA.push_back({at(line, slot, byte), {value}});
    for (const auto& [slot, line, byte, value] : inB)
        piecesB.push_back({at(line, slot, byte), {value}});
    ASSERT_TRUE(test::WriteSparseFile(dir.File("a.rip"), length, piecesA));
    ASSERT_TRUE(test::WriteSparseFile(dir.File("b.rip"), length, piecesB));
    // The dots by hand: A's first dot of line 600000; dot 800 of line 750000 (both hold 801)
    // and dot 831 of line 750031, one cell row below; B's last dot.
    const std::vector<test::DifferingDot> dots = {{0, 0, 600000, true},
                                                  {1, 800, 750000, false},
                                                  {0, 831, 750031, false},
                                                  {1, 23999, 799999, false}};
    const CompareResult result =
        CompareRipFiles(DefaultFileSystem(), dir.File("a.rip"), dir.File("b.rip"), {});
    ASSERT_EQ(result.failure, CompareFailure::kNone);
    EXPECT_EQ(result.regions, test::ReferenceRegions(dots, kDefaultRegionCell));
    EXPECT_EQ(result.regions.size(), 3u);
}

TEST(CompareTest, FindsTheKnownShiftAndItsFigures) {
    TempDir dir;
    Shifted(2, 8, 20, 3, -2)(dir);
    const CompareResult result =
        CompareRipFiles(DefaultFileSystem(), dir.File("a.rip"), dir.File("b.rip"), Shift(4));
    // Asserted first because the loop below would pass without a single check if the list were
    // empty.
    ASSERT_EQ(result.channels.size(), 2u);
    // B's ink was moved by (3, -2); moving it back is the shift that matches.
    for (const ChannelDifference& channel : result.channels) {
        ASSERT_TRUE(channel.shift);
        EXPECT_EQ(channel.shift->dx, -3);
        EXPECT_EQ(channel.shift->dy, 2);
        // Only the dots moved off the edge are lost; far fewer than the unshifted differences.
        EXPECT_LT(channel.shift->differing * 4, channel.differing);
    }
}

TEST(CompareTest, FindsEachNextDifferenceInLineOrder) {
    TempDir dir;
    RipFileBuilder a(3, 40, 300);
    RipFileBuilder b(3, 40, 300);
    const DifferencePlace places[] = {
        {2, {5, 0}}, {0, {6, 0}}, {1, {319, 3}}, {0, {0, 250}}, {2, {100, 299}}};
    for (const DifferencePlace& p : places)
        b.SetDot(p.slot, p.place.y, p.place.x);
    // Slot 1 gets a dot in both files at (0, 250), where slot 0 has one in B alone. Equal ink must
    // not be reported, so slot 0 is expected at that place.
    a.SetDot(1, 250, 0);  // the same place in a lower slot than one that differs in B
    b.SetDot(1, 250, 0);
    WriteSame(dir, a, b);
    DotPlace at{-1, 0};
    for (const DifferencePlace& expected : places) {
        const auto found =
            FindNextDifference(DefaultFileSystem(), dir.File("a.rip"), dir.File("b.rip"), at, ~0u);
        ASSERT_TRUE(found);
        EXPECT_EQ(*found, expected);
        // Going on from the place just found must lead past it; a search that included its
        // starting place would return the same dot again.
        at = found->place;
    }
    // `at` is now the last difference, so a search over all slots must come back empty.
    EXPECT_FALSE(
        FindNextDifference(DefaultFileSystem(), dir.File("a.rip"), dir.File("b.rip"), at, ~0u));
    // Slots left out are passed over.
    const auto onlyK = FindNextDifference(DefaultFileSystem(), dir.File("a.rip"), dir.File("b.rip"),
                                          DotPlace{-1, 0}, 1u);
    ASSERT_TRUE(onlyK);
    // Mask 1 selects slot 0 alone. The dot at (5, 0) is in slot 2 and is skipped, which makes (6,
    // 0) the first hit.
    EXPECT_EQ(*onlyK, (DifferencePlace{0, {6, 0}}));
}

TEST(CompareTest, ListsTheHeaderWordsThatDifferByName) {
    TempDir dir;
    RipFileBuilder a = Base();
    RipFileBuilder b = Base();
    b.Header().Signature = 0xFFFFFFFF;
    b.Header().Reserved36[0] = 4;
    WriteSame(dir, a, b);
    const CompareResult result =
        CompareRipFiles(DefaultFileSystem(), dir.File("a.rip"), dir.File("b.rip"), {});
    ASSERT_EQ(result.header.size(), 2u);
    EXPECT_STREQ(result.header[0].name, "Signature");
    EXPECT_FALSE(result.header[0].isSigned);
    // The word is unsigned, so its value is expected as 4294967295 and not as -1.
    EXPECT_EQ(result.header[0].b, 0xFFFFFFFFu);
    EXPECT_STREQ(result.header[1].name, "word 36");
    EXPECT_FALSE(result.Identical());
}

struct RefusalCase {
    const char* name;
    int64_t lengthA;  // -1: whole
    int32_t colorsB;
    CompareFailure failure;
    const char* message;
};

// Each row spoils one file and leaves the other whole: a header cut one byte short at 47 in A, or
// a colour count in B just below or above what is accepted. The failure must name the spoiled
// file.
const RefusalCase kRefusals[] = {
    {"ShortHeaderA", 47, 3, CompareFailure::kRefusedA, kMsgRipHeadError},
    {"ColorsZeroInB", -1, 0, CompareFailure::kRefusedB, kMsgRipHeadNotSupport},
    {"ColorsThirteenInB", -1, 13, CompareFailure::kRefusedB, kMsgRipHeadNotSupport},
};

class CompareRefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(CompareRefusalTest, RefusesAsTheOpenDoes) {
    const RefusalCase& c = GetParam();
    TempDir dir;
    RipFileBuilder a = Base();
    RipFileBuilder b = Base();
    // Changes only the header word; the records in the file remain those of three slots.
    b.Header().Colors = c.colorsB;
    WriteSame(dir, a, b, c.lengthA);
    const CompareResult result =
        CompareRipFiles(DefaultFileSystem(), dir.File("a.rip"), dir.File("b.rip"), {});
    EXPECT_EQ(result.failure, c.failure);
    EXPECT_STREQ(result.message, c.message);
    ExpectSame(result, test::ReferenceCompare(dir.File("a.rip"), dir.File("b.rip"), {}));
}

INSTANTIATE_TEST_SUITE_P(Refusals, CompareRefusalTest, testing::ValuesIn(kRefusals),
                         test::ByName());

TEST(CompareTest, AMissingFileIsRefused) {
    TempDir dir;
    Base().WriteTo(dir.File("a.rip"));
    const CompareResult result =
        CompareRipFiles(DefaultFileSystem(), dir.File("a.rip"), dir.File("none.rip"), {});
    EXPECT_EQ(result.failure, CompareFailure::kRefusedB);
    EXPECT_STREQ(result.message, kMsgOpenRipFailed);
}

// Reads of one path fail once past the header.
class FailingReads : public PosixFileSystem {
  public:
    explicit FailingReads(std::string path) : m_path(std::move(path)) {}
    // The path is compared as plain text, so the test must build it with the same dir.File call
    // whose result it gives to CompareRipFiles.
    std::unique_ptr<ReadableFile> OpenRead(const std::string& path) override {
        auto file = PosixFileSystem::OpenRead(path);
        // A failed open is passed on as null, so Failing always has a file to forward to.
        if (!file || path != m_path)
            return file;
        return std::make_unique<Failing>(std::move(file));
    }

  private:
    class Failing : public ReadableFile {
      public:
        explicit Failing(std::unique_ptr<ReadableFile> file) : m_file(std::move(file)) {}
        int64_t ReadAt(int64_t offset, void* buffer, int64_t count) override {
            // Reads that start inside the header still work, so the file is accepted at first and
            // the error comes only with the ink. That leads to kReadA or kReadB instead of a
            // refusal.
            return offset >= RIP_HEADER_SIZE ? -1 : m_file->ReadAt(offset, buffer, count);
        }
        // Reports the true length, so the failure cannot be taken for a short file, whose missing
        // dots merely count as clear.
        int64_t Length() override { return m_file->Length(); }

      private:
        std::unique_ptr<ReadableFile> m_file;
    };
    std::string m_path;
};

TEST(CompareTest, AReadErrorIsTheFailureOfThatFile) {
    TempDir dir;
    WriteSame(dir, Base(), Base());
    for (const auto& [path, failure] : {std::pair{std::string("a.rip"), CompareFailure::kReadA},
                                        std::pair{std::string("b.rip"), CompareFailure::kReadB}}) {
        // Only one of the two files fails in each round, which shows that the error is laid to the
        // right one.
        FailingReads fileSystem(dir.File(path));
        EXPECT_EQ(CompareRipFiles(fileSystem, dir.File("a.rip"), dir.File("b.rip"), {}).failure,
                  failure);
    }
}

TEST(CompareTest, ACancelledJobStopsAndSaysSo) {
    TempDir dir;
    WriteSame(dir, Base(1), Base(2));
    JobControl control;
    // Cancelled before the comparison starts, so the outcome does not depend on timing.
    control.Cancel();
    EXPECT_EQ(
        CompareRipFiles(DefaultFileSystem(), dir.File("a.rip"), dir.File("b.rip"), {}, &control)
            .failure,
        CompareFailure::kCancelled);
}

TEST(CompareTest, ProgressReachesTheEnd) {
    TempDir dir;
    RipFileBuilder a(4, 400000, 6);
    RipFileBuilder b(4, 400000, 6);
    b.SetDot(3, 5, 7);
    WriteSame(dir, a, b);
    JobControl control;
    const CompareResult result =
        CompareRipFiles(DefaultFileSystem(), dir.File("a.rip"), dir.File("b.rip"), {}, &control);
    // The one differing dot lies in the last line and the last slot, so finding it shows that the
    // work itself reached the end, and not just the progress figure.
    EXPECT_EQ(result.channels[3].differing, 1);
    EXPECT_DOUBLE_EQ(control.Progress(), 1.0);
}

}  // namespace
}  // namespace velmora
