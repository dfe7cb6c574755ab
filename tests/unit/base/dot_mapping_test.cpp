/*
 * Checks DotMapping, which relates the dots and rows of a channel to pixel columns and lines at a
 * zoom, in two ways. Tables of named cases pin literal results, each with a case type, a
 * parameterized test and a list of values. Sweeps then compare the maps with the reference
 * functions of velmora::test over many zooms, offsets and indices. Their random input comes from
 * generators with fixed seeds, so a failure repeats on the next run.
 */
#include "base/dot_mapping.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "literal_reference.h"

namespace velmora {

// GoogleTest finds PrintTo through the argument's namespace, so the overloads for velmora's own
// types stand outside the unnamed namespace. Ranges are half-open: [6, 8) holds 6 and 7.
void PrintTo(const IndexRange& range, std::ostream* out) {
    *out << "[" << range.first << ", " << range.end << ")";
}

void PrintTo(const PixelDots& pixel, std::ostream* out) {
    *out << "dots ";
    PrintTo(pixel.dots, out);
    *out << " rows ";
    PrintTo(pixel.rows, out);
    *out << (pixel.marker ? " marker" : "");
}

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr int64_t kInt64Max = std::numeric_limits<int64_t>::max();
constexpr int64_t kInt64Min = std::numeric_limits<int64_t>::min();

// Every zoom the navigation commands reach, and a few others that the maps take exactly too.
std::vector<float> Zooms() {
    // 0.3f and 0.6f are floats near those decimals, so expected values must be worked out from the
    // float itself and not from the decimal.
    std::vector<float> zooms = {0.75f, 0.3f, 0.6f, 1.5f, 3.0f};
    for (int k = -6; k <= 6; ++k)
        zooms.push_back(std::ldexp(1.0f, k));
    return zooms;
}

// Supplies the suffix of each test's name, so names must be unique within a suite and hold only
// letters, digits and underscores.
template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

// Dot to column and row to line, on the plotter's worked examples and at the 64-bit extremes.
struct ForwardCase {
    const char* name;
    float zoom;
    // Shifts only the line; the column comes from `index` and the zoom alone.
    int32_t offsetY;
    int64_t index;  // a dot for the column, a row for the line
    int64_t column;
    int64_t line;
};
// Without this overload GoogleTest would print the case's raw bytes. It stands in the unnamed
// namespace beside its type, where argument-dependent lookup finds it.
void PrintTo(const ForwardCase& c, std::ostream* out) {
    *out << c.name;
}

class DotMappingForwardTest : public ::testing::TestWithParam<ForwardCase> {};

TEST_P(DotMappingForwardTest, MapsToTheTruncatedProduct) {
    const ForwardCase& c = GetParam();
    const DotMapping mapping(c.zoom);
    EXPECT_EQ(mapping.ColumnOfDot(c.index), c.column);
    EXPECT_EQ(mapping.LineOfRow(c.offsetY, c.index), c.line);
    // The same literals hold these two reference functions to account, since the sweeps below
    // judge DotMapping by them.
    EXPECT_EQ(test::ReferenceColumn(c.index, c.zoom), c.column);
    EXPECT_EQ(test::ReferenceLine(c.offsetY, c.index, c.zoom), c.line);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, DotMappingForwardTest,
    ::testing::Values(ForwardCase{"HalfZoomPairsShareAColumn", 0.5f, 0, 7, 3, 3},
                      ForwardCase{"SixtyFourthZoomRunEnds", 1.0f / 64, 0, 63, 0, 0},
                      ForwardCase{"SixtyFourthZoomNextRun", 1.0f / 64, 0, 64, 1, 1},
                      ForwardCase{"ThreeQuartersTruncates", 0.75f, 0, 3, 2, 2},
                      ForwardCase{"OneAndAHalfTruncates", 1.5f, 0, 3, 4, 4},
                      // Lines -3, -2, -2, -1, -1, 0 for rows 0 to 5: truncation toward zero.
                      ForwardCase{"NegativeOffsetRowOne", 0.5f, -3, 1, 0, -2},
                      ForwardCase{"NegativeOffsetRowFour", 0.5f, -3, 4, 2, -1},
                      ForwardCase{"NegativeOffsetRowFive", 0.5f, -3, 5, 2, 0},
                      ForwardCase{"DoubleZoomOffsetAddedBeforeTruncation", 2.0f, -1, 1, 2, 1},
                      ForwardCase{"WidestRowAtZoom64", 64.0f, 0, kDotLimit - 1, 1099511627200,
                                  1099511627200},
                      ForwardCase{"LastRowBelowTheLowestOffset", 64.0f, INT32_MIN, kRowLimit - 1,
                                  137438953344, 135291469696},
                      ForwardCase{"LastRowBelowTheHighestOffset", 64.0f, INT32_MAX, kRowLimit - 1,
                                  137438953344, 139586436991},
                      ForwardCase{"NaNZoomCountsAsOne", kNaN, 2, 5, 5, 7},
                      ForwardCase{"ZoomAboveTheRangeIs64", 1000.0f, 0, 3, 192, 192},
                      ForwardCase{"ZoomBelowTheRangeIsOneSixtyFourth", 1.0f / 1024, 0, 128, 2, 2}),
    CaseName<ForwardCase>);

// Column back to its run of dots, line back to its rows.
struct InverseCase {
    const char* name;
    float zoom;
    int32_t offsetY;
    int64_t at;  // a column for the dots, a line for the rows
    // Empty ranges are compared by position too: both ends hold the first index that lands beyond
    // the target, or the limit when there is none.
    IndexRange dots;
    IndexRange rows;
};
void PrintTo(const InverseCase& c, std::ostream* out) {
    *out << c.name;
}

class DotMappingInverseTest : public ::testing::TestWithParam<InverseCase> {};

TEST_P(DotMappingInverseTest, FindsEveryDotAndRowThatLandsThere) {
    const InverseCase& c = GetParam();
    const DotMapping mapping(c.zoom);
    EXPECT_EQ(mapping.DotsOnColumn(c.at), c.dots);
    EXPECT_EQ(mapping.RowsOnLine(c.offsetY, c.at), c.rows);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, DotMappingInverseTest,
    ::testing::Values(
        InverseCase{"HalfZoomLastColumn", 0.5f, 0, 3, {6, 8}, {6, 8}},
        InverseCase{"DoubleZoomBetweenDots", 2.0f, 0, 3, {2, 2}, {2, 2}},
        InverseCase{"DoubleZoomOnADot", 2.0f, 0, 4, {2, 3}, {2, 3}},
        InverseCase{"ThreeQuartersLongRun", 0.75f, 0, 0, {0, 2}, {0, 2}},
        InverseCase{"ThreeQuartersShortRun", 0.75f, 0, 1, {2, 3}, {2, 3}},
        InverseCase{"ThreeQuartersLaterRun", 0.75f, 0, 3, {4, 6}, {4, 6}},
        InverseCase{"SixtyFourthZoomSecondRun", 1.0f / 64, 0, 1, {64, 128}, {64, 128}},
        InverseCase{"LeftOfTheChannel", 1.0f, 0, -5, {0, 0}, {0, 0}},
        // Lines -3, -2, -2, -1, -1, 0, 0, 0, 1 for rows 0 to 8.
        InverseCase{"NegativeOffsetFirstLine", 0.5f, -3, -3, {0, 0}, {0, 1}},
        InverseCase{"NegativeOffsetPairedRows", 0.5f, -3, -2, {0, 0}, {1, 3}},
        InverseCase{"NegativeOffsetLineZeroTakesThreeRows", 0.5f, -3, 0, {0, 2}, {5, 8}},
        InverseCase{"NegativeOffsetAboveEveryRow", 0.5f, -3, -4, {0, 0}, {0, 0}},
        InverseCase{"LastDotAtZoom64",
                    64.0f,
                    0,
                    1099511627200,
                    {kDotLimit - 1, kDotLimit},
                    {kRowLimit, kRowLimit}},
        InverseCase{"PastEveryDot",
                    64.0f,
                    0,
                    1099511627265,
                    {kDotLimit, kDotLimit},
                    {kRowLimit, kRowLimit}},
        InverseCase{"LargestColumnAndLine",
                    1.0f,
                    0,
                    kInt64Max,
                    {kDotLimit, kDotLimit},
                    {kRowLimit, kRowLimit}},
        InverseCase{"SmallestColumnAndLine", 1.0f, 0, kInt64Min, {0, 0}, {0, 0}},
        // Row kRowLimit - 1 reaches line -2 and no row below kRowLimit reaches -1.
        InverseCase{"LowestOffsetLastRow", 1.0f, INT32_MIN, -2, {0, 0}, {kRowLimit - 1, kRowLimit}},
        InverseCase{
            "LowestOffsetUnreachedLine", 1.0f, INT32_MIN, -1, {0, 0}, {kRowLimit, kRowLimit}},
        InverseCase{
            "HighestOffsetFirstRow", 64.0f, INT32_MAX, INT32_MAX, {33554432, 33554432}, {0, 1}},
        InverseCase{"HighestOffsetBetweenRows",
                    64.0f,
                    INT32_MAX,
                    int64_t{INT32_MAX} + 1,
                    {33554432, 33554433},
                    {1, 1}}),
    CaseName<InverseCase>);

// What lies under one pixel, on the plotter's worked examples.
struct PixelCase {
    const char* name;
    float zoom;
    int32_t offsetX;
    int32_t offsetY;
    int32_t widthBytes;
    int32_t height;
    int32_t px;
    int32_t py;
    PixelDots expected;
};
void PrintTo(const PixelCase& c, std::ostream* out) {
    *out << c.name;
}

class DotMappingPixelTest : public ::testing::TestWithParam<PixelCase> {};

TEST_P(DotMappingPixelTest, NamesTheDotsRowsAndMarkerThere) {
    const PixelCase& c = GetParam();
    EXPECT_EQ(
        DotMapping(c.zoom).DotsUnderPixel(c.px, c.py, c.offsetX, c.offsetY, c.widthBytes, c.height),
        c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, DotMappingPixelTest,
    ::testing::Values(
        PixelCase{"HalfZoomFirstPixel", 0.5f, 0, 0, 1, 4, 0, 0, {{0, 2}, {0, 2}, false}},
        PixelCase{"HalfZoomMarker", 0.5f, 0, 0, 1, 4, 3, 1, {{6, 8}, {2, 4}, true}},
        PixelCase{"HalfZoomBelowTheRows", 0.5f, 0, 0, 1, 4, 3, 2, {{6, 8}, {4, 4}, false}},
        PixelCase{
            "DoubleZoomLastDotUnderTheMarker", 2.0f, 5, -1, 1, 2, 19, 1, {{7, 8}, {1, 2}, true}},
        PixelCase{"DoubleZoomWhiteGap", 2.0f, 5, -1, 1, 2, 6, -1, {{1, 1}, {0, 1}, false}},
        PixelCase{"DoubleZoomLeftOfTheChannel", 2.0f, 5, -1, 1, 2, 4, -1, {{0, 0}, {0, 1}, false}},
        PixelCase{
            "DoubleZoomRightOfTheChannel", 2.0f, 5, -1, 1, 2, 21, -1, {{8, 8}, {0, 1}, false}},
        PixelCase{"NoBytesOnlyTheMarker", 1.0f, 3, 2, 0, 2, 3, 3, {{0, 0}, {1, 2}, true}},
        PixelCase{"NoRowsNoMarker", 1.0f, 0, 0, 1, 0, 7, 0, {{7, 8}, {0, 0}, false}},
        PixelCase{"NegativeSizesCountAsZero", 1.0f, 0, 0, -1, -1, 0, 0, {{0, 0}, {0, 0}, false}},
        PixelCase{"SixteenthZoomOneColumn", 1.0f / 16, 1, 0, 1, 40, 1, 0, {{0, 8}, {0, 16}, true}},
        PixelCase{"SixteenthZoomRowsClippedToTheBuffer",
                  1.0f / 16,
                  1,
                  0,
                  1,
                  40,
                  1,
                  2,
                  {{0, 8}, {32, 40}, true}},
        PixelCase{"ExtremeOffsetsWithoutOverflow",
                  64.0f,
                  INT32_MIN,
                  INT32_MIN,
                  4,
                  8,
                  INT32_MAX,
                  INT32_MAX,
                  {{32, 32}, {8, 8}, false}}),
    CaseName<PixelCase>);

// Which dots of a run the plotter tests, on its worked examples.
struct SampleCase {
    const char* name;
    float zoom;
    int32_t widthBytes;
    int64_t column;
    int64_t row;
    IndexRange tested;
};
void PrintTo(const SampleCase& c, std::ostream* out) {
    *out << c.name;
}

class DotMappingSampleTest : public ::testing::TestWithParam<SampleCase> {};

TEST_P(DotMappingSampleTest, TestsTheDotsThePlotterTests) {
    const SampleCase& c = GetParam();
    const DotMapping mapping(c.zoom);
    EXPECT_EQ(mapping.SampledDots(mapping.DotsOnColumn(c.column), c.row, c.widthBytes), c.tested);
}

// At 0.5, row 1 still lies on the first line and both dots of its run are tested; row 2 lies on
// the next, and only the first dot is. Row 20 at 1/16 is past the first line too, yet its one byte
// fits in a single column and the whole run counts, up to 16 although the byte holds 8 dots. With
// 3 bytes the 24 dots span two columns, and the first dot alone is left.
INSTANTIATE_TEST_SUITE_P(
    Examples, DotMappingSampleTest,
    ::testing::Values(SampleCase{"HalfZoomFirstRowsEveryDot", 0.5f, 1, 0, 1, {0, 2}},
                      SampleCase{"HalfZoomLaterRowsFirstDot", 0.5f, 1, 0, 2, {0, 1}},
                      SampleCase{"SixteenthZoomWholeRowOnOneColumn", 1.0f / 16, 1, 0, 20, {0, 16}},
                      SampleCase{"SixteenthZoomTwoColumnsFirstDot", 1.0f / 16, 3, 0, 16, {0, 1}},
                      SampleCase{"ZoomOneEveryDotAlone", 1.0f, 1, 5, 9, {5, 6}},
                      SampleCase{"DoubleZoomGapHasNone", 2.0f, 1, 3, 9, {2, 2}}),
    CaseName<SampleCase>);

// Indices to probe: the small ones every picture uses, the ends of the ranges, and random
// ones between.
std::vector<int64_t> Probes(int64_t limit, std::mt19937_64& random) {
    // The limit itself, one past the last valid index, is among the probes, so the boundary is
    // checked from both sides. Each call gives 301 + 71 + 200 = 572 indices.
    std::vector<int64_t> probes;
    for (int64_t k = 0; k <= 300; ++k)
        probes.push_back(k);
    for (int64_t k = 0; k <= 70; ++k)
        probes.push_back(limit - k);
    for (int k = 0; k < 200; ++k)
        probes.push_back(std::uniform_int_distribution<int64_t>(0, limit)(random));
    return probes;
}

// The ends of the 32-bit range push offset plus product out of 32 bits, and the small negative
// offsets put lines on both sides of zero, where truncation changes direction.
const int32_t kOffsets[] = {INT32_MIN, INT32_MIN + 1, -100000,       -301,     -3, -1, 0, 1,
                            5,         4097,          INT32_MAX - 1, INT32_MAX};

TEST(DotMappingTest, ForwardMapsAgreeWithThePlottersFormulas) {
    std::mt19937_64 random(11);
    const std::vector<int64_t> dots = Probes(kDotLimit, random);
    const std::vector<int64_t> rows = Probes(kRowLimit, random);
    for (const float zoom : Zooms()) {
        const DotMapping mapping(zoom);
        // ASSERT ends the test at the first mismatch, so one fault does not flood the output; the
        // streamed values tell which input failed.
        for (const int64_t dot : dots)
            ASSERT_EQ(mapping.ColumnOfDot(dot), test::ReferenceColumn(dot, zoom)) << zoom;
        for (const int64_t row : rows) {
            ASSERT_EQ(mapping.GroupOfRow(row), test::ReferenceRowPosition(row, zoom)) << zoom;
            for (const int32_t offsetY : kOffsets) {
                ASSERT_EQ(mapping.LineOfRow(offsetY, row), test::ReferenceLine(offsetY, row, zoom))
                    << zoom << " " << offsetY << " " << row;
            }
        }
        // Sizes below one byte count as column 0. Otherwise the last dot decides: for 1 byte at
        // zoom 0.5 that is dot 7, so column 3.
        for (int32_t widthBytes = -1; widthBytes <= 40; ++widthBytes) {
            const int64_t expected =
                widthBytes < 1 ? 0 : test::ReferenceColumn(8 * widthBytes - 1, zoom);
            ASSERT_EQ(mapping.LastColumn(widthBytes), expected) << zoom;
        }
    }
}

// Below zoom 1 the reduced picture puts each group's rows on one line by kind of row; at the
// powers of two that is every row's own line, for any offset.
TEST(DotMappingTest, GroupLinesAgreeWithEveryRowsLine) {
    std::mt19937_64 random(12);
    const std::vector<int64_t> rows = Probes(kRowLimit, random);
    for (int k = -6; k <= -1; ++k) {
        const float zoom = std::ldexp(1.0f, k);
        const DotMapping mapping(zoom);
        for (const int64_t row : rows) {
            for (int32_t offsetY = -300; offsetY <= 300; offsetY += 7) {
                // Rows 4 and 5 share the whole part 2 at zoom 0.5, yet with offset -3 they give -1
                // and -0.5 and so lines -1 and 0. IsExactRow carries that difference into
                // LineOfGroup.
                ASSERT_EQ(DotMapping::LineOfGroup(offsetY, mapping.GroupOfRow(row),
                                                  mapping.IsExactRow(row)),
                          test::ReferenceLine(offsetY, row, zoom))
                    << zoom << " " << offsetY << " " << row;
            }
            for (const int32_t offsetY : kOffsets) {
                ASSERT_EQ(DotMapping::LineOfGroup(offsetY, mapping.GroupOfRow(row),
                                                  mapping.IsExactRow(row)),
                          test::ReferenceLine(offsetY, row, zoom))
                    << zoom << " " << offsetY << " " << row;
            }
        }
    }
}

TEST(DotMappingTest, InverseMapsAgreeWithTheirDefinition) {
    std::mt19937_64 random(13);
    // Targets need not be reachable: the inverse maps have to answer for values left of the first
    // dot and beyond the last as well.
    std::vector<int64_t> targets = {kInt64Min, kInt64Min + 1, INT32_MIN, -1000000, kInt64Max};
    for (int64_t k = -70; k <= 300; ++k)
        targets.push_back(k);
    // 2^41 is about twice kDotLimit x 64, the end of the columns at the highest zoom, so draws
    // fall both inside and past the reachable range.
    for (int k = 0; k < 100; ++k)
        targets.push_back(
            std::uniform_int_distribution<int64_t>(-(int64_t{1} << 41), int64_t{1} << 41)(random));
    for (const float zoom : Zooms()) {
        const DotMapping mapping(zoom);
        // Around the last dot's and last row's columns and lines, at every offset.
        std::vector<int64_t> columns = targets;
        // At zoom 64 neighbouring dots are 64 columns apart, so 70 to either side reaches past the
        // next dot's column.
        for (int64_t k = -70; k <= 70; ++k)
            columns.push_back(mapping.ColumnOfDot(kDotLimit) + k);
        for (const int64_t column : columns) {
            ASSERT_EQ(mapping.FirstDotFrom(column), test::ReferenceFirstDotFrom(column, zoom))
                << zoom << " " << column;
        }
        for (const int32_t offsetY : kOffsets) {
            std::vector<int64_t> lines = targets;
            for (int64_t k = -70; k <= 70; ++k) {
                lines.push_back(mapping.LineOfRow(offsetY, kRowLimit) + k);
                // Row 0 lies on line offsetY, so these surround the first row. The offset is
                // widened first, as INT32_MAX + 70 would overflow an int.
                lines.push_back(int64_t{offsetY} + k);
            }
            for (const int64_t line : lines) {
                ASSERT_EQ(mapping.FirstRowFrom(offsetY, line),
                          test::ReferenceFirstRowFrom(offsetY, line, zoom))
                    << zoom << " " << offsetY << " " << line;
            }
        }
    }
}

// Every pixel around small channels at every zoom and assorted offsets: the hit test names
// exactly the dots and rows the plotter's loop puts there, and the run's tested dots are the
// ones the loop's state lets it test.
TEST(DotMappingTest, HitTestAgreesWithThePlottersLoop) {
    std::mt19937 random(14);
    for (const float zoom : Zooms()) {
        const DotMapping mapping(zoom);
        for (int trial = 0; trial < 4; ++trial) {
            // 0 bytes and 0 rows can be drawn as well, so empty channels belong to the sweep.
            const int32_t widthBytes = std::uniform_int_distribution<int32_t>(0, 3)(random);
            const int32_t height = std::uniform_int_distribution<int32_t>(0, 24)(random);
            const int32_t offsetX = std::uniform_int_distribution<int32_t>(-20, 20)(random);
            const int32_t offsetY = std::uniform_int_distribution<int32_t>(-20, 20)(random);
            for (int32_t py = -3; py < 30; ++py) {
                for (int32_t px = -3; px < 40; ++px) {
                    const test::ReferencePixel expected = test::ReferenceDotsUnderPixel(
                        px, py, offsetX, offsetY, widthBytes, height, zoom);
                    const PixelDots under =
                        mapping.DotsUnderPixel(px, py, offsetX, offsetY, widthBytes, height);
                    // Spelled out as a list, an empty range equals an empty list wherever it
                    // stands; the tables above check its position.
                    std::vector<int64_t> dots;
                    for (int64_t dot = under.dots.first; dot < under.dots.end; ++dot)
                        dots.push_back(dot);
                    std::vector<int64_t> rows;
                    for (int64_t row = under.rows.first; row < under.rows.end; ++row)
                        rows.push_back(row);
                    ASSERT_EQ(dots, expected.dots) << zoom << " at " << px << "," << py;
                    ASSERT_EQ(rows, expected.rows) << zoom << " at " << px << "," << py;
                    ASSERT_EQ(under.marker, expected.marker) << zoom << " at " << px << "," << py;
                }
            }
            // Computed once per picture and indexed by row, then dot. It takes no offsets, so the
            // sampling is checked in channel coordinates.
            const auto tested = test::ReferenceTestedDots(widthBytes, height, zoom);
            for (int64_t column = 0; column <= mapping.LastColumn(widthBytes); ++column) {
                const IndexRange run = mapping.DotsOnColumn(column);
                for (int32_t row = 0; row < height; ++row) {
                    const IndexRange sampled = mapping.SampledDots(run, row, widthBytes);
                    // A run can reach past the channel: at 1/64 column 0 holds dots 0 to 63 while
                    // one byte has 8. The bound keeps `tested` from being read beyond the
                    // channel's dots, and with 0 bytes the loop does not run.
                    for (int64_t dot = run.first; dot < std::min<int64_t>(run.end, 8 * widthBytes);
                         ++dot) {
                        // Compares membership both ways, so a dot sampled in excess fails just as
                        // one left out does.
                        ASSERT_EQ(dot >= sampled.first && dot < sampled.end, tested[row][dot])
                            << zoom << " widthBytes " << widthBytes << " row " << row << " dot "
                            << dot;
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace velmora
