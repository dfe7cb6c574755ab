// A file beyond 4 GiB, counted whole against the literal count of the lines that hold ink. By
// itself, outside the threaded tests: under ThreadSanitizer reading 4.9 GB costs more memory
// and time than the check is worth, and the threads are the other tests' business.
#include <gtest/gtest.h>

#include "literal_stats.h"
#include "rip_file_builder.h"
#include "sparse_file.h"
#include "stats/ink_stats.h"

namespace velmora {
namespace {

using test::LiteralCountInk;
using test::RipFileBuilder;
using test::TempDir;

// A sparse file of 4.9 GB whose ink lies past 4 GiB: the whole-file count finds exactly what
// the literal count finds in the lines that hold the ink.
TEST(InkCountTest, CountsFilesBeyondFourGigabytes) {
    constexpr int32_t kColors = 2;
    constexpr int32_t kBytesPerLine = 4096;
    constexpr int32_t kHeight = 600000;
    constexpr int64_t kLineBytes = int64_t{kColors} * kBytesPerLine;
    constexpr int32_t kFirstInkLine = 524224;  // 64-line windows; the ink crosses 4 GiB
    constexpr int32_t kInkLines = 192;
    static_assert(RIP_HEADER_SIZE + int64_t{kFirstInkLine} * kLineBytes < (int64_t{1} << 32));
    const TempDir dir;
    const std::string path = dir.File("large.rip");
    RipFileBuilder ink(kColors, kBytesPerLine, kInkLines);
    ink.FillRandom(7, 0.7);
    std::vector<uint8_t> bytes = ink.Bytes();
    // The ink's header with the whole file's height: a builder of every line would hold the
    // whole file in memory.
    RipHeader head = ink.Header();
    head.Height = kHeight;
    head.XDPI = 0;  // 64 x 64 windows
    std::vector<uint8_t> header(RIP_HEADER_SIZE);
    head.ToBytes(header.data());
    const int64_t at = RIP_HEADER_SIZE + int64_t{kFirstInkLine} * kLineBytes;
    ASSERT_TRUE(test::WriteSparseFile(
        path, RIP_HEADER_SIZE + int64_t{kHeight} * kLineBytes,
        {{0, header}, {at, std::vector<uint8_t>(bytes.begin() + RIP_HEADER_SIZE, bytes.end())}}));

    InkSettings settings;
    settings.tacLimitPercent = 130;
    const DotRect inkLines{0, kFirstInkLine, kBytesPerLine * 8, kInkLines};
    const InkCounts literal = LiteralCountInk(path, settings, inkLines);
    EXPECT_EQ(CountInk(DefaultFileSystem(), path, settings, inkLines), literal);
    const InkCounts whole = CountInk(DefaultFileSystem(), path, settings);
    EXPECT_EQ(whole.channels, literal.channels);
    EXPECT_EQ(whole.maxPercent, literal.maxPercent);
    EXPECT_EQ(whole.hotspots, literal.hotspots);
    EXPECT_FALSE(literal.hotspots.empty());
}

}  // namespace
}  // namespace velmora
