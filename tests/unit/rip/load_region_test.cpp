/*
 * Checks which part of a RIP file a draw loads, where in the file it reads, and what the loaded
 * buffers and the picture then hold. The fixture opens a built file through a file system that
 * records reads, and most tests either call LoadRegion directly or draw and compare with a
 * reference picture. The region is counted in whole bytes, 8 dots each, and is limited both by the
 * client size divided by the zoom and by what is left of the image from the origin.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <vector>

#include "case_name.h"
#include "fake_user_interaction.h"
#include "literal_reference.h"
#include "picture_assertion.h"
#include "res/messages.h"
#include "rip/channel_buffer.h"
#include "rip/region_reader.h"
#include "rip/velmora_doc.h"
#include "rip_file_builder.h"
#include "view/compose.h"

namespace velmora {
namespace {

using test::FakeUserInteraction;
using test::RipFileBuilder;
using test::TempDir;

struct Read {
    int64_t offset;
    int64_t count;
};

// The real file system, recording every read; the load's workers read at the same time.
class RecordingFileSystem : public PosixFileSystem {
  public:
    std::unique_ptr<ReadableFile> OpenRead(const std::string& path) override {
        auto file = PosixFileSystem::OpenRead(path);
        // A failed open is passed on as null and not wrapped, so the document sees the failure as
        // it would with the real file system.
        if (!file)
            return nullptr;
        return std::make_unique<RecordingFile>(std::move(file), *this);
    }
    // The reads so far, by offset, whichever worker made them first.
    std::vector<Read> Reads() {
        const std::lock_guard lock(m_mutex);
        std::vector<Read> reads = m_reads;
        // Workers finish in varying order, so the list is sorted in a copy to let tests index it.
        // Reads at equal offsets have no fixed order among themselves.
        std::sort(reads.begin(), reads.end(),
                  [](const Read& a, const Read& b) { return a.offset < b.offset; });
        return reads;
    }
    void Clear() {
        const std::lock_guard lock(m_mutex);
        m_reads.clear();
    }

  private:
    class RecordingFile : public ReadableFile {
      public:
        // Holds a reference to the file system, which therefore has to outlive the files it
        // opened.
        RecordingFile(std::unique_ptr<ReadableFile> inner, RecordingFileSystem& owner)
            : m_inner(std::move(inner)), m_owner(owner) {}
        int64_t ReadAt(int64_t offset, void* buffer, int64_t count) override {
            {
                // The lock covers the list only. Reading outside it lets the workers' reads
                // overlap as they do without recording. The count noted is the one asked for,
                // which may be more than the file can give.
                const std::lock_guard lock(m_owner.m_mutex);
                m_owner.m_reads.push_back({offset, count});
            }
            return m_inner->ReadAt(offset, buffer, count);
        }
        int64_t Length() override { return m_inner->Length(); }

      private:
        std::unique_ptr<ReadableFile> m_inner;
        RecordingFileSystem& m_owner;
    };

    std::mutex m_mutex;
    std::vector<Read> m_reads;
};

class LoadRegionTest : public ::testing::Test {
  protected:
    std::string Open(const RipFileBuilder& builder, int64_t length = -1) {
        const std::string path = dir.File("file.rip");
        builder.WriteTo(path, length);
        EXPECT_TRUE(doc.OpenRipFile(path));
        // Drops the reads made by the open itself, so that a test sees only those of its own loads
        // and draws.
        files.Clear();
        return path;
    }
    // Picture of the draw, checked against the literal transcription.
    PixelCanvas ComposeChecked(const ViewState& view, int32_t width, int32_t height) {
        PixelCanvas canvas(width, height);
        ComposeChannelView(doc, view, canvas);
        // The reference gets the document's visibility and offsets, and reads the file again by
        // path, so the file must still exist when this is called.
        test::ReferenceDocSettings settings;
        settings.channelVisible = doc.m_channelVisible;
        settings.viewOffsetX = doc.m_viewOffsetX;
        settings.viewOffsetY = doc.m_viewOffsetY;
        const PixelCanvas reference =
            test::ReferenceCompose(doc.m_ripPath, settings, view, width, height);
        EXPECT_TRUE(test::SamePicture(canvas, reference, "draw"));
        return canvas;
    }

    TempDir dir;
    FakeUserInteraction ui;
    RecordingFileSystem files;
    // Declared last: it is built after the ui and the file system it is given, and destroyed
    // before them.
    CVELMORADoc doc{ui, files};
};

struct WorkedExample {
    int32_t x;
    int32_t widthBytes;
    int32_t firstByte;
};

void PrintTo(const WorkedExample& e, std::ostream* out) {
    *out << "X = " << e.x;
}

class WorkedExampleTest : public LoadRegionTest,
                          public ::testing::WithParamInterface<WorkedExample> {};

// Client 1000 x 600 at zoom 0.5 from line 200 of a 4-channel file of 5000 dots and 1000 lines.
TEST_P(WorkedExampleTest, LoadsTheRecordsPartsOfLines200To999) {
    RipFileBuilder builder(4, 625, 1000);
    builder.Header().Width = 5000;
    builder.FillRandom(3);
    const std::string path = Open(builder);
    const WorkedExample& example = GetParam();

    // At zoom 0.5 the client spans 2000 dots and 1200 lines. From X = 1000 all 2000 dots fit, 250
    // bytes; from X = 4500 only 500 dots are left, and 500 / 8 gives 62 bytes. Of the lines, 1000
    // - 200 = 800 remain.
    doc.LoadRegion(example.x, 200, ClientRect{0, 0, 1000, 600}, 0.5f);
    EXPECT_EQ(doc.m_regionWidthBytes, example.widthBytes);
    EXPECT_EQ(doc.m_regionHeight, 800);
    EXPECT_EQ(doc.m_loadedWidthBytes, example.widthBytes);
    EXPECT_EQ(doc.m_loadedHeight, 800);
    for (int c = 0; c < MAX_CHANNELS; ++c)
        EXPECT_EQ(doc.m_channelData[c] != nullptr, c < 4);
    const std::vector<Read> reads = files.Reads();
    ASSERT_FALSE(reads.empty());
    // The reads are sorted, so the front one is the lowest offset: for X = 1000 it is 48 + 500,000
    // + 125 = 500,173.
    EXPECT_EQ(reads.front().offset, 48 + 4 * 625 * 200 + example.firstByte);

    // What the loader hands on: row i of channel c holds bytes firstByte.. of line 200 + i.
    auto file = files.OpenRead(path);
    RegionReader reader(*file, doc.m_header, example.x, 200, {example.widthBytes, 800});
    int visited = 0;
    reader.ForEachRecord([&](int32_t row, int32_t c, const uint8_t* bytes) {
        ++visited;
        // A fatal assertion in here leaves only the lambda, not the test; the reader goes on with
        // the next record.
        ASSERT_NE(bytes, nullptr);
        for (int32_t k = 0; k < example.widthBytes; ++k) {
            ASSERT_EQ(bytes[k], builder.GetByte(c, 200 + row, example.firstByte + k))
                << "row " << row << " channel " << c << " byte " << k;
        }
    });
    // Without this count a reader that visits no record would pass the byte checks.
    EXPECT_EQ(visited, 4 * 800);

    ComposeChecked(ViewState{example.x, 200, 0.5f}, 1000, 600);
}

// X = 4500: the clamp uses the exact X, the copy starts at the byte below it (dots 4496 to
// 4991), so the last 8 dots of the line are not shown.
INSTANTIATE_TEST_SUITE_P(Examples, WorkedExampleTest,
                         ::testing::Values(WorkedExample{1000, 250, 125},
                                           WorkedExample{4500, 62, 562}),
                         [](const auto& info) { return "X" + std::to_string(info.param.x); });

// 28 pixels at zoom 4 are 7 dots, less than one byte, so the region is 0 bytes wide but still 40 /
// 4 = 10 lines high. The buffers must exist even then, and the picture must still match the
// reference.
TEST_F(LoadRegionTest, NarrowClientAtZoom4LoadsRowsOfNoBytes) {
    RipFileBuilder builder(2, 100, 50);
    builder.FillRandom(1);
    Open(builder);
    doc.m_viewOffsetX[1] = 3;
    ComposeChecked(ViewState{0, 0, 4.0f}, 28, 40);
    EXPECT_EQ(doc.m_regionWidthBytes, 0);
    EXPECT_EQ(doc.m_loadedWidthBytes, 0);
    EXPECT_EQ(doc.m_loadedHeight, 10);
    ASSERT_NE(doc.m_channelData[0], nullptr);
    EXPECT_EQ(doc.m_channelData[0]->WidthBytes(), 0);
}

TEST_F(LoadRegionTest, OriginAtOrPastTheImageLoadsAnEmptyRegion) {
    RipFileBuilder builder(3, 10, 20);
    builder.FillRandom(2);
    Open(builder);
    struct Origin {
        int32_t x, y, widthBytes, height;
    };
    for (const Origin o : {Origin{0, 20, 10, 0}, Origin{0, 25, 10, 0}, Origin{80, 0, 0, 20},
                           Origin{500, 500, 0, 0}, Origin{77, 0, 0, 20}}) {
        ComposeChecked(ViewState{o.x, o.y, 1.0f}, 100, 50);
        EXPECT_EQ(doc.m_regionWidthBytes, o.widthBytes) << o.x << "," << o.y;
        EXPECT_EQ(doc.m_regionHeight, o.height) << o.x << "," << o.y;
        EXPECT_EQ(doc.m_loadedHeight, o.height);
    }
    EXPECT_TRUE(ui.messages.empty());
}

// The width of 1004 dots holds 125 whole bytes; the 126th byte has only the last 4 dots of the
// line and is left out. The client is larger than the image both ways, so the image sets both
// limits.
TEST_F(LoadRegionTest, PartialLastByteOfTheLineIsNeverLoaded) {
    RipFileBuilder builder(1, 126, 4);
    builder.Header().Width = 1004;
    Open(builder);
    doc.LoadRegion(0, 0, ClientRect{0, 0, 5000, 10}, 1.0f);
    EXPECT_EQ(doc.m_regionWidthBytes, 125);
    EXPECT_EQ(doc.m_regionHeight, 4);
}

TEST_F(LoadRegionTest, RegionFollowsTheClientSize) {
    Open(RipFileBuilder(1, 1000, 1000));
    // The image is larger than both clients, so the client alone decides: 160 / 8 = 20 bytes, then
    // 320 / 8 = 40.
    doc.LoadRegion(0, 0, ClientRect{0, 0, 160, 100}, 1.0f);
    EXPECT_EQ(doc.m_regionWidthBytes, 20);
    EXPECT_EQ(doc.m_regionHeight, 100);
    doc.LoadRegion(0, 0, ClientRect{0, 0, 320, 300}, 1.0f);
    EXPECT_EQ(doc.m_regionWidthBytes, 40);
    EXPECT_EQ(doc.m_regionHeight, 300);
}

// Before the first open a load is a silent no-op: no buffer, no read and no message. A draw then
// leaves the canvas white.
TEST_F(LoadRegionTest, NoFileYetDoesNothing) {
    doc.LoadRegion(0, 0, ClientRect{0, 0, 100, 100}, 1.0f);
    for (const auto& slot : doc.m_channelData)
        EXPECT_EQ(slot, nullptr);
    EXPECT_TRUE(ui.messagesAfterPaint.empty());
    EXPECT_TRUE(files.Reads().empty());
    PixelCanvas canvas(4, 4);
    ComposeChannelView(doc, ViewState{}, canvas);
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(canvas.GetPixel(x, y), kWhite);
    }
}

// Both read strategies, and the last of several runs of lines: bytes past the end of the file
// read as zero, whatever the record read before held.
struct ShortFileCase {
    const char* name;
    int32_t bytesPerLine;
    int32_t lines;
    int32_t clientWidth;
    int32_t clientHeight;
    int64_t length;  // of the file
    // Not zero by default, so that a region starts at byte 2 and a mix-up of file and buffer
    // positions shows.
    int32_t x = 16;  // the region's first dot
};
void PrintTo(const ShortFileCase& c, std::ostream* out) {
    *out << c.name;
}

class ShortFileTest : public LoadRegionTest, public ::testing::WithParamInterface<ShortFileCase> {};

TEST_P(ShortFileTest, BytesPastTheEndReadAsZero) {
    const ShortFileCase& c = GetParam();
    RipFileBuilder builder(3, c.bytesPerLine, c.lines);
    builder.FillRandom(11, 0.6);
    Open(builder, c.length);
    const int32_t x = c.x;
    doc.LoadRegion(x, 0, ClientRect{0, 0, c.clientWidth, c.clientHeight}, 1.0f);
    const int32_t width = doc.m_loadedWidthBytes;
    ASSERT_EQ(doc.m_loadedHeight, std::min(c.clientHeight, c.lines));
    for (int32_t ch = 0; ch < 3; ++ch) {
        const uint8_t* bytes = doc.m_channelData[ch]->Bytes();
        for (int32_t row = 0; row < doc.m_loadedHeight; ++row) {
            for (int32_t k = 0; k < width; ++k) {
                // Negative left of dot 0: x = -40 gives bytes -5, -4 and so on up to the record's
                // first byte. Division truncates toward zero, so a negative x here should be a
                // multiple of 8.
                const int32_t byte = x / 8 + k;
                const int64_t offset = 48 + (int64_t{row} * 3 + ch) * c.bytesPerLine + byte;
                // The test for a negative byte comes first, because such a byte has an offset
                // below the length and would otherwise be looked up in the builder.
                const uint8_t expected =
                    byte >= 0 && offset < c.length ? builder.GetByte(ch, row, byte) : 0;
                ASSERT_EQ(bytes[int64_t{row} * width + k], expected)
                    << "row " << row << " channel " << ch << " byte " << k;
            }
        }
    }
    // A file that ends early is no error: the missing bytes are blank and nothing is reported.
    EXPECT_TRUE(ui.messagesAfterPaint.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShortFileTest,
    ::testing::Values(
        // A file of 1000 lines that ends after line 9.
        ShortFileCase{"EndsAfterLine9", 10, 1000, 64, 50, 48 + 10 * 3 * 10},
        ShortFileCase{"CutInsideARecord", 10, 20, 64, 20, 48 + 7 * 3 * 10 + 10 + 4},
        ShortFileCase{"CutInsideARecordReadAlone", 5000, 6, 64, 6, 48 + 4 * 3 * 5000 + 5},
        ShortFileCase{"CutInALaterRunOfLines", 4000, 400, 40, 400, 48 + 370 * 3 * 4000 + 6},
        // Left of dot 0 every record is read alone, into the bytes after the leading zeros.
        ShortFileCase{"CutInsideARecordLeftOfDotZero", 10, 20, 64, 20, 48 + 7 * 3 * 10 + 10 + 1,
                      -40}),
    test::ByName());

// Records far longer than the window's part are read one span each, exactly the needed bytes.
TEST_F(LoadRegionTest, LongRecordsAreReadOnlyWhereTheRegionLies) {
    RipFileBuilder builder(2, 8000, 5);
    Open(builder);
    doc.LoadRegion(800, 1, ClientRect{0, 0, 64, 3}, 1.0f);
    const std::vector<Read> reads = files.Reads();
    // Three lines of two channels, one read for each record.
    ASSERT_EQ(reads.size(), 6u);
    for (size_t i = 0; i < reads.size(); ++i) {
        const int64_t line = 1 + static_cast<int64_t>(i) / 2;
        const int64_t channel = static_cast<int64_t>(i) % 2;
        EXPECT_EQ(reads[i].offset, 48 + (line * 2 + channel) * 8000 + 100);
        EXPECT_EQ(reads[i].count, 8);
    }
}

// A draw whose file cannot be opened must leave the buffers and their sizes alone and paint from
// them. The message goes to the list for after the paint, not to the immediate one.
TEST_F(LoadRegionTest, DeletedFileReportsAfterThePaintAndKeepsThePicture) {
    for (const float zoom : {1.0f, 0.5f}) {
        RipFileBuilder builder(4, 20, 30);
        builder.FillRandom(5);
        const std::string path = Open(builder);
        const ViewState view{0, 0, zoom};
        const PixelCanvas before = ComposeChecked(view, 120, 40);
        // Only the address is kept, to show later that the failed load did not replace the buffer.
        const ChannelBuffer* buffer = doc.m_channelData[2].get();
        const int32_t width = doc.m_loadedWidthBytes;
        const int32_t height = doc.m_loadedHeight;
        std::filesystem::remove(path);

        PixelCanvas after(120, 40);
        ComposeChannelView(doc, view, after);
        EXPECT_EQ(ui.messagesAfterPaint, std::vector<std::string>{kMsgOpenRipFailed});
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_EQ(doc.m_channelData[2].get(), buffer);
        EXPECT_EQ(doc.m_loadedWidthBytes, width);
        EXPECT_EQ(doc.m_loadedHeight, height);
        EXPECT_TRUE(test::SamePicture(after, before, "file gone"));
        // The next zoom expects exactly one message again.
        ui.messagesAfterPaint.clear();
    }
}

TEST_F(LoadRegionTest, EveryDrawReadsTheFileAgain) {
    RipFileBuilder builder(1, 4, 4);
    const std::string path = Open(builder);
    ComposeChecked(ViewState{}, 40, 10);
    builder.SetDot(0, 2, 5);
    builder.WriteTo(path);
    const PixelCanvas canvas = ComposeChecked(ViewState{}, 40, 10);
    EXPECT_EQ(canvas.GetPixel(5, 2), kChannelColors[0]);
}

}  // namespace
}  // namespace velmora
