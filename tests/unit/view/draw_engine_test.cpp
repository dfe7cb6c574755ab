// Frames drawn away from the caller's thread, and loads that meet a file changing under them.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <ostream>

#include "base/parallel.h"
#include "case_name.h"
#include "fake_user_interaction.h"
#include "literal_reference.h"
#include "picture_assertion.h"
#include "rip/velmora_doc.h"
#include "rip_file_builder.h"
#include "view/compose.h"
#include "view/draw_engine.h"

namespace velmora {
namespace {

using test::FakeUserInteraction;
using test::ReferenceCompose;
using test::ReferenceDocSettings;
using test::RipFileBuilder;
using test::SamePicture;
using test::TempDir;

constexpr int32_t kClientWidth = 120;
constexpr int32_t kClientHeight = 90;

void WriteFixture(const std::string& path, uint32_t seed, int32_t lines = 2000) {
    RipFileBuilder builder(4, 96, lines);
    builder.FillRandom(seed, 0.4);
    builder.WriteTo(path);
}

// Waits for the engine's ready calls on the test's thread.
class ReadyFlag {
  public:
    std::function<void()> Callback() {
        return [this] {
            const std::lock_guard lock(m_mutex);
            ++m_calls;
            m_changed.notify_all();
        };
    }
    bool WaitForCall() {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(20), [this] { return m_calls > 0; });
    }

  private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_calls = 0;
};

TEST(DrawEngineTest, ANewerRequestSupersedesTheOlderOnesAndOnlyTheLastFinishes) {
    TempDir dir;
    const std::string path = dir.File("chart.rip");
    WriteFixture(path, 3);
    FakeUserInteraction ui;
    CVELMORADoc doc(ui);
    ASSERT_TRUE(doc.OpenRipFile(path));
    // Each compose holds a token while it runs, so that a job the engine kept would show.
    const auto token = std::make_shared<int>(0);
    std::atomic<int> composes{0};
    const ComposeFunction compose = [token, &composes](CVELMORADoc& frameDoc, const ViewState& view,
                                                       PixelCanvas& canvas) {
        ++composes;
        ComposeChannelView(frameDoc, view, canvas);
    };
    ReadyFlag ready;
    uint64_t last = 0;
    ViewState view;
    {
        DrawEngine engine(ready.Callback());
        for (int i = 0; i < 40; ++i) {
            view = ViewState{(i % 7) * 8, i * 13, i % 2 == 0 ? 1.0f / 16 : 0.5f};
            last = engine.Request(doc, view, kClientWidth, kClientHeight, compose);
            // The document may change at once: the request took a copy.
            doc.m_channelVisible[1] = i % 3 == 0 ? 0 : 1;
        }
        doc.m_channelVisible[1] = 1;
        ASSERT_TRUE(ready.WaitForCall());
        std::unique_ptr<DrawnFrame> frame = engine.TakeFinished();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->id, last);
        EXPECT_EQ(frame->view.m_originY, view.m_originY);
        EXPECT_EQ(engine.TakeFinished(), nullptr) << "a frame is taken once";
        EXPECT_FALSE(engine.Busy());
        // The last request saw channel 1 as the round before it left it: visible.
        const ReferenceDocSettings settings;
        EXPECT_TRUE(SamePicture(frame->picture,
                                ReferenceCompose(path, settings, view, kClientWidth, kClientHeight),
                                "last"));
        // The window's document takes the frame's region; its own buffers were never touched.
        doc.TakeRegionFrom(frame->document->Doc());
        EXPECT_EQ(doc.m_loadedHeight, doc.m_regionHeight);
        EXPECT_NE(doc.m_channelData[0], nullptr);
        EXPECT_LT(composes.load(), 40) << "superseded requests still drew";
    }
    EXPECT_EQ(token.use_count(), 2) << "the engine kept a job after it stopped";
}

TEST(DrawEngineTest, StoppingDuringADrawCancelsItAndReportsNothing) {
    TempDir dir;
    const std::string path = dir.File("chart.rip");
    WriteFixture(path, 5, 60000);
    FakeUserInteraction ui;
    CVELMORADoc doc(ui);
    ASSERT_TRUE(doc.OpenRipFile(path));
    std::atomic<int> ready{0};
    for (int round = 0; round < 5; ++round) {
        DrawEngine engine([&] { ++ready; });
        engine.Request(doc, ViewState{0, 0, 1.0f / 64}, kClientWidth, kClientHeight,
                       ComposeChannelView);
        EXPECT_TRUE(engine.Busy());
    }
    EXPECT_EQ(ready.load(), 0);
}

// A file system whose files change once while a load reads them: right after the first read
// that reaches past byte `from` has delivered (on whichever worker made it), `change` runs, so
// that the load holds bytes of the file before the change and reads the rest after it.
class ChangingFileSystem : public PosixFileSystem {
  public:
    ChangingFileSystem(int64_t from, std::function<void()> change)
        : m_from(from), m_change(std::move(change)) {}

    std::unique_ptr<ReadableFile> OpenRead(const std::string& path) override {
        auto file = PosixFileSystem::OpenRead(path);
        if (!file)
            return nullptr;
        return std::make_unique<File>(std::move(file), *this);
    }

  private:
    class File : public ReadableFile {
      public:
        File(std::unique_ptr<ReadableFile> file, ChangingFileSystem& owner)
            : m_file(std::move(file)), m_owner(owner) {}
        int64_t ReadAt(int64_t offset, void* buffer, int64_t count) override {
            const int64_t got = m_file->ReadAt(offset, buffer, count);
            if (offset + count > m_owner.m_from)
                std::call_once(m_owner.m_once, m_owner.m_change);
            return got;
        }
        int64_t Length() override { return m_file->Length(); }

      private:
        std::unique_ptr<ReadableFile> m_file;
        ChangingFileSystem& m_owner;
    };

    int64_t m_from;
    std::function<void()> m_change;
    std::once_flag m_once;
};

enum class Change { kTruncated, kReplaced, kDeleted };

struct ChangeCase {
    const char* name;
    Change change;
    float zoom;
    int32_t workers;  // 0: all
};

void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.name;
}

class ChangeDuringLoadTest : public ::testing::TestWithParam<ChangeCase> {};

// The picture is that of the file as it is once the load ends, or, where the open file keeps
// the content it had (replaced or deleted under its name), that content: never a mix.
TEST_P(ChangeDuringLoadTest, GivesThePictureOfOneStateOfTheFile) {
    const ChangeCase& c = GetParam();
    std::optional<ScopedWorkerLimit> limit;
    if (c.workers > 0)
        limit.emplace(c.workers);
    TempDir dir;
    const std::string path = dir.File("chart.rip");
    const std::string before = dir.File("before.rip");
    const std::string truncated = dir.File("truncated.rip");
    const std::string replacement = dir.File("replacement.rip");
    constexpr int64_t kTruncatedLength = 48 + 4 * 96 * 700;
    WriteFixture(path, 11);
    WriteFixture(before, 11);
    WriteFixture(truncated, 11);
    std::filesystem::resize_file(truncated, kTruncatedLength);
    WriteFixture(replacement, 12);
    ChangingFileSystem fileSystem(kTruncatedLength, [&] {
        switch (c.change) {
            case Change::kTruncated:
                std::filesystem::resize_file(path, kTruncatedLength);
                return;
            case Change::kReplaced: {
                const std::string next = dir.File("next.rip");
                std::filesystem::copy_file(replacement, next);
                std::filesystem::rename(next, path);
                return;
            }
            case Change::kDeleted:
                std::filesystem::remove(path);
                return;
        }
    });
    FakeUserInteraction ui;
    CVELMORADoc doc(ui, fileSystem);
    ASSERT_TRUE(doc.OpenRipFile(path));
    // The window spans the line where the truncation cuts the file.
    const ViewState view{0, std::max(0, 700 - static_cast<int32_t>(kClientHeight / 2 / c.zoom)),
                         c.zoom};
    PixelCanvas picture(kClientWidth, kClientHeight);
    ComposeChannelView(doc, view, picture);
    const std::string expected = c.change == Change::kTruncated ? truncated : before;
    EXPECT_TRUE(SamePicture(
        picture, ReferenceCompose(expected, {}, view, kClientWidth, kClientHeight), c.name));
    EXPECT_TRUE(ui.messagesAfterPaint.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ChangeDuringLoadTest,
    ::testing::Values(ChangeCase{"TruncatedAtZoom1AllWorkers", Change::kTruncated, 1.0f, 0},
                      ChangeCase{"TruncatedAtZoom1Over4TwoWorkers", Change::kTruncated, 0.25f, 2},
                      ChangeCase{"TruncatedAtZoom1Over16OneWorker", Change::kTruncated, 1.0f / 16,
                                 1},
                      ChangeCase{"ReplacedAtZoom1AllWorkers", Change::kReplaced, 1.0f, 0},
                      ChangeCase{"ReplacedAtZoom1Over8TwoWorkers", Change::kReplaced, 0.125f, 2},
                      ChangeCase{"DeletedAtZoom1AllWorkers", Change::kDeleted, 1.0f, 0},
                      ChangeCase{"DeletedAtZoom1Over2OneWorker", Change::kDeleted, 0.5f, 1}),
    test::ByName());

}  // namespace
}  // namespace velmora
