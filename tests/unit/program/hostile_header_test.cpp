#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/target_clones.h"
#include "bounded_run.h"
#include "case_name.h"
#include "rip/rip_header.h"
#include "rip_file_builder.h"

namespace velmora {
namespace {

using test::TempDir;

#ifndef VELMORA_SANITIZED_BUILD
// Whatever a file of at most 1 MiB claims, every mode ends within this, or refuses at once.
constexpr double kWallSeconds = 1.0;
constexpr long kResidentKiB = 256 * 1024;
// Only a net against a runaway run: the worker threads' stacks and arenas take address space
// far beyond what they touch.
constexpr long long kAddressSpaceBytes = 16LL << 30;
#else
// The sanitizers' runtime reserves terabytes of address space, adds its shadow and slows every
// run several times: here the bounds only catch a runaway.
constexpr double kWallSeconds = 10.0;
constexpr long kResidentKiB = 2 * 1024 * 1024;
constexpr long long kAddressSpaceBytes = 0;
#endif

// A 100-byte RIP file: its header, then 52 bytes of a pattern.
struct HostileHeader {
    const char* name;
    int32_t bytesPerLine;
    int32_t height;
    int32_t width;  // as the header stores it: pixels, not dots
    int32_t colors;
};

constexpr HostileHeader kHeaders[] = {
    {"Claims2To28By2To31", 1 << 25, INT32_MAX, 1 << 28, 4},
    {"Claims2To21Square", 1 << 18, 1 << 21, 1 << 21, 4},
    {"Claims2To31Lines", 1, INT32_MAX, 8, 4},
    {"ClaimsOneLineOf2To31Dots", (1 << 28) - 1, 1, ((1 << 28) - 1) * 8, 1},
    {"ClaimsTwelveWideChannels", 1 << 27, 1 << 20, 1 << 30, 12},
    {"ClaimsFourBitsADot", 1 << 20, INT32_MAX, 1 << 19, 12},
};

// One command line per mode, FILE standing for the hostile file, OTHER for one that differs
// from it in one byte, OUT... for a file to write, FOLDER for an empty folder.
struct ModeRow {
    const char* name;
    std::vector<std::string> arguments;
};

const ModeRow kModes[] = {
    {"Export", {"--export", "OUT.png", "FILE"}},
    {"ExportTone", {"--export", "OUT.png", "--view", "tone", "--zoom", "1/64", "FILE"}},
    {"ExportInkLoad", {"--export", "OUT.png", "--ink-load", "FILE"}},
    {"Header", {"--header", "FILE"}},
    {"SetHeader", {"--set-header", "--xdpi", "300", "FILE"}},
    {"ExportBitColumns", {"--export-bitcolumns", "OUT.png", "FILE"}},
    {"Report", {"--report", "FILE", "--format", "json"}},
    {"Probe", {"--probe", "FILE", "5,5", "--json"}},
    {"Diff", {"--diff", "FILE", "OTHER", "--format", "json"}},
    {"DiffImage", {"--diff", "FILE", "OTHER", "--image", "OUT.png"}},
    {"ExportSeparations", {"--export-separations", "FOLDER", "FILE"}},
    {"ExportSeparationsPbm", {"--export-separations", "FOLDER", "--format", "pbm", "FILE"}},
    {"Thumbnail", {"--thumbnail", "256", "FILE", "OUT.png"}},
    {"ThumbnailLargest", {"--thumbnail", "4096", "FILE", "OUT.png"}},
};

void WriteHostile(const std::string& path, const HostileHeader& claim, uint8_t fill) {
    RipHeader header;
    header.Signature = 0x31504952;
    header.XDPI = 720;
    header.YDPI = 720;
    header.BytesPerLine = claim.bytesPerLine;
    header.Height = claim.height;
    header.Width = claim.width;
    header.Colors = claim.colors;
    uint8_t bytes[RIP_HEADER_SIZE];
    header.ToBytes(bytes);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes), RIP_HEADER_SIZE);
    const std::string rest(52, static_cast<char>(fill));
    out.write(rest.data(), static_cast<std::streamsize>(rest.size()));
}

struct HostileRun {
    const ModeRow* mode;
    const HostileHeader* header;
};

std::string RowName(const HostileRun& run) {
    return std::string(run.mode->name) + "_" + run.header->name;
}

void PrintTo(const HostileRun& run, std::ostream* os) {
    *os << RowName(run);
}

std::vector<HostileRun> AllRuns() {
    std::vector<HostileRun> runs;
    for (const ModeRow& mode : kModes) {
        for (const HostileHeader& header : kHeaders)
            runs.push_back({&mode, &header});
    }
    return runs;
}

// Runs the program and expects it to end by itself within the bounds, with an exit code of its
// own (0, or 1 for a refusal or a differing --diff), never killed or aborted.
void ExpectWithinBounds(const std::vector<std::string>& arguments) {
    const test::BoundedOutcome outcome =
        test::RunBounded(VELMORA_EXECUTABLE, arguments, 10 * kWallSeconds, kAddressSpaceBytes);
    EXPECT_FALSE(outcome.killed);
    EXPECT_EQ(outcome.signal, 0) << outcome.err;
    EXPECT_TRUE(outcome.exitCode == 0 || outcome.exitCode == 1)
        << "exit " << outcome.exitCode << ": " << outcome.err;
    EXPECT_LT(outcome.seconds, kWallSeconds);
    EXPECT_LT(outcome.maxResidentKiB, kResidentKiB);
}

class HostileHeaderTest : public ::testing::TestWithParam<HostileRun> {};

// Each mode, run as its own process on a 100-byte file whose header claims an enormous page,
// ends within a second and 256 MiB.
TEST_P(HostileHeaderTest, EndsWithinASecondAnd256MiB) {
    const HostileRun& run = GetParam();
    TempDir dir;
    WriteHostile(dir.File("hostile.rip"), *run.header, 0x5A);
    WriteHostile(dir.File("other.rip"), *run.header, 0xA5);
    std::vector<std::string> arguments;
    for (const std::string& argument : run.mode->arguments) {
        if (argument == "FILE") {
            arguments.push_back(dir.File("hostile.rip"));
        } else if (argument == "OTHER") {
            arguments.push_back(dir.File("other.rip"));
        } else if (argument == "FOLDER") {
            arguments.push_back(dir.File("folder"));
            ASSERT_TRUE(std::filesystem::create_directory(arguments.back()));
        } else if (argument.starts_with("OUT")) {
            arguments.push_back(dir.File(argument));
        } else {
            arguments.push_back(argument);
        }
    }
    ExpectWithinBounds(arguments);
}

INSTANTIATE_TEST_SUITE_P(Rows, HostileHeaderTest, ::testing::ValuesIn(AllRuns()),
                         [](const ::testing::TestParamInfo<HostileRun>& info) {
                             return RowName(info.param);
                         });

// --pack reads separations rather than RIP files: theirs claim the largest pages it takes.
struct HostileSeparation {
    const char* name;
    std::string header;
    std::vector<std::string> options;
};

void PrintTo(const HostileSeparation& c, std::ostream* os) {
    *os << c.name;
}

class HostileSeparationTest : public ::testing::TestWithParam<HostileSeparation> {};

TEST_P(HostileSeparationTest, PackEndsWithinASecondAnd256MiB) {
    const HostileSeparation& c = GetParam();
    TempDir dir;
    {
        std::ofstream out(dir.File("separation"), std::ios::binary);
        out << c.header << std::string(100, '\x5A');
    }
    std::vector<std::string> arguments = {"--pack", dir.File("out.rip")};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.push_back(dir.File("separation"));
    ExpectWithinBounds(arguments);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, HostileSeparationTest,
    ::testing::Values(HostileSeparation{"PbmLargestSquare", "P4\n16777216 16777216\n", {}},
                      HostileSeparation{"PbmLargestLine", "P4\n16777216 1\n", {}},
                      HostileSeparation{"PbmTallest", "P4\n1 16777216\n", {}},
                      HostileSeparation{"PgmLargestSquare",
                                        "P5\n16777216 16777216\n255\n",
                                        {"--bits-per-pixel", "2"}}),
    test::ByName());

// An allocation that fails becomes a message and exit 1, not an abort: an RGB export of the
// largest size under an address space of 384 MiB. Two malloc arenas keep the worker threads'
// reservations from taking that space before the export does.
TEST(OutOfMemoryTest, EndsWithAMessageAndExitOne) {
#ifdef VELMORA_SANITIZED_BUILD
    GTEST_SKIP() << "the sanitizers' allocator reports a failed allocation itself";
#endif
    TempDir dir;
    WriteHostile(dir.File("page.rip"), kHeaders[1], 0x5A);
    setenv("MALLOC_ARENA_MAX", "2", 1);
    const test::BoundedOutcome outcome =
        test::RunBounded(VELMORA_EXECUTABLE,
                         {"--export", dir.File("out.png"), "--size", "32767x32767", "--ink-load",
                          dir.File("page.rip")},
                         60, 384LL << 20);
    unsetenv("MALLOC_ARENA_MAX");
    EXPECT_EQ(outcome.signal, 0) << outcome.err;
    EXPECT_EQ(outcome.exitCode, 1) << outcome.err;
    EXPECT_NE(outcome.err.find("velmora: out of memory while running --export\n"),
              std::string::npos)
        << outcome.err;
    EXPECT_FALSE(std::filesystem::exists(dir.File("out.png")));
}

}  // namespace
}  // namespace velmora
