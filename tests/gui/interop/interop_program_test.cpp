/*
 * Drives the built program's command line in a temporary folder to pack ink separations into a RIP
 * file and to export them again. One test has Ghostscript render a page, packs its separations,
 * then opens the result in this process and compares the composed view with a picture built
 * straight from the TIFF pixels. A table of bad command lines checks the exit code, the error text
 * and that the folder's entries stay the same. The last test compares a packed file byte for byte,
 * then exports from it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "case_name.h"
#include "cli/cli.h"
#include "fake_user_interaction.h"
#include "picture_assertion.h"
#include "rip/velmora_doc.h"
#include "rip_file_builder.h"
#include "run_program.h"
#include "separation_files.h"
#include "view/compose.h"

namespace velmora {
namespace {

using test::RunProgram;
using test::TempDir;

// Callers pass their temporary folder, so the arguments can use bare file names that resolve there
// and error messages can be matched without a path.
test::ProgramOutcome RunVelmora(const std::vector<std::string>& arguments,
                                const std::string& folder = {}) {
    return RunProgram(VELMORA_EXECUTABLE, arguments, folder);
}

// A page of four overlapping process-colour shapes, a line of text and a grey that the
// separation device screens into dots.
constexpr const char* kPostScript = R"(%!PS
<< /PageSize [72 36] >> setpagedevice
1 0 0 0 setcmykcolor 2 2 30 30 rectfill
0 1 0 0 setcmykcolor 16 8 30 20 rectfill
0 0 1 0 setcmykcolor newpath 50 18 14 0 360 arc fill
0 0 0 0.5 setcmykcolor 40 2 30 10 rectfill
0 0 0 1 setcmykcolor /Helvetica findfont 9 scalefont setfont 4 24 moveto (RIP) show
showpage
)";

// Ghostscript's separations of a real page, packed, then drawn by the dot view: every dot of
// every ink is where the separation has it, in the ink's colour over the earlier inks.
TEST(GhostscriptPathTest, TheDotViewShowsTheSeparationsPixels) {
    // Ghostscript is an outside program, so a machine without it skips the test instead of failing
    // it.
    const std::string gs = test::FindOnPath("gs");
    if (gs.empty())
        GTEST_SKIP() << "Ghostscript (gs) is not installed";
    TempDir dir;
    { std::ofstream(dir.File("in.ps")) << kPostScript; }
    // The page is 72 x 36 points, one inch by half an inch, so 720 dpi makes it 720 x 360 pixels.
    // The stream that wrote in.ps is a temporary closed in its own statement, so the text is on
    // disk before gs reads it.
    const auto rendered =
        RunProgram(gs, {"-q", "-dSAFER", "-sDEVICE=tiffsep1", "-r720", "-o", "sep%d.tif", "in.ps"},
                   dir.Path());
    ASSERT_EQ(rendered.exitCode, 0) << rendered.err;
    // The names Ghostscript gives its separations of page 1, in the viewer's channel order.
    const std::vector<std::string> inks = {"sep1(Black).tif", "sep1(Cyan).tif", "sep1(Magenta).tif",
                                           "sep1(Yellow).tif"};
    // The order of the files sets the channels: the index of an ink in `inks` is also its index in
    // `separations` and kChannelColors below.
    std::vector<std::string> arguments = {"--pack", "sep.rip"};
    arguments.insert(arguments.end(), inks.begin(), inks.end());
    const auto packed = RunVelmora(arguments, dir.Path());
    ASSERT_EQ(packed.exitCode, kExitOk) << packed.err;

    std::vector<test::SeparationPixels> separations;
    for (const std::string& ink : inks) {
        const auto tiff = test::ReadTiff(dir.File(ink));
        ASSERT_TRUE(tiff) << ink;
        EXPECT_EQ(tiff->xResolution, 720.0f);
        separations.push_back(tiff->pixels);
    }
    // The first separation's size stands for all of them; packing has already succeeded, and it
    // refuses separations whose sizes differ.
    const int32_t width = separations.front().width;
    const int32_t height = separations.front().height;
    ASSERT_EQ(width, 720);
    ASSERT_EQ(height, 360);
    PixelCanvas expected(width, height);
    // Counts inked dots per separation, so a pixel that two inks cover counts twice.
    int64_t inked = 0;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            // A later ink replaces an earlier one instead of mixing with it: a pixel inked in both
            // black (0) and yellow (3) ends up yellow.
            for (size_t c = 0; c < separations.size(); ++c) {
                if (separations[c].At(x, y) != 0) {
                    expected.SetPixel(x, y, kChannelColors[c]);
                    ++inked;
                }
            }
        }
        // The plotter's row-end marker on the last dot column.
        expected.SetPixel(width - 1, y, kMarkerGrey);
    }
    // A page Ghostscript drew nothing on would pass any viewer.
    ASSERT_GT(inked, 20000);

    // Declared before the document that is given it, so it is destroyed after it.
    test::FakeUserInteraction ui;
    CVELMORADoc doc(ui);
    ASSERT_TRUE(doc.OpenRipFile(dir.File("sep.rip")));
    // The canvas has the page's size in dots and the view state is the default one, so one dot
    // must land on one pixel for the pictures to match.
    PixelCanvas view(width, height);
    ComposeChannelView(doc, ViewState{}, view);
    EXPECT_TRUE(test::SamePicture(view, expected, "ghostscript"));
}

// One command line the program must turn down. `messagePart` need only occur somewhere in the
// error output, so a case can pin the telling words and leave the rest free.
struct UsageCase {
    const char* name;
    std::vector<std::string> arguments;
    int exitCode;
    const char* messagePart;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// UsageCase; without it a failure would print the parameter's raw bytes.
void PrintTo(const UsageCase& c, std::ostream* os) {
    *os << c.name;
}

class InteropCommandLineTest : public ::testing::TestWithParam<UsageCase> {};

TEST_P(InteropCommandLineTest, RefusesWithAMessageAndWritesNothing) {
    const UsageCase& c = GetParam();
    TempDir dir;
    // a.pbm is 8 pixels wide and b.pbm 9, which is the mismatch that PackSizesDiffer relies on.
    test::WritePbm(dir.File("a.pbm"), test::RandomSeparation(8, 2, 1, 1));
    test::WritePbm(dir.File("b.pbm"), test::RandomSeparation(9, 2, 1, 1));
    test::RipFileBuilder(1, 1, 1).WriteTo(dir.File("in.rip"));
    // The header is changed before writing, so long.rip claims INT32_MAX lines while holding the
    // data of a single one.
    test::RipFileBuilder claimsTooMuch(1, 1, 1);
    claimsTooMuch.Header().Height = INT32_MAX;
    claimsTooMuch.WriteTo(dir.File("long.rip"));
    // Taken after the inputs are written and before the program runs, so any difference at the end
    // comes from the program.
    const std::vector<std::string> before = dir.Entries();
    const auto outcome = RunVelmora(c.arguments, dir.Path());
    EXPECT_EQ(outcome.exitCode, c.exitCode) << outcome.err;
    EXPECT_NE(outcome.err.find(c.messagePart), std::string::npos) << outcome.err;
    EXPECT_EQ(dir.Entries(), before);
}

// kExitUsage goes with arguments that are wrong as written, such as three numbers for a region
// that takes four. kExitRefused goes with well-formed requests that the files or folders rule out,
// such as page 2 of a file that holds one. A new case may use only the four inputs the test body
// creates.
INSTANTIATE_TEST_SUITE_P(
    Cases, InteropCommandLineTest,
    ::testing::Values(
        UsageCase{"PackWithoutSeparations", {"--pack", "o.rip"}, kExitUsage, "give 1 to 12"},
        UsageCase{"PackWithoutOutput",
                  {"--pack", "--dpi", "1", "a.pbm"},
                  kExitUsage,
                  "needs the name of the RIP file"},
        UsageCase{"PackThreeBits",
                  {"--pack", "o.rip", "--bits-per-pixel", "3", "a.pbm"},
                  kExitUsage,
                  "1, 2 or 4"},
        UsageCase{"PackBadDpi", {"--pack", "o.rip", "--dpi", "7,x", "a.pbm"}, kExitUsage, "X,Y"},
        UsageCase{"PackSizesDiffer",
                  {"--pack", "o.rip", "a.pbm", "b.pbm"},
                  kExitRefused,
                  "velmora: b.pbm: 9 x 2 pixels, but a.pbm has 8 x 2"},
        UsageCase{"ExportBadFormat",
                  {"--export-separations", ".", "--format", "png", "in.rip"},
                  kExitUsage,
                  "tiff or pbm"},
        UsageCase{"ExportBadRegion",
                  {"--export-separations", ".", "--region", "1,2,3", "in.rip"},
                  kExitUsage,
                  "X,Y,W,H"},
        UsageCase{"PackOntoItsOwnInput",
                  {"--pack", "a.pbm", "a.pbm"},
                  kExitRefused,
                  "velmora: a.pbm: is the separation a.pbm itself"},
        UsageCase{"PackPageZero",
                  {"--pack", "o.rip", "--page", "0", "a.pbm"},
                  kExitUsage,
                  "--page needs a number from 1"},
        UsageCase{"PackSecondPageOfAPbm",
                  {"--pack", "o.rip", "--page", "2", "a.pbm"},
                  kExitRefused,
                  "a.pbm: no page 2 (the file holds 1)"},
        UsageCase{"ExportIntoAMissingParent",
                  {"--export-separations", "none/out", "in.rip"},
                  kExitRefused,
                  "its parent folder must exist"},
        UsageCase{"ExportOfLinesPastTheEnd",
                  {"--export-separations", "out", "long.rip"},
                  kExitRefused,
                  "blank lines past its end"},
        UsageCase{"ExportIntoAFile",
                  {"--export-separations", "a.pbm", "in.rip"},
                  kExitRefused,
                  "not a folder"}),
    test::ByName());

// A plain TEST can share the fixture's name because the parameterised suite is registered as
// Cases/InteropCommandLineTest.
TEST(InteropCommandLineTest, PackAndExportRunFromTheCommandLine) {
    TempDir dir;
    // A width of 21 is no multiple of 8: a row takes 3 bytes and leaves 3 bits over, so the
    // padding is compared too.
    const auto k = test::RandomSeparation(21, 5, 1, 1);
    const auto c = test::RandomSeparation(21, 5, 2, 1);
    test::WritePbm(dir.File("k.pbm"), k);
    test::WritePbm(dir.File("c.pbm"), c);
    const auto packed = RunVelmora(
        {"--pack", "o.rip", "--dpi", "300", "--signature", "7", "k.pbm", "c.pbm"}, dir.Path());
    ASSERT_EQ(packed.exitCode, kExitOk) << packed.err;
    // Comparing whole files covers the header as well as the pixels. The single --dpi value 300
    // has to arrive as both the X and the Y resolution.
    EXPECT_EQ(test::ReadWholeFile(dir.File("o.rip")), test::ExpectedRip({k, c}, 1, 300, 300, 7));
    // The folder is made.
    const auto exported = RunVelmora({"--export-separations", "out", "o.rip"}, dir.Path());
    ASSERT_EQ(exported.exitCode, kExitOk) << exported.err;
    // The exported names come from the channel positions, first K and then C. With two channels
    // packed, there must be no M.tif.
    EXPECT_TRUE(test::ReadTiff(dir.File("out/K.tif")));
    EXPECT_TRUE(test::ReadTiff(dir.File("out/C.tif")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("out/M.tif")));
}

}  // namespace
}  // namespace velmora
