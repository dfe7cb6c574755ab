/*
 * Runs one refusal test over a table of paths that cannot serve as a RIP file. The test opens a
 * good file and draws it, tries the special path, then draws again with the same view. Because a
 * draw reads the file anew, equal pictures show that the document can still reach the first file,
 * not just that its path string survived.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "base/pixel_canvas.h"
#include "case_name.h"
#include "fake_user_interaction.h"
#include "picture_assertion.h"
#include "res/messages.h"
#include "rip/velmora_doc.h"
#include "rip_file_builder.h"
#include "view/compose.h"

// Special files chosen as the RIP file: refused at once with the open command's message,
// without blocking, and the document goes on with the file it had.

namespace velmora {
namespace {

using test::FakeUserInteraction;
using test::TempDir;

struct SpecialFile {
    const char* name;
    // Makes the file in `dir` and returns its path.
    std::string (*make)(const TempDir& dir);
    const char* message;
};

// The lambdas capture nothing, which lets them convert to the plain function pointers of the
// table.
const SpecialFile kSpecialFiles[] = {
    {"Directory", [](const TempDir& dir) { return dir.Path(); }, kMsgOpenRipFailed},
    {"Missing", [](const TempDir& dir) { return dir.File("missing.rip"); }, kMsgOpenRipFailed},
    // Without a writer a FIFO reads as empty.
    {"FifoWithoutWriter",
     [](const TempDir& dir) {
         const std::string path = dir.File("fifo");
         // EXPECT and not ASSERT: a fatal assertion needs a function returning void, and this one
         // returns the path.
         EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
         return path;
     },
     kMsgRipHeadError},
    // Forty-eight zero bytes: Colors 0.
    {"DevZero", [](const TempDir&) { return std::string("/dev/zero"); }, kMsgRipHeadNotSupport},
    {"Unreadable",
     [](const TempDir& dir) {
         const std::string path = dir.File("unreadable.rip");
         // A well-formed file, so that its mode is the only reason to refuse it.
         test::RipFileBuilder(1, 1, 1).WriteTo(path);
         std::filesystem::permissions(path, std::filesystem::perms::none);
         return path;
     },
     kMsgOpenRipFailed},
};

void PrintTo(const SpecialFile& file, std::ostream* out) {
    *out << file.name;
}

class SpecialRipFile : public testing::TestWithParam<SpecialFile> {};

TEST_P(SpecialRipFile, IsRefusedAndTheCurrentFileStays) {
    const SpecialFile& special = GetParam();
    // The name is turned into a string because comparing two char pointers would compare
    // addresses.
    if (std::string(special.name) == "Unreadable" && ::geteuid() == 0) {
        GTEST_SKIP() << "root reads a file whatever its mode";
    }
    TempDir dir;
    const std::string current = dir.File("current.rip");
    test::RipFileBuilder builder(3, 2, 4);
    builder.FillRandom(3);
    builder.WriteTo(current);
    FakeUserInteraction ui;
    CVELMORADoc doc(ui);
    ASSERT_TRUE(doc.OpenRipFile(current));
    // 20 x 6 is larger than the image of 16 dots and 4 lines, so the pictures take in the area
    // around it too.
    PixelCanvas before(20, 6);
    ComposeChannelView(doc, ViewState{}, before);

    EXPECT_FALSE(doc.OpenRipFile(special.make(dir)));
    EXPECT_EQ(ui.messages, std::vector<std::string>{special.message});
    EXPECT_EQ(doc.m_ripPath, current);
    PixelCanvas after(20, 6);
    ComposeChannelView(doc, ViewState{}, after);
    EXPECT_TRUE(test::SamePicture(after, before, "after the refused open"));
    // Still empty after the second draw: reading the current file raised no message.
    EXPECT_TRUE(ui.messagesAfterPaint.empty());
}

INSTANTIATE_TEST_SUITE_P(Files, SpecialRipFile, testing::ValuesIn(kSpecialFiles), test::ByName());

}  // namespace
}  // namespace velmora
