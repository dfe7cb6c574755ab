/*
 * Tests how a document opens a RIP file: which headers it takes, what it changes on success, and
 * what it leaves alone on cancel or refusal. The fixture's document tells a fake user interaction
 * and a recording listener what happens, and the tests compare those records with the document's
 * fields. An open reads no dots: it checks the header and sets up one blank buffer for each
 * channel, which LoadRegion fills later. Tests that need an earlier state open a good file first
 * and then call ForgetSetUp, so that only the step under test is on record.
 */
#include "rip/velmora_doc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>

#include "case_name.h"
#include "fake_user_interaction.h"
#include "res/messages.h"
#include "rip/channel_buffer.h"
#include "rip_file_builder.h"

namespace velmora {
namespace {

using test::DocumentChangeRecorder;
using test::FakeUserInteraction;
using test::RipFileBuilder;
using test::TempDir;

// Compares the serialized form, so padding inside the struct cannot make equal headers differ.
bool SameHeader(const RipHeader& a, const RipHeader& b) {
    uint8_t x[RIP_HEADER_SIZE];
    uint8_t y[RIP_HEADER_SIZE];
    a.ToBytes(x);
    b.ToBytes(y);
    return std::memcmp(x, y, RIP_HEADER_SIZE) == 0;
}

class OpenCommandTest : public ::testing::Test {
  protected:
    // Registered before any open, so the listener also records the set-up; ForgetSetUp clears
    // that.
    OpenCommandTest() { doc.AddListener(listener); }

    std::string WriteFile(const std::string& name, RipFileBuilder builder, int64_t length = -1) {
        const std::string path = dir.File(name);
        builder.WriteTo(path, length);
        return path;
    }
    std::string GoodFile(const std::string& name, int32_t colors = 4) {
        return WriteFile(name, RipFileBuilder(colors, 10, 20));
    }

    // Forgets what the set-up of a test showed and told.
    void ForgetSetUp() {
        // Assigns into the same object, because the document goes on reporting to it.
        ui = FakeUserInteraction{};
        listener.changes.clear();
    }

    TempDir dir;
    FakeUserInteraction ui;
    DocumentChangeRecorder listener;
    CVELMORADoc doc{ui};
};

TEST_F(OpenCommandTest, FreshDocumentHoldsTheInitialValues) {
    for (const auto& slot : doc.m_channelData)
        EXPECT_EQ(slot, nullptr);
    // These two sizes matter before any load: the first open makes its buffers 220 bytes by 800
    // lines. The loaded sizes stay 0 until then.
    EXPECT_EQ(doc.m_regionWidthBytes, 220);
    EXPECT_EQ(doc.m_regionHeight, 800);
    EXPECT_EQ(doc.m_loadedWidthBytes, 0);
    EXPECT_EQ(doc.m_loadedHeight, 0);
    EXPECT_EQ(doc.m_scrollStepX, 1000);
    EXPECT_EQ(doc.m_scrollStepY, 500);
    EXPECT_TRUE(doc.m_ripPath.empty());
    for (int c = 0; c < MAX_CHANNELS; ++c) {
        EXPECT_EQ(doc.m_regionLeft[c], 0);
        EXPECT_EQ(doc.m_regionTop[c], 0);
        EXPECT_EQ(doc.m_channelVisible[c], 1);
        EXPECT_EQ(doc.m_viewOffsetX[c], 0);
        EXPECT_EQ(doc.m_viewOffsetY[c], 0);
    }
}

// The derivation of BitsPerPixel and DotsPerLine and the acceptance checks, through the open.
struct DerivationCase {
    const char* name;
    int32_t colors;
    int32_t bytesPerLine;
    int32_t height;
    int32_t width;
    bool accepted;
    // Expected header width after the open: the stored width times the derived depth. Not looked
    // at when the file is refused, and the same goes for the next field.
    int32_t dotsPerLine;
    int32_t bitsPerPixel;
};
void PrintTo(const DerivationCase& c, std::ostream* out) {
    *out << c.name;
}

class DerivationTest : public OpenCommandTest,
                       public ::testing::WithParamInterface<DerivationCase> {};

TEST_P(DerivationTest, OpenAcceptsOrRefusesAndStoresDotsPerLine) {
    const DerivationCase& c = GetParam();
    // Zero bytes and lines keep the file free of records; the header is then set field by field.
    // The max keeps a negative color count away from the builder.
    RipFileBuilder builder(std::max(c.colors, 0), 0, 0);
    builder.Header().Colors = c.colors;
    builder.Header().BytesPerLine = c.bytesPerLine;
    builder.Header().Height = c.height;
    builder.Header().Width = c.width;
    builder.Header().BitsPerPixel = 77;  // the stored value is never read
    const std::string path = WriteFile("case.rip", builder);

    EXPECT_EQ(doc.OpenRipFile(path), c.accepted);
    if (c.accepted) {
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_EQ(doc.m_header.Width, c.dotsPerLine);
        // The copy holds the derived depth, whatever the file stores.
        EXPECT_EQ(doc.m_header.BitsPerPixel, c.bitsPerPixel);
        // Exactly the first Colors slots get a buffer.
        for (int slot = 0; slot < MAX_CHANNELS; ++slot) {
            EXPECT_EQ(doc.m_channelData[slot] != nullptr, slot < c.colors) << slot;
        }
    } else {
        EXPECT_EQ(ui.messages, std::vector<std::string>{kMsgRipHeadNotSupport});
    }
}

// The depth is BytesPerLine * 8 / Width, truncated: 250 bytes at width 1000 give 2, 128 bytes give
// 1, and 100 bytes give 0 and so a width of 0, which is accepted. A width of -100 gives -8, and
// the product is 800 again. 1 << 28 bytes are 2^31 bits, one more than an int32_t holds; with
// width 1 or -1 such a header must be refused. Width 0 must be refused before it is used as a
// divisor.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, DerivationTest,
    ::testing::Values(DerivationCase{"TwoBitsPerPixel", 1, 250, 10, 1000, true, 2000, 2},
                      DerivationCase{"TruncatedBitsPerPixel", 1, 128, 10, 1000, true, 1000, 1},
                      DerivationCase{"ZeroBitsPerPixel", 1, 100, 10, 1000, true, 0, 0},
                      DerivationCase{"NegativeWidth", 1, 100, 10, -100, true, 800, -8},
                      DerivationCase{"TwelveColors", 12, 10, 10, 80, true, 80, 1},
                      DerivationCase{"ZeroHeight", 3, 10, 0, 80, true, 80, 1},
                      DerivationCase{"ZeroColors", 0, 10, 10, 80, false, 0, 0},
                      DerivationCase{"ThirteenColors", 13, 10, 10, 80, false, 0, 0},
                      DerivationCase{"NegativeBytesPerLine", 1, -1, 10, 80, false, 0, 0},
                      DerivationCase{"NegativeHeight", 1, 10, -1, 80, false, 0, 0},
                      DerivationCase{"NegativeDotsPerLine", 1, 1 << 28, 10, 1, false, 0, 0},
                      DerivationCase{"ZeroWidth", 1, 10, 10, 0, false, 0, 0},
                      DerivationCase{"OverflowingQuotient", 1, 1 << 28, 10, -1, false, 0, 0}),
    test::ByName());

TEST_F(OpenCommandTest, CancelChangesNothing) {
    ASSERT_TRUE(doc.OpenRipFile(GoodFile("a.rip")));
    const ChannelBuffer* before = doc.m_channelData[0].get();
    ForgetSetUp();
    // An empty answer stands for a cancelled file dialog.
    ui.fileAnswers.push_back(std::nullopt);
    doc.OnFileOpenRip();
    EXPECT_EQ(doc.m_ripPath, dir.File("a.rip"));
    EXPECT_EQ(doc.m_channelData[0].get(), before);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(ui.captions.empty());
    EXPECT_TRUE(listener.changes.empty());
}

TEST_F(OpenCommandTest, SuccessfulOpenSetsCaptionRecentFilesAndUpdatesViews) {
    const std::string path = GoodFile("good.rip");
    ui.fileAnswers.push_back(path);
    doc.OnFileOpenRip();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(doc.m_ripPath, path);
    EXPECT_EQ(ui.captions, std::vector<std::string>{path});
    EXPECT_EQ(ui.recentFiles, std::vector<std::string>{path});
    // One notification for the whole open.
    EXPECT_EQ(listener.changes, std::vector{DocumentChange::FileOpened});
    // The open's buffers have the size of the last loaded region: 220 x 800 before any load.
    EXPECT_EQ(doc.m_loadedWidthBytes, 220);
    EXPECT_EQ(doc.m_loadedHeight, 800);
    for (int c = 0; c < 4; ++c) {
        ASSERT_NE(doc.m_channelData[c], nullptr);
        EXPECT_EQ(doc.m_channelData[c]->WidthBytes(), 220);
        EXPECT_EQ(doc.m_channelData[c]->Height(), 800);
        // The dots are not read yet; a blank buffer waits for the first load.
        EXPECT_TRUE(doc.m_channelData[c]->IsBlank());
    }
}

struct FailureCase {
    const char* name;
    // Gets the path from the test, which also passes it to the dialog, so a case that writes
    // nothing leaves a missing file.
    const char* message;
    // Writes the file to open into `path` (or nothing, for a missing file).
    void (*make)(const std::string& path);
};
void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.name;
}

class OpenFailureTest : public OpenCommandTest,
                        public ::testing::WithParamInterface<FailureCase> {};

// A refused file leaves everything of the document as it was: path, header, buffers, sizes.
TEST_P(OpenFailureTest, RefusedFileLeavesTheDocumentAsItWas) {
    ASSERT_TRUE(doc.OpenRipFile(GoodFile("previous.rip", 8)));
    // Moves the loaded size to 40 / 8 = 5 bytes by 10 lines, away from the initial 220 x 800, so
    // that a reset to the initial size would show.
    doc.LoadRegion(0, 0, ClientRect{0, 0, 40, 10}, 1.0f);
    const RipHeader header = doc.m_header;
    // Taken after the load, since these are the buffers the refused open has to keep. Eight
    // channels give both filled and null slots to compare.
    std::array<const ChannelBuffer*, MAX_CHANNELS> buffers{};
    for (int c = 0; c < MAX_CHANNELS; ++c)
        buffers[c] = doc.m_channelData[c].get();
    ForgetSetUp();

    const std::string path = dir.File("refused.rip");
    GetParam().make(path);
    ui.fileAnswers.push_back(path);
    doc.OnFileOpenRip();

    EXPECT_EQ(ui.messages, std::vector<std::string>{GetParam().message});
    EXPECT_EQ(doc.m_ripPath, dir.File("previous.rip"));
    // The chosen path changes even on refusal; only the path of the open file stays.
    EXPECT_EQ(doc.m_chosenPath, path);
    EXPECT_TRUE(SameHeader(doc.m_header, header));
    for (int c = 0; c < MAX_CHANNELS; ++c)
        EXPECT_EQ(doc.m_channelData[c].get(), buffers[c]);
    EXPECT_EQ(doc.m_loadedWidthBytes, 5);
    EXPECT_EQ(doc.m_loadedHeight, 10);
    EXPECT_TRUE(ui.captions.empty());
    EXPECT_TRUE(ui.recentFiles.empty());
    EXPECT_TRUE(listener.changes.empty());
}

// Only the header is altered. The records are still those of one channel, so the color count is
// the one thing wrong with the file.
RipFileBuilder WithColors(int32_t colors) {
    RipFileBuilder builder(1, 10, 2);
    builder.Header().Colors = colors;
    return builder;
}

// The cases fall into three stages with a message each: the file cannot be opened, fewer than 48
// bytes can be read (47 is one short), or the header is complete but has values that are not
// accepted.
INSTANTIATE_TEST_SUITE_P(
    Failures, OpenFailureTest,
    ::testing::Values(
        FailureCase{"MissingFile", kMsgOpenRipFailed, [](const std::string&) {}},
        FailureCase{"Directory", kMsgOpenRipFailed,
                    [](const std::string& path) { std::filesystem::create_directory(path); }},
        FailureCase{"FortySevenBytes", kMsgRipHeadError,
                    [](const std::string& path) { RipFileBuilder(4, 10, 2).WriteTo(path, 47); }},
        FailureCase{"ZeroColors", kMsgRipHeadNotSupport,
                    [](const std::string& path) { WithColors(0).WriteTo(path); }},
        FailureCase{"ThirteenColors", kMsgRipHeadNotSupport,
                    [](const std::string& path) { WithColors(13).WriteTo(path); }},
        FailureCase{"NegativeBytesPerLine", kMsgRipHeadNotSupport,
                    [](const std::string& path) {
                        RipFileBuilder builder(1, 10, 2);
                        builder.Header().BytesPerLine = -10;
                        builder.WriteTo(path);
                    }},
        FailureCase{"NegativeHeight", kMsgRipHeadNotSupport,
                    [](const std::string& path) {
                        RipFileBuilder builder(1, 10, 2);
                        builder.Header().Height = -1;
                        builder.WriteTo(path);
                    }},
        FailureCase{"ZeroWidth", kMsgRipHeadNotSupport,
                    [](const std::string& path) {
                        RipFileBuilder builder(1, 10, 2);
                        builder.Header().Width = 0;
                        builder.WriteTo(path);
                    }}),
    test::ByName());

// A negative region left stops the open after the new file has been taken over. The result is in
// between: path, header, blank buffers and caption are new, but the loaded size stays, the recent
// files get no entry and listeners hear nothing. The return value is still true.
TEST_F(OpenCommandTest, NegativeLeftEndsWithError1HoldingTheNewFile) {
    ASSERT_TRUE(doc.OpenRipFile(GoodFile("previous.rip", 8)));
    doc.LoadRegion(0, 0, ClientRect{0, 0, 40, 10}, 1.0f);
    ForgetSetUp();
    // Slot 5 is beyond the three channels of the new file, and its value still ends the open this
    // way.
    doc.m_regionLeft[5] = -8;

    RipFileBuilder builder(3, 10, 20);
    // 80 bits at width 60 give depth 1, so the width stays 60 and tells the new header from the
    // previous one.
    builder.Header().Width = 60;
    const std::string path = WriteFile("new.rip", builder);
    EXPECT_TRUE(doc.OpenRipFile(path)) << "the document holds the file";

    EXPECT_EQ(ui.messages, std::vector<std::string>{kMsgError1});
    EXPECT_EQ(doc.m_ripPath, path);
    EXPECT_EQ(doc.m_header.Colors, 3);
    EXPECT_EQ(doc.m_header.Width, 60);
    // The slots from 3 up held buffers of the eight-channel file and must be null now.
    for (int c = 0; c < MAX_CHANNELS; ++c) {
        if (c < 3) {
            ASSERT_NE(doc.m_channelData[c], nullptr);
            EXPECT_TRUE(doc.m_channelData[c]->IsBlank());
            EXPECT_EQ(doc.m_channelData[c]->WidthBytes(), doc.m_regionWidthBytes);
            EXPECT_EQ(doc.m_channelData[c]->Height(), doc.m_regionHeight);
        } else {
            EXPECT_EQ(doc.m_channelData[c], nullptr) << c;
        }
    }
    EXPECT_EQ(doc.m_loadedWidthBytes, 5);
    EXPECT_EQ(doc.m_loadedHeight, 10);
    EXPECT_EQ(ui.captions, std::vector<std::string>{path});
    EXPECT_TRUE(ui.recentFiles.empty());
    EXPECT_TRUE(listener.changes.empty());

    // A refused header still gets its own message, not ERROR#1.
    ui.messages.clear();
    // The negative left is still set, so this also shows that the header is checked before it.
    RipFileBuilder refused(1, 10, 2);
    refused.Header().Colors = 0;
    EXPECT_FALSE(doc.OpenRipFile(WriteFile("refused.rip", refused)));
    EXPECT_EQ(ui.messages, std::vector<std::string>{kMsgRipHeadNotSupport});
}

// The open asks for no more than the 48 header bytes; the 20 lines the header promises need not be
// there.
TEST_F(OpenCommandTest, HeaderOnlyFileOpens) {
    EXPECT_TRUE(doc.OpenRipFile(WriteFile("header.rip", RipFileBuilder(4, 10, 20), 48)));
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(doc.m_header.Height, 20);
}

// Buffers of a previous file with more channels must not linger in the upper slots.
TEST_F(OpenCommandTest, ThreeChannelsAfterEightLeaveTheOtherSlotsNull) {
    ASSERT_TRUE(doc.OpenRipFile(GoodFile("eight.rip", 8)));
    for (int c = 0; c < 8; ++c)
        EXPECT_NE(doc.m_channelData[c], nullptr);
    ASSERT_TRUE(doc.OpenRipFile(GoodFile("three.rip", 3)));
    for (int c = 0; c < MAX_CHANNELS; ++c) {
        EXPECT_EQ(doc.m_channelData[c] != nullptr, c < 3) << c;
    }
}

// The same path gets no shortcut: buffers are new and blank, and caption and listeners are served
// again. The loaded size of 2 bytes by 4 lines carries over from the load before.
TEST_F(OpenCommandTest, ReopeningTheSameFileAllocatesAnew) {
    const std::string path = GoodFile("same.rip");
    ASSERT_TRUE(doc.OpenRipFile(path));
    doc.LoadRegion(0, 0, ClientRect{0, 0, 16, 4}, 1.0f);
    EXPECT_EQ(doc.m_loadedWidthBytes, 2);
    ASSERT_TRUE(doc.OpenRipFile(path));
    EXPECT_TRUE(doc.m_channelData[0]->IsBlank());
    EXPECT_EQ(doc.m_loadedWidthBytes, 2);
    EXPECT_EQ(doc.m_loadedHeight, 4);
    EXPECT_EQ(ui.captions, (std::vector<std::string>{path, path}));
    EXPECT_EQ(listener.changes,
              (std::vector{DocumentChange::FileOpened, DocumentChange::FileOpened}));
}

TEST_F(OpenCommandTest, FreeChannelDataNullsEverySlot) {
    // Twelve channels fill every slot, so none is null beforehand.
    ASSERT_TRUE(doc.OpenRipFile(GoodFile("a.rip", 12)));
    doc.FreeChannelData();
    for (const auto& slot : doc.m_channelData)
        EXPECT_EQ(slot, nullptr);
}

}  // namespace
}  // namespace velmora
