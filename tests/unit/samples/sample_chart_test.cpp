/*
 * Checks the generated eight-channel chart dot by dot, and the program that writes it to disk.
 * Chart() builds the chart once and the tests share it read-only. Its geometry comes from
 * WedgeStepRect, ChannelShift and kCrossCentres, and Ink and CountInk hold the bitmap against it.
 * The last two tests run the generator as a separate program and compare the file it leaves byte
 * for byte with Chart().Bytes(), so the program and BuildSampleChart must agree.
 */
#include "sample_chart.h"

#include <gtest/gtest.h>

#include "rip_file_builder.h"
#include "run_program.h"

namespace velmora::sample {
namespace {

// Dots are packed eight to a byte with the leftmost in the top bit: x = 10 reads byte 1 with mask
// 0x20. A negative x can give a negative shift count, which is undefined.
bool Ink(const test::RipFileBuilder& chart, int32_t channel, int32_t x, int32_t y) {
    return (chart.GetByte(channel, y, x / 8) & (0x80 >> (x % 8))) != 0;
}

// The rectangle is half-open and is not clipped here, so callers pass one that lies inside the
// chart; an empty one counts 0.
int64_t CountInk(const test::RipFileBuilder& chart, int32_t channel, const ChartRect& r) {
    int64_t count = 0;
    for (int32_t y = r.y; y < r.y + r.height; ++y) {
        for (int32_t x = r.x; x < r.x + r.width; ++x)
            count += Ink(chart, channel, x, y);
    }
    return count;
}

const test::RipFileBuilder& Chart() {
    static const test::RipFileBuilder chart = BuildSampleChart();
    return chart;
}

TEST(SampleChartTest, IsAnAcceptedEightChannelFileOfAFewMegabytes) {
    const auto bytes = Chart().Bytes();
    // 48 header bytes and 3,840,000 bytes of dots, written as plain numbers so that a change of
    // the chart's constants shows here.
    EXPECT_EQ(bytes.size(), 48u + 1600u * 8u * 300u);
    RipHeader header = RipHeader::FromBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
    EXPECT_EQ(header.Colors, kChartChannels);
    EXPECT_EQ(header.Height, kChartLines);
    EXPECT_EQ(DeriveBitsPerPixel(header.BytesPerLine, header.Width), 1);
    // The depth above needs the width as stored, so it is derived before this line overwrites it.
    // The -1 turns a failed derivation into a failed comparison below.
    header.Width = DeriveDotsPerLine(header.BytesPerLine, header.Width).value_or(-1);
    EXPECT_EQ(header.Width, kChartDots);
    EXPECT_TRUE(IsHeaderAccepted(header));
    EXPECT_EQ(BuildSampleChart().Bytes(), bytes) << "the chart must not vary between builds";
}

// Each wedge step covers exactly its share of dots, in its channel's shifted place.
TEST(SampleChartTest, WedgeStepsHaveTheirDensity) {
    for (int32_t channel = 0; channel < kChartChannels; ++channel) {
        for (int32_t step = 0; step < kWedgeSteps; ++step) {
            SCOPED_TRACE(testing::Message() << "channel " << channel << " step " << step);
            ChartRect r = WedgeStepRect(channel, step);
            r.x += ChannelShift(channel).x;
            r.y += ChannelShift(channel).y;
            // Multiplying by 64 instead of dividing keeps the check exact: level 32 on 16 x 16
            // dots asks for 128 dots, and 128 * 64 = 32 * 256.
            EXPECT_EQ(CountInk(Chart(), channel, r) * 64,
                      int64_t{WedgeStepLevel(step)} * r.width * r.height);
        }
    }
    // The loop takes its levels from WedgeStepLevel itself, so three of them are pinned here as
    // literals.
    EXPECT_EQ(WedgeStepLevel(0), 0);
    EXPECT_EQ(WedgeStepLevel(5), 32);
    EXPECT_EQ(WedgeStepLevel(kWedgeSteps - 1), 64);
}

// The crosses sit at the same place in every channel but for the channel's shift, so the
// overlay shows which channels are off and by how much.
TEST(SampleChartTest, CrossesShowEachChannelsShift) {
    int32_t shifted = 0;
    for (int32_t channel = 0; channel < kChartChannels; ++channel) {
        const ChartPoint shift = ChannelShift(channel);
        shifted += shift.x != 0 || shift.y != 0;
        for (const ChartPoint centre : kCrossCentres) {
            SCOPED_TRACE(testing::Message()
                         << "channel " << channel << " cross at " << centre.x << "," << centre.y);
            const int32_t cx = centre.x + shift.x;
            const int32_t cy = centre.y + shift.y;
            for (int32_t d = -kCrossArm; d <= kCrossArm; ++d) {
                ASSERT_TRUE(Ink(Chart(), channel, cx + d, cy)) << d;
                ASSERT_TRUE(Ink(Chart(), channel, cx, cy + d)) << d;
            }
            // Beyond the ring, the line through the upper arm holds only the arm.
            EXPECT_EQ(CountInk(Chart(), channel, {centre.x - 10, cy - 40, 21, 1}), 1);
            // The strip reaches ten dots to each side of the unshifted centre, so it meets the arm
            // only while the channel's x shift is at most 10.
            EXPECT_EQ(CountInk(Chart(), channel, {centre.x - 10, cy + 40, 21, 1}), 1);
        }
    }
    // Without this the test would also pass on a chart with no shifts at all.
    EXPECT_GE(shifted, 2);
}

// Each channel's band holds ink of that channel only, so every channel shows its own
// structure in the overlay.
TEST(SampleChartTest, EachBandBelongsToOneChannel) {
    const int32_t bandHeight = WedgeStepRect(1, 0).y - WedgeStepRect(0, 0).y;
    for (int32_t band = 0; band < kChartChannels; ++band) {
        // The crosses are drawn in every channel, so these rows must keep clear of them for the
        // other channels to count 0.
        const ChartRect rows{40, WedgeStepRect(band, 0).y - 6, kChartDots - 80, bandHeight};
        for (int32_t channel = 0; channel < kChartChannels; ++channel) {
            SCOPED_TRACE(testing::Message() << "band " << band << " channel " << channel);
            const int64_t ink = CountInk(Chart(), channel, rows);
            if (channel == band) {
                EXPECT_GT(ink, rows.width * rows.height / 10);
            } else {
                EXPECT_EQ(ink, 0);
            }
        }
    }
}

TEST(SampleChartTest, GeneratorWritesTheChartToTheGivenPath) {
    test::TempDir dir;
    const std::string path = dir.File("chart.rip");
    ASSERT_EQ(test::RunProgram(VELMORA_MAKE_SAMPLE, {path}).exitCode, 0);
    EXPECT_EQ(test::ReadWholeFile(path), Chart().Bytes());
    EXPECT_EQ(test::RunProgram(VELMORA_MAKE_SAMPLE, {}).exitCode, 2);
    EXPECT_EQ(
        test::RunProgram(VELMORA_MAKE_SAMPLE, {dir.File("no/such/folder/chart.rip")}).exitCode, 1);
}

// Options are never taken for a file name: --help explains, anything else starting with '-'
// is bad usage, and no file appears either way; ./-NAME writes such a file.
TEST(SampleChartTest, GeneratorHasAHelpAndTakesNoOptionForAName) {
    test::TempDir dir;
    const test::ProgramOutcome help = test::RunProgram(VELMORA_MAKE_SAMPLE, {"--help"}, dir.Path());
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("usage: velmora_make_sample RIPFILE"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("Exit codes"), std::string::npos);
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"-h"}, {"--version"}, {"-"}, {""}, {"a.rip", "b.rip"}}) {
        const test::ProgramOutcome run =
            test::RunProgram(VELMORA_MAKE_SAMPLE, arguments, dir.Path());
        EXPECT_EQ(run.exitCode, 2) << (arguments.empty() ? "" : arguments.front());
        EXPECT_NE(run.err.find("usage:"), std::string::npos);
    }
    // Checked before the last run, which does leave a file in this folder.
    EXPECT_TRUE(dir.Entries().empty());
    ASSERT_EQ(test::RunProgram(VELMORA_MAKE_SAMPLE, {"./-chart.rip"}, dir.Path()).exitCode, 0);
    EXPECT_EQ(test::ReadWholeFile(dir.File("-chart.rip")), Chart().Bytes());
}

}  // namespace
}  // namespace velmora::sample
