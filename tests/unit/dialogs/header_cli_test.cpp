// Runs the real velmora program in its --header and --set-header modes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "case_name.h"
#include "rip_file_builder.h"

// POSIX leaves this declaration to the program. Passing it to posix_spawn gives the child this
// process's environment.
extern char** environ;

namespace velmora {
namespace {

using test::ReadWholeFile;
using test::RipFileBuilder;
using test::TempDir;

struct RunResult {
    // Stays -1 when the program cannot be started or dies by a signal; a real exit status lies
    // between 0 and 255.
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string ReadText(const std::string& path) {
    const auto bytes = ReadWholeFile(path);
    return std::string(bytes.begin(), bytes.end());
}

// Output goes to files rather than pipes, so the child cannot block on a full pipe, and both files
// are read only after it has ended. The arguments go straight to the program, so no shell splits
// or expands them.
RunResult RunVelmora(const TempDir& scratch, const std::vector<std::string>& arguments) {
    const std::string outPath = scratch.File("stdout");
    const std::string errPath = scratch.File("stderr");
    std::vector<std::string> words{VELMORA_BINARY};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // argv points into the strings of words, so words must not grow or change from here until the
    // child has been started.
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    // The argument list has no count; a null pointer must end it.
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The action is carried out in the child before the program starts, so this process keeps its
    // own stdout. O_TRUNC empties what an earlier run in the same folder left.
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    RunResult result;
    pid_t pid = 0;
    // posix_spawn takes a path and does not search PATH; it returns 0 or an error number.
    if (::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (WIFEXITED(status))
            result.exitCode = WEXITSTATUS(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    result.out = ReadText(outPath);
    result.err = ReadText(errPath);
    return result;
}

// Stand-ins in a case's arguments for the files of its folder.
constexpr const char* kFile = "{FILE}";    // a RIP file of 48 + 3 x 100 x 20 bytes
constexpr const char* kShort = "{SHORT}";  // 13 bytes: up to the first of BytesPerLine
constexpr const char* kMissing = "{MISSING}";
constexpr const char* kEmpty = "{EMPTY}";  // 0 bytes
constexpr const char* kFifo = "{FIFO}";    // a FIFO nobody writes to

constexpr uint32_t kSignature = 0x89ABCDEF;  // top bit set: shown above 2^31
constexpr int32_t kXdpi = 720;
constexpr int32_t kYdpi = 360;

// The last three members have defaults, so a case that ends after errPart also demands that the
// chart keeps its three words.
struct CliCase {
    const char* name;
    std::vector<std::string> arguments;
    int exitCode;
    const char* out;                  // the whole of stdout
    const char* errPart;              // found in stderr; null: stderr empty
    uint32_t signature = kSignature;  // the words {FILE} holds afterwards
    int32_t xdpi = kXdpi;
    int32_t ydpi = kYdpi;
};

// googletest finds this function through the argument's namespace and prints the case name instead
// of the struct's raw bytes.
void PrintTo(const CliCase& c, std::ostream* os) {
    *os << c.name;
}

// With 100 bytes per line and a header Width of 400, the depth is 100 * 8 / 400 = 2 bits and the
// width shown is 400 / 2 = 200. 0x89ABCDEF read as unsigned is 2309737967.
constexpr const char* kShownFields =
    "Signature: 2309737967\nSize: 200X20 2b\nBytesPerLine: 100\nColors: 3\nXDPI: 720\n"
    "YDPI: 360\n";

class HeaderCliTest : public testing::TestWithParam<CliCase> {};

TEST_P(HeaderCliTest, ExitsPrintsAndRewritesAsDocumented) {
    const CliCase& c = GetParam();
    // dir holds just the two RIP files and scratch takes everything else, so the last check can
    // compare the whole content of dir.
    TempDir dir;
    TempDir scratch;
    RipFileBuilder chart(3, 100, 20);
    chart.Header().Signature = kSignature;
    chart.Header().XDPI = kXdpi;
    chart.Header().YDPI = kYdpi;
    chart.Header().Width = 400;
    // Varied body bytes make a stray write beyond the header show in the final comparison.
    chart.FillRandom(5);
    chart.WriteTo(dir.File("chart.rip"));
    chart.WriteTo(dir.File("short.rip"), 13);
    const auto before = ReadWholeFile(dir.File("chart.rip"));

    std::vector<std::string> arguments;
    for (const auto& argument : c.arguments) {
        if (argument == kFile) {
            arguments.push_back(dir.File("chart.rip"));
        } else if (argument == kShort) {
            arguments.push_back(dir.File("short.rip"));
        } else if (argument == kMissing) {
            arguments.push_back(dir.File("missing.rip"));
        } else if (argument == kEmpty) {
            test::WriteWholeFile(scratch.File("empty.rip"), {});
            arguments.push_back(scratch.File("empty.rip"));
        } else if (argument == kFifo) {
            // Opening a FIFO for reading normally waits for a writer, and none comes, so a program
            // that opened it plainly would hang here.
            ASSERT_EQ(::mkfifo(scratch.File("fifo.rip").c_str(), 0600), 0);
            arguments.push_back(scratch.File("fifo.rip"));
        } else {
            arguments.push_back(argument);
        }
    }
    const RunResult run = RunVelmora(scratch, arguments);

    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_EQ(run.out, c.out);
    if (c.errPart == nullptr) {
        EXPECT_EQ(run.err, "");
    } else {
        EXPECT_NE(run.err.find(c.errPart), std::string::npos) << run.err;
    }
    // Builds the expected file from the bytes before the run, replacing just the three words.
    // After a refused run the file must therefore be unchanged, and after any run so must
    // everything behind the header.
    RipHeader expected = RipHeader::FromBytes(before.data());
    expected.Signature = c.signature;
    expected.XDPI = c.xdpi;
    expected.YDPI = c.ydpi;
    std::vector<uint8_t> expectedBytes = before;
    expected.ToBytes(expectedBytes.data());
    // Comparing to a plain bool keeps a failure from printing two vectors of 6048 bytes.
    EXPECT_TRUE(ReadWholeFile(dir.File("chart.rip")) == expectedBytes);
    EXPECT_EQ(ReadWholeFile(dir.File("short.rip")).size(), 13u);
    // Catches a temporary or backup copy left beside the chart.
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"chart.rip", "short.rip"}));
}

// /dev/zero and /dev/urandom could supply 48 bytes and yet must be refused, so having enough bytes
// is not sufficient.
INSTANTIATE_TEST_SUITE_P(
    Show, HeaderCliTest,
    testing::Values(CliCase{"Fields", {"--header", kFile}, 0, kShownFields, nullptr},
                    // No RIP file: refused as the open refuses it, nothing shown.
                    CliCase{"ShortFile", {"--header", kShort}, 1, "", "RIP HEAD ERROR!"},
                    CliCase{"EmptyFile", {"--header", kEmpty}, 1, "", "RIP HEAD ERROR!"},
                    CliCase{"Fifo", {"--header", kFifo}, 1, "", "RIP HEAD ERROR!"},
                    CliCase{"NullDevice", {"--header", "/dev/null"}, 1, "", "RIP HEAD ERROR!"},
                    CliCase{"RandomDevice", {"--header", "/dev/urandom"}, 1, "", "RIP HEAD ERROR!"},
                    CliCase{"ZeroDevice", {"--header", "/dev/zero"}, 1, "", "RIP HEAD ERROR!"},
                    CliCase{"Missing", {"--header", kMissing}, 1, "", "cannot open"},
                    CliCase{"Directory", {"--header", "/"}, 1, "", "cannot open"}),
    test::ByName());

// The signature is unsigned, so 4294967295 arrives as 0xFFFFFFFF, while the other two words are
// signed. The lowest int32_t is written as -2147483647 - 1 because 2147483648 alone does not fit
// an int. A leading plus and surrounding blanks are accepted: a space, -30 and a tab give -30.
// Success prints nothing.
INSTANTIATE_TEST_SUITE_P(
    Set, HeaderCliTest,
    testing::Values(
        CliCase{
            "AllThree",
            {"--set-header", "--signature", "4294967295", "--xdpi", "-1", "--ydpi", "1440", kFile},
            0,
            "",
            nullptr,
            0xFFFFFFFF,
            -1,
            1440},
        CliCase{"OnlyXdpiOthersKept",
                {"--set-header", "--xdpi=-2147483648", kFile},
                0,
                "",
                nullptr,
                kSignature,
                -2147483647 - 1,
                kYdpi},
        CliCase{"NumbersReadAsTheInspectorReadsThem",
                {"--set-header", "--signature", "+7", "--xdpi", " -30\t", "--ydpi= +40 ", kFile},
                0,
                "",
                nullptr,
                7,
                -30,
                40},
        // The dialog's message, then the reason on a line of its own.
        CliCase{"ShorterThanTheHeader",
                {"--set-header", "--xdpi", "1", kShort},
                1,
                "",
                "Failed on Update\nvelmora: the file is shorter than the 48-byte header\n"},
        CliCase{"Missing",
                {"--set-header", "--xdpi", "1", kMissing},
                1,
                "",
                "Failed on Update\nvelmora: no such file\n"},
        CliCase{"Directory",
                {"--set-header", "--xdpi", "1", "/"},
                1,
                "",
                "Failed on Update\nvelmora: not a regular file\n"},
        CliCase{"Device",
                {"--set-header", "--ydpi", "1", "/dev/null"},
                1,
                "",
                "Failed on Update\nvelmora: not a regular file\n"}),
    test::ByName());

// Bad usage: exit 2 with a message, and the file is left alone.
INSTANTIATE_TEST_SUITE_P(
    Usage, HeaderCliTest,
    testing::Values(
        CliCase{"NegativeSignature",
                {"--set-header", "--signature", "-1", kFile},
                2,
                "",
                "--signature"},
        CliCase{"SignatureTooLarge",
                {"--set-header", "--signature", "4294967296", kFile},
                2,
                "",
                "--signature"},
        CliCase{"XdpiTooLarge", {"--set-header", "--xdpi", "2147483648", kFile}, 2, "", "--xdpi"},
        CliCase{"YdpiTooSmall", {"--set-header", "--ydpi", "-2147483649", kFile}, 2, "", "--ydpi"},
        CliCase{"XdpiNotANumber", {"--set-header", "--xdpi", "72O", kFile}, 2, "", "--xdpi"},
        CliCase{"XdpiHex", {"--set-header", "--xdpi", "0x10", kFile}, 2, "", "--xdpi"},
        CliCase{"YdpiEmpty", {"--set-header", "--ydpi=", kFile}, 2, "", "--ydpi"},
        CliCase{
            "SignatureWithoutValue", {"--set-header", kFile, "--signature"}, 2, "", "signature"},
        CliCase{"UnknownOption", {"--set-header", "--zdpi", "5", kFile}, 2, "", "zdpi"},
        CliCase{"NoFile", {"--set-header", "--xdpi", "5"}, 2, "", "RIPFILE"},
        CliCase{"TwoFiles", {"--header", kFile, kShort}, 2, "", "RIPFILE"},
        CliCase{"ValueWithShow", {"--header", "--xdpi", "5", kFile}, 2, "", "--set-header"},
        CliCase{"BothModes", {"--header", "--set-header", kFile}, 2, "", "--header"},
        CliCase{"NothingToSet", {"--set-header", kFile}, 2, "", "at least one"}),
    test::ByName());

TEST(HeaderCliHelpTest, ListsTheOptions) {
    TempDir scratch;
    const RunResult run = RunVelmora(scratch, {"--header", "--help"});
    EXPECT_EQ(run.exitCode, 0);
    // Each text is sought as a piece of stdout, so the order and layout of the help may change
    // while each option and its argument mark must stay.
    for (const char* option : {"--set-header", "--signature <N>", "--xdpi <N>", "--ydpi <N>"}) {
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
    }
}

}  // namespace
}  // namespace velmora
