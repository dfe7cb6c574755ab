// The ink counts against the literal transcription of their definitions, on generated files,
// with 1, 2 and all workers.
#include "stats/ink_stats.h"
#include "stats/ink_report.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "base/parallel.h"
#include "case_name.h"
#include "literal_stats.h"
#include "rip_file_builder.h"

namespace velmora {
namespace {

using test::LiteralCountInk;
using test::RipFileBuilder;
using test::TempDir;

// One generated file. The pixel depth follows from the line, 8 * bytesPerLine / width in whole
// numbers, so 38 bytes for 100 pixels make 304 / 100 = 3 bits and leave 4 dots of padding.
struct FileCase {
    const char* name;
    int32_t colors;
    int32_t bytesPerLine;
    int32_t width;
    int32_t height;
    double density;
    int32_t xdpi = 720;
    int32_t ydpi = 720;
    // Goes into the header only; a case may store a value that differs from the depth its line
    // gives.
    int32_t storedBitsPerPixel = 1;
    int64_t length = -1;  // cut or padded to this many bytes; -1 complete
};

// Some tests below pick rows by index, 0 for one-bit and 2 for two-bit data, so new rows belong
// after those. A record is one channel's line: the short file keeps 17 lines of 3 * 11 bytes and 5
// bytes of the next record, and the 60-byte file keeps 12 of the first record's 25 bytes.
const FileCase kFiles[] = {
    {"OneBitWholeBytes", 4, 16, 128, 40, 0.5},
    {"OneBitWidthNotByteMultiple", 3, 13, 100, 37, 0.6},  // 4 padding dots per record
    {"TwoBits", 2, 25, 100, 30, 0.4, 720, 720, 2},
    {"ThreeBitsWithPadding", 2, 38, 100, 21, 0.5, 720, 720, 3},  // 300 dots of 304
    {"FourBits", 3, 50, 100, 19, 0.3, 600, 600, 4},
    {"TwelveChannels", 12, 9, 70, 23, 0.35},
    {"ShortFileEndsInsideARecord", 3, 11, 88, 30, 0.5, 720, 720, 1, 48 + 17 * 33 + 5},
    {"OnlyTheHeader", 2, 11, 88, 30, 0.5, 720, 720, 1, 48},
    {"TwoBitsCutInTheFirstLine", 2, 25, 100, 30, 0.4, 720, 720, 2, 60},
    {"LongFile", 2, 10, 80, 12, 0.5, 720, 720, 1, 48 + 12 * 20 + 333},
    {"NoDpiStoredDepthDiffers", 2, 10, 80, 12, 0.5, 0, 300, 7},
    {"DpiRatioNotWhole", 1, 10, 80, 12, 0.5, 720, 300},
    {"EmptyChannels", 3, 10, 80, 12, 0.0},
    {"ZeroHeight", 2, 10, 80, 0, 0.5},
    {"ZeroDotsPerLine", 2, 10, 100, 5, 0.5},           // 80 / 100 truncates to 0 bits
    {"NegativeWidthHasNoPixels", 1, 10, -10, 6, 0.5},  // BitsPerPixel -8, 80 dots
    {"SeventeenBitsHaveNoLevels", 1, 17, 8, 4, 0.5},
};

// Writes the case's file into dir and returns its path. The file is named after the case, so
// several can share a folder.
std::string MakeFile(const TempDir& dir, const FileCase& c) {
    RipFileBuilder builder(c.colors, c.bytesPerLine, c.height);
    builder.Header().Width = c.width;
    builder.Header().XDPI = c.xdpi;
    builder.Header().YDPI = c.ydpi;
    builder.Header().BitsPerPixel = c.storedBitsPerPixel;
    // The seed comes from the sizes, so a case has the same dots in each run: 16 * 131 + 40 = 2136
    // for the first. Density 0 skips the fill.
    if (c.density > 0)
        builder.FillRandom(static_cast<uint32_t>(c.bytesPerLine * 131 + c.height), c.density);
    const std::string path = dir.File(std::string(c.name) + ".rip");
    builder.WriteTo(path, c.length);
    return path;
}

// One question put to a file. Without a region the whole file is counted, and without a window the
// count picks the size itself. The limit is in percent summed over the channels, so it can exceed
// 100.
struct AskCase {
    const char* name;
    std::optional<DotRect> region;
    std::optional<std::array<int64_t, 2>> window;
    double limit;
    bool fileChecks = true;
};

// Regions are x, y, width and height in dots and may leave the image: the one from (-20, -7) sized
// 45 x 19 keeps at most 25 columns and 12 lines. The single huge window has limit 0, so any ink at
// all is over it.
const AskCase kAsks[] = {
    {"WholeFileDefaultWindow", std::nullopt, std::nullopt, 300},
    {"WholeFileSmallWindowsLowLimit", std::nullopt, std::array<int64_t, 2>{7, 5}, 90},
    {"RegionInside", DotRect{9, 3, 41, 11}, std::array<int64_t, 2>{6, 4}, 80},
    {"RegionPastRightAndBottom", DotRect{60, 10, 5000, 5000}, std::array<int64_t, 2>{16, 3}, 60},
    {"RegionBeforeTopLeft", DotRect{-20, -7, 45, 19}, std::array<int64_t, 2>{5, 5}, 100},
    {"RegionOutside", DotRect{100000, 2, 10, 10}, std::nullopt, 300},
    {"RegionOfNoWidth", DotRect{5, 5, 0, 8}, std::nullopt, 300},
    {"OneWindowOverAll", std::nullopt, std::array<int64_t, 2>{1 << 20, 1 << 20}, 0},
    {"SingleDotWindows", DotRect{3, 1, 20, 6}, std::array<int64_t, 2>{1, 1}, 150},
    {"RegionWithoutTheFileChecks", DotRect{9, 3, 41, 11}, std::array<int64_t, 2>{6, 4}, 80, false},
};

struct Case {
    FileCase file;
    AskCase ask;
    std::string name;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the struct.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// Every file with every ask, 17 * 10 = 170 cases. The joined name must be unique and hold only
// letters, digits and underscores, as GoogleTest requires of parameter names.
std::vector<Case> AllCases() {
    std::vector<Case> cases;
    for (const FileCase& file : kFiles) {
        for (const AskCase& ask : kAsks)
            cases.push_back({file, ask, std::string(file.name) + "_" + ask.name});
    }
    return cases;
}

// The region is not part of the settings; callers pass it to the count as an argument of its own.
InkSettings SettingsOf(const AskCase& ask) {
    InkSettings settings;
    settings.tacWindow = ask.window;
    settings.tacLimitPercent = ask.limit;
    settings.fileChecks = ask.fileChecks;
    return settings;
}

class InkCountTest : public testing::TestWithParam<Case> {};

TEST_P(InkCountTest, EqualsTheLiteralCountWithAnyNumberOfWorkers) {
    const Case& c = GetParam();
    const TempDir dir;
    const std::string path = MakeFile(dir, c.file);
    const InkSettings settings = SettingsOf(c.ask);
    // The reference is computed once, and the whole result is compared for each worker limit, so a
    // difference in any compared field caused by splitting the work shows up.
    const InkCounts expected = LiteralCountInk(path, settings, c.ask.region);
    for (const int32_t workers : {1, 2, 64}) {
        const ScopedWorkerLimit limit(workers);
        const InkCounts counted = CountInk(DefaultFileSystem(), path, settings, c.ask.region);
        EXPECT_EQ(counted, expected) << workers << " workers";
    }
}

INSTANTIATE_TEST_SUITE_P(Files, InkCountTest, testing::ValuesIn(AllCases()), test::ByName());

TEST(InkCountTest, TheLoadCountsOnlyTheChannelsAskedFor) {
    const TempDir dir;
    const std::string path = MakeFile(dir, kFiles[0]);
    InkSettings settings;
    settings.tacWindow = std::array<int64_t, 2>{8, 8};
    settings.tacLimitPercent = 40;
    settings.tacChannels[1] = false;
    settings.tacChannels[3] = false;
    const InkCounts counted = CountInk(DefaultFileSystem(), path, settings);
    EXPECT_EQ(counted, LiteralCountInk(path, settings));
    InkSettings all = settings;
    all.tacChannels.fill(true);
    // Both counts differ only in the channel mask, so the ink of channels 1 and 3 has to raise the
    // highest load. Equal values would mean the mask had no effect.
    EXPECT_LT(counted.maxPercent, CountInk(DefaultFileSystem(), path, all).maxPercent);
}

// A file of solid blocks: the hot spots are exactly where the blocks are, largest first.
TEST(InkCountTest, HotSpotsAreTheConnectedAreasOverTheLimit) {
    RipFileBuilder builder(4, 8, 64);  // 64 x 64 dots
    // Sets the same block in the first `channels` channels, so each of them adds 100 % to the load
    // there.
    auto block = [&](int x0, int y0, int w, int h, int channels) {
        for (int c = 0; c < channels; ++c)
            for (int y = y0; y < y0 + h; ++y)
                for (int x = x0; x < x0 + w; ++x)
                    builder.SetDot(c, y, x);
    };
    block(0, 0, 16, 8, 4);    // 400 %, two windows side by side
    block(40, 40, 8, 16, 4);  // 400 %, two windows one above the other
    block(56, 0, 8, 8, 3);    // 300 %: not over a limit of 300
    block(24, 56, 8, 8, 4);   // 400 %, one window
    const TempDir dir;
    const std::string path = dir.File("blocks.rip");
    builder.WriteTo(path);
    InkSettings settings;
    // The blocks start and end on multiples of 8, so each window is either full or empty in a
    // channel and the loads are whole hundreds.
    settings.tacWindow = std::array<int64_t, 2>{8, 8};
    const InkCounts counted = CountInk(DefaultFileSystem(), path, settings);
    EXPECT_EQ(counted.maxPercent, 400);
    // Each spot holds its bounding rectangle, its area in dots and its highest load: two 8 x 8
    // windows make 128. The two spots of equal area come in the order of their position, the upper
    // one first.
    const std::vector<HotSpot> expected = {
        {{0, 0, 16, 8}, 128, 400}, {{40, 40, 8, 16}, 128, 400}, {{24, 56, 8, 8}, 64, 400}};
    EXPECT_EQ(counted.hotspots, expected);
    EXPECT_EQ(counted, LiteralCountInk(path, settings));
}

// Windows of scattered dots on either side of limits that are no whole number of dots: a load
// exactly at the limit is not over it, one dot more is.
TEST(InkCountTest, AWindowAtTheLimitIsNotOverItAndOneDotMoreIs) {
    RipFileBuilder builder(3, 2, 8);  // 16 x 8 dots: windows of 4 x 4, four across, two down
    // Fills `count` dots of channel `channel` in the window at (x0, y0), column by column.
    auto fill = [&](int channel, int x0, int y0, int count) {
        // Nine dots fill columns 0 and 1 and the top dot of column 2. A count above 16 would run
        // into the next window.
        for (int i = 0; i < count; ++i)
            builder.SetDot(channel, y0 + i % 4, x0 + i / 4);
    };
    fill(0, 0, 0, 16), fill(1, 0, 0, 16), fill(2, 0, 0, 8);     // 40 of 16: 250 %
    fill(0, 4, 0, 16), fill(1, 4, 0, 16), fill(2, 4, 0, 9);     // 41: 256.25 %
    fill(0, 8, 4, 16), fill(1, 8, 4, 13), fill(2, 8, 4, 8);     // 37: 231.25 %
    fill(0, 12, 4, 16), fill(1, 12, 4, 14), fill(2, 12, 4, 8);  // 38: 237.5 %
    const TempDir dir;
    const std::string path = dir.File("limits.rip");
    builder.WriteTo(path);
    // With windows of 6 x 4 the last column's are 4 wide: a window cut by the image's edge
    // is weighed by its own area.
    const double windowOfSix = 64.0 * 100 / 24;
    // The 64 dots of the wide window are the 40 of the first block and 24 from columns 4 and 5,
    // where all three channels are full. Over 6 * 4 = 24 dots of area that is about 266.67 %. The
    // last column's window is only 4 wide, so its 38 dots weigh 38 / 16 = 237.5 %.
    struct Limit {
        std::array<int64_t, 2> window;
        double percent;
        // Neighbouring windows over the limit join into one spot that keeps the higher load. At
        // 231.25 the first two windows give 32 dots at 256.25 %, while the window of 37 dots,
        // exactly at the limit, is missing.
        std::vector<HotSpot> hotspots;
        // The highest load of any window, over the limit or not, so it stays 256.25 where the list
        // of spots is empty.
        double maxPercent;
    } const limits[] = {
        {{4, 4}, 250.0, {{{4, 0, 4, 4}, 16, 256.25}}, 256.25},
        {{4, 4}, 231.25, {{{0, 0, 8, 4}, 32, 256.25}, {{12, 4, 4, 4}, 16, 237.5}}, 256.25},
        {{4, 4}, 237.5, {{{0, 0, 8, 4}, 32, 256.25}}, 256.25},
        {{4, 4}, 237.4, {{{0, 0, 8, 4}, 32, 256.25}, {{12, 4, 4, 4}, 16, 237.5}}, 256.25},
        {{4, 4}, 256.25, {}, 256.25},
        {{6, 4}, 237.5, {{{0, 0, 6, 4}, 24, windowOfSix}}, windowOfSix},
        {{6, 4}, 237.4, {{{0, 0, 6, 4}, 24, windowOfSix}, {{12, 4, 4, 4}, 16, 237.5}}, windowOfSix},
    };
    for (const Limit& limit : limits) {
        SCOPED_TRACE(std::to_string(limit.window[0]) + " wide, limit " +
                     std::to_string(limit.percent));
        InkSettings settings;
        settings.tacWindow = limit.window;
        settings.tacLimitPercent = limit.percent;
        const InkCounts counted = CountInk(DefaultFileSystem(), path, settings);
        // Compared without a tolerance: the expected values are dots * 100 / area with a single
        // rounding, and the count has to arrive at the same double.
        EXPECT_EQ(counted.maxPercent, limit.maxPercent);
        EXPECT_EQ(counted.hotspots, limit.hotspots);
        EXPECT_EQ(counted, LiteralCountInk(path, settings));
    }
}

TEST(InkCountTest, RefusesWhatTheOpenRefusesWithTheRefusalAsTheOnlyCheck) {
    const TempDir dir;
    struct Refusal {
        std::string path;
        std::string message;
    };
    // The header field is changed after the builder is made, so the file has its full data and
    // only the header gives cause for refusal.
    RipFileBuilder noColors(1, 4, 2);
    noColors.Header().Colors = 0;
    noColors.WriteTo(dir.File("colors0.rip"));
    RipFileBuilder noWidth(1, 4, 2);
    noWidth.Header().Width = 0;
    noWidth.WriteTo(dir.File("width0.rip"));
    // One byte less than the 48-byte header.
    test::WriteWholeFile(dir.File("short.rip"), std::vector<uint8_t>(47, 0));
    const Refusal refusals[] = {{dir.File("missing.rip"), "打开RIP文件失败"},
                                {dir.File("short.rip"), "RIP HEAD ERROR!"},
                                {dir.File("colors0.rip"), "RIP HEAD not support!"},
                                {dir.File("width0.rip"), "RIP HEAD not support!"}};
    for (const Refusal& refusal : refusals) {
        const InkCounts counted = CountInk(DefaultFileSystem(), refusal.path, InkSettings{});
        EXPECT_TRUE(counted.refused) << refusal.path;
        // An assertion, because the lines below index the first check.
        ASSERT_EQ(counted.checks.size(), 1u) << refusal.path;
        EXPECT_EQ(counted.checks[0].id, "refused");
        EXPECT_EQ(counted.checks[0].message, refusal.message);
        EXPECT_EQ(counted, LiteralCountInk(refusal.path, InkSettings{})) << refusal.path;
    }
}

// Reads fail once past the header.
class FailingFileSystem : public PosixFileSystem {
  public:
    // Wraps the real file so that opening works and reading the data does not. A file that cannot
    // be opened still gives null.
    std::unique_ptr<ReadableFile> OpenRead(const std::string& path) override {
        class Failing : public ReadableFile {
          public:
            explicit Failing(std::unique_ptr<ReadableFile> real) : m_real(std::move(real)) {}
            // Only the start of the read decides: one that begins inside the header is passed on
            // with its full count, even if it runs past the header.
            int64_t ReadAt(int64_t offset, void* buffer, int64_t count) override {
                return offset >= RIP_HEADER_SIZE ? -1 : m_real->ReadAt(offset, buffer, count);
            }
            // The true length is reported, so the file looks complete and the failure comes from
            // the read alone.
            int64_t Length() override { return m_real->Length(); }

          private:
            std::unique_ptr<ReadableFile> m_real;
        };
        // The qualified name calls the base version directly; a plain OpenRead would call this
        // override again without end.
        auto real = PosixFileSystem::OpenRead(path);
        return real ? std::make_unique<Failing>(std::move(real)) : nullptr;
    }
};

TEST(InkCountTest, AFileThatCannotBeReadIsRefusedAtTheFailingByte) {
    const TempDir dir;
    const std::string path = MakeFile(dir, kFiles[0]);
    FailingFileSystem failing;
    const InkCounts counted = CountInk(failing, path, InkSettings{});
    EXPECT_TRUE(counted.refused);
    ASSERT_EQ(counted.checks.size(), 1u);
    // The first byte after the header, where the failing reads begin.
    EXPECT_EQ(counted.checks[0].offset, std::optional<int64_t>(RIP_HEADER_SIZE));
}

TEST(InkCountTest, ACancelledCountSaysSo) {
    const TempDir dir;
    const std::string path = MakeFile(dir, kFiles[0]);
    JobControl control;
    // Cancelled before the count starts, so the outcome does not depend on timing.
    control.Cancel();
    const InkCounts counted =
        CountInk(DefaultFileSystem(), path, InkSettings{}, std::nullopt, &control);
    EXPECT_TRUE(counted.cancelled);
    // The counterpart: a control that is never cancelled must not mark the count, and its progress
    // must end at exactly 1.
    JobControl running;
    EXPECT_FALSE(
        CountInk(DefaultFileSystem(), path, InkSettings{}, std::nullopt, &running).cancelled);
    EXPECT_EQ(running.Progress(), 1.0);
}

TEST(InkCountTest, InkVolumeSumsLevelsTimesDropsTimesCalibration) {
    const TempDir dir;
    const std::string path = MakeFile(dir, kFiles[2]);  // two bits per pixel, two channels
    InkSettings settings;
    // One volume for each pixel value from 1 to 3, in the order of the levels.
    settings.dropPicolitres[0] = {2.0, 5.0, 9.0};
    settings.dropPicolitres[1] = {4.0};  // every level takes the last (only) value
    settings.calibration = 1.5;
    const InkCounts counted = CountInk(DefaultFileSystem(), path, settings);
    const std::vector<int64_t>& k = counted.channels[0].levels;
    const std::vector<int64_t>& c = counted.channels[1].levels;
    ASSERT_EQ(k.size(), 3u);
    // 1e-9 turns picolitres into millilitres, and the calibration of 1.5 is already multiplied in.
    const double inkK = (k[0] * 2.0 + k[1] * 5.0 + k[2] * 9.0) * 1.5e-9;
    const double inkC = (c[0] + c[1] + c[2]) * 4.0 * 1.5e-9;
    EXPECT_DOUBLE_EQ(*ChannelInkMillilitres(counted, settings, 0), inkK);
    EXPECT_DOUBLE_EQ(*ChannelInkMillilitres(counted, settings, 1), inkC);
    EXPECT_DOUBLE_EQ(*TotalInkMillilitres(counted, settings), inkK + inkC);
    // Without drop volumes the answer is empty, not 0 ml, so callers must test it before they
    // dereference it.
    EXPECT_FALSE(ChannelInkMillilitres(counted, InkSettings{}, 0));
    EXPECT_FALSE(TotalInkMillilitres(counted, InkSettings{}));
}

// Whole picolitres are exact decimals of a millilitre: the reports write them as such, with no
// digits of rounding left over, and the total is one rounding of the channels' sum.
TEST(InkCountTest, InkVolumesReadAsTheDecimalsTheyAre) {
    // Filled by hand, without a file, so the exact decimals are known: 2867967 * 1 pl and 1190032
    // * 2 pl make 5248031 pl together.
    InkCounts counts;
    counts.channels = {ChannelCount{.levels = {2867967}}, ChannelCount{.levels = {1190032, 0}}};
    InkSettings settings;
    settings.dropPicolitres[0] = {1.0};
    settings.dropPicolitres[1] = {2.0};
    EXPECT_EQ(ReportNumber(*ChannelInkMillilitres(counts, settings, 0)), "0.002867967");
    EXPECT_EQ(ReportNumber(*ChannelInkMillilitres(counts, settings, 1)), "0.002380064");
    EXPECT_EQ(ReportNumber(*TotalInkMillilitres(counts, settings)), "0.005248031");
    // The comma before and the line end after the number make the search fail if any further digit
    // is written.
    EXPECT_NE(InkReportCsv(counts, settings).find(",0.002867967\n"), std::string::npos);
}

TEST(InkReportTextTest, VolumesGoInAReadableUnitToThreeDigits) {
    // The unit is settled by the rounded value: 0.9997 ml would round to 1000 µl and so reads 1.00
    // ml. Large volumes are rounded to three digits as well, 12345 to 12300.
    const std::pair<double, const char*> cases[] = {
        {0.002867967, "2.87 µl"}, {0.0000123, "0.0123 µl"}, {0.0995, "99.5 µl"},
        {0.12345, "123 µl"},      {0.9997, "1.00 ml"},      {1.0, "1.00 ml"},
        {12.345, "12.3 ml"},      {12345.0, "12300 ml"},    {0.0, "0.00 µl"},
    };
    for (const auto& [millilitres, text] : cases)
        EXPECT_EQ(InkVolumeText(millilitres), text) << millilitres;
}

TEST(InkReportTextTest, IntegersGoInGroupsOfThree) {
    // Groups are counted from the right and the sign stays outside them; up to three digits there
    // is no separator.
    const std::pair<int64_t, const char*> cases[] = {
        {0, "0"}, {999, "999"}, {1000, "1 000"}, {679881, "679 881"}, {-1234567, "-1 234 567"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(GroupedInteger(value), text);
}

}  // namespace
}  // namespace velmora
