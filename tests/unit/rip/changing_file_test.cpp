#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "base/pixel_canvas.h"
#include "case_name.h"
#include "fake_user_interaction.h"
#include "literal_reference.h"
#include "picture_assertion.h"
#include "res/messages.h"
#include "rip/velmora_doc.h"
#include "rip_file_builder.h"
#include "view/compose.h"

// Files that change on disk between two draws of the document. Every draw reads the file
// again, so a file that still opens shows what it holds now, read through the header that
// was accepted when it was opened; a file that no longer opens gives "打开RIP文件失败" at
// every draw and the picture of the last successful load.

namespace velmora {
namespace {

using test::FakeUserInteraction;
using test::RipFileBuilder;
using test::SamePicture;
using test::TempDir;

constexpr int32_t kClientWidth = 40;
constexpr int32_t kClientHeight = 14;

PixelCanvas Draw(CVELMORADoc& doc, float zoom) {
    PixelCanvas canvas(kClientWidth, kClientHeight);
    ComposeChannelView(doc, ViewState{0, 0, zoom}, canvas);
    return canvas;
}

RipFileBuilder OpenedFile() {
    RipFileBuilder builder(2, 4, 6);
    builder.FillRandom(7, 0.4);
    return builder;
}

// The picture a file whose bytes are now `bytes` gives under the header of `opened`: the
// literal reference on those bytes behind that header.
PixelCanvas PictureThroughHeader(const RipFileBuilder& opened, std::vector<uint8_t> bytes,
                                 float zoom, const TempDir& dir) {
    const std::vector<uint8_t> header = opened.Bytes();
    if (bytes.size() < RIP_HEADER_SIZE)
        bytes.resize(RIP_HEADER_SIZE);
    std::copy(header.begin(), header.begin() + RIP_HEADER_SIZE, bytes.begin());
    const std::string expected = dir.File("expected.rip");
    test::WriteWholeFile(expected, bytes);
    return test::ReferenceCompose(expected, {}, ViewState{0, 0, zoom}, kClientWidth, kClientHeight);
}

struct Change {
    const char* name;
    // Changes the file at `path`, which was opened with the bytes of OpenedFile().
    std::function<void(const std::string& path, const TempDir& dir)> apply;
    // The bytes the file offers to the next draw; unset when it can no longer be opened.
    std::function<std::vector<uint8_t>(const std::string& path)> bytesNow;
};

void PrintTo(const Change& change, std::ostream* out) {
    *out << change.name;
}

std::vector<uint8_t> ReadNow(const std::string& path) {
    return test::ReadWholeFile(path);
}

void Truncate(const std::string& path, int64_t length) {
    std::filesystem::resize_file(path, static_cast<uintmax_t>(length));
}

void ReplaceWith(const std::string& path, const TempDir& dir, const RipFileBuilder& builder) {
    const std::string other = dir.File("other.rip");
    builder.WriteTo(other);
    std::filesystem::rename(other, path);
}

const Change kChanges[] = {
    {"TruncatedInsideARecord", [](const std::string& p, const TempDir&) { Truncate(p, 48 + 19); },
     ReadNow},
    {"TruncatedToTheHeader", [](const std::string& p, const TempDir&) { Truncate(p, 48); },
     ReadNow},
    {"TruncatedToNothing", [](const std::string& p, const TempDir&) { Truncate(p, 0); }, ReadNow},
    {"GrownPastItsHeight",
     [](const std::string& p, const TempDir&) {
         std::vector<uint8_t> bytes = OpenedFile().Bytes();
         bytes.resize(bytes.size() + 64, 0xFF);
         test::WriteWholeFile(p, bytes);
     },
     ReadNow},
    {"RewrittenInPlace",
     [](const std::string& p, const TempDir&) {
         RipFileBuilder other = OpenedFile();
         other.FillRandom(99, 0.6);
         test::WriteWholeFile(p, other.Bytes());
     },
     ReadNow},
    {"ReplacedByAFileOfAnotherShape",
     [](const std::string& p, const TempDir& dir) {
         RipFileBuilder other(1, 2, 30);
         other.FillRandom(5, 0.5);
         ReplaceWith(p, dir, other);
     },
     ReadNow},
    {"ReplacedByAFifo",
     [](const std::string& p, const TempDir&) {
         std::filesystem::remove(p);
         ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0);
     },
     [](const std::string&) { return std::vector<uint8_t>(); }},
    {"ReplacedByALinkToDevZero",
     [](const std::string& p, const TempDir&) {
         std::filesystem::remove(p);
         std::filesystem::create_symlink("/dev/zero", p);
     },
     [](const std::string&) { return std::vector<uint8_t>(OpenedFile().Bytes().size(), 0); }},
    {"Deleted", [](const std::string& p, const TempDir&) { std::filesystem::remove(p); }, nullptr},
    {"ReplacedByADirectory",
     [](const std::string& p, const TempDir&) {
         std::filesystem::remove(p);
         std::filesystem::create_directory(p);
     },
     nullptr},
    {"MadeUnreadable",
     [](const std::string& p, const TempDir&) {
         if (::geteuid() == 0)
             GTEST_SKIP() << "root reads a file whatever its mode";
         std::filesystem::permissions(p, std::filesystem::perms::none);
     },
     nullptr},
};

class ChangingFile : public testing::TestWithParam<std::tuple<Change, float>> {};

TEST_P(ChangingFile, NextDrawShowsTheFileAsItIsNow) {
    const auto& [change, zoom] = GetParam();
    TempDir dir;
    const std::string path = dir.File("changing.rip");
    const RipFileBuilder opened = OpenedFile();
    opened.WriteTo(path);
    FakeUserInteraction ui;
    CVELMORADoc doc(ui);
    ASSERT_TRUE(doc.OpenRipFile(path));
    const PixelCanvas before = Draw(doc, zoom);
    ASSERT_TRUE(
        SamePicture(before, PictureThroughHeader(opened, opened.Bytes(), zoom, dir), "as opened"));

    change.apply(path, dir);
    if (testing::Test::IsSkipped() || testing::Test::HasFatalFailure())
        return;
    const PixelCanvas first = Draw(doc, zoom);
    const PixelCanvas second = Draw(doc, zoom);

    if (change.bytesNow) {
        const PixelCanvas expected = PictureThroughHeader(opened, change.bytesNow(path), zoom, dir);
        EXPECT_TRUE(SamePicture(first, expected, "first draw"));
        EXPECT_TRUE(SamePicture(second, expected, "second draw"));
        EXPECT_TRUE(ui.messagesAfterPaint.empty());
    } else {
        EXPECT_TRUE(SamePicture(first, before, "first draw"));
        EXPECT_TRUE(SamePicture(second, before, "second draw"));
        EXPECT_EQ(ui.messagesAfterPaint,
                  (std::vector<std::string>{kMsgOpenRipFailed, kMsgOpenRipFailed}));
    }
    EXPECT_TRUE(ui.messages.empty());

    // Once the file is back, the next draw shows it again without a message.
    std::filesystem::remove_all(path);
    opened.WriteTo(path);
    const size_t reports = ui.messagesAfterPaint.size();
    EXPECT_TRUE(SamePicture(Draw(doc, zoom), before, "file back"));
    EXPECT_EQ(ui.messagesAfterPaint.size(), reports);
}

INSTANTIATE_TEST_SUITE_P(Changes, ChangingFile,
                         testing::Combine(testing::ValuesIn(kChanges),
                                          testing::Values(1.0f, 0.5f, 2.0f)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    test::ZoomCaseName(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace velmora
