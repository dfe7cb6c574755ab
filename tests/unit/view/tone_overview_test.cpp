// The overview of counts: its frames against the formula, the key of a file's version, its cache
// form, the cache folder and the folders it trusts.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "base/parallel.h"
#include "case_name.h"
#include "counting_file_system.h"
#include "fake_user_interaction.h"
#include "literal_tone.h"
#include "overview_form.h"
#include "picture_assertion.h"
#include "rip/velmora_doc.h"
#include "rip_file_builder.h"
#include "view/overview_cache.h"
#include "view/tone_compose.h"
#include "view/tone_overview.h"

namespace velmora {
namespace {

using test::CountingFileSystem;
using test::FakeUserInteraction;
using test::ReferenceDocSettings;
using test::ReferenceTone;
using test::RipFileBuilder;
using test::SamePicture;
using test::TempDir;

struct OverviewFixture {
    TempDir dir;
    std::string path = dir.File("page.rip");
    CountingFileSystem files;
    FakeUserInteraction ui;
    CVELMORADoc doc{ui, files};

    // 5 channels of 3000 x 2100 dots, the last record cut short.
    void Write(int32_t width = 0, int64_t length = -1, uint32_t seed = 3) {
        RipFileBuilder builder(5, 375, 2100);
        if (width != 0)
            builder.Header().Width = width;
        builder.FillRandom(seed, 0.35);
        builder.WriteTo(path, length);
    }
    OverviewKey Key() { return *OverviewKey::Of(*files.OpenRead(path)); }
    std::unique_ptr<ToneOverview> Build() {
        auto file = files.OpenRead(path);
        JobControl control;
        return ToneOverview::Build(*file, doc.m_header, Key(), control);
    }
    // Whether a tone frame at 1/32 drawn from `overview` is the formula's for the file as it
    // is now.
    testing::AssertionResult FrameIsTheFormulas(const ToneOverview& overview, const char* what) {
        PixelCanvas canvas(60, 40);
        const ViewState view{0, 0, 1.0f / 32};
        ComposeToneView(doc, view, canvas, &overview);
        return SamePicture(canvas, ReferenceTone(path, {}, view, 60, 40), what, 1);
    }
};

struct FrameCase {
    const char* name;
    int32_t width;
    int64_t length;
    ViewState view;
    std::vector<std::pair<int32_t, int32_t>> offsets;
    std::vector<int32_t> hidden;
};

const FrameCase kFrames[] = {
    {"OneOverThirtyTwo", 0, -1, {0, 0, 1.0f / 32}, {}, {}},
    {"OneOverSixtyFourOffGrid", 0, -1, {1000, 777, 1.0f / 64}, {}, {}},
    {"OffsetsAndHidden", 0, -1, {40, 90, 1.0f / 32}, {{-3, 2}, {5, -7}, {0, 0}, {-1, -1}}, {2}},
    {"DotsPerLineNotWholeBlocks", 2999 - 40, -1, {0, 0, 1.0f / 32}, {}, {}},
    {"ShortFile", 0, 48 + 5 * 375 * 1300 + 99, {0, 0, 1.0f / 64}, {{2, 2}}, {}},
};

class OverviewFrameTest : public testing::TestWithParam<FrameCase> {};

TEST_P(OverviewFrameTest, FramesFromTheOverviewAreTheFormulasWithoutAFileRead) {
    const FrameCase& c = GetParam();
    OverviewFixture f;
    f.Write(c.width, c.length);
    ASSERT_TRUE(f.doc.OpenRipFile(f.path));
    ReferenceDocSettings settings;
    for (size_t slot = 0; slot < c.offsets.size(); ++slot) {
        settings.viewOffsetX[slot] = f.doc.m_viewOffsetX[slot] = c.offsets[slot].first;
        settings.viewOffsetY[slot] = f.doc.m_viewOffsetY[slot] = c.offsets[slot].second;
    }
    for (int32_t slot : c.hidden)
        settings.channelVisible[slot] = f.doc.m_channelVisible[slot] = 0;
    std::unique_ptr<ToneOverview> overview;
    for (int32_t workers : {1, 2, WorkerCount()}) {
        ScopedWorkerLimit limit(workers);
        auto built = f.Build();
        ASSERT_NE(built, nullptr);
        if (overview) {
            EXPECT_EQ(built->Serialize(), overview->Serialize()) << workers << " workers";
        }
        overview = std::move(built);
    }
    EXPECT_EQ(overview->BaseBlockSize(), 32);
    EXPECT_LE(overview->MemoryBytes(), 5 * 375 * 2100 / 32);

    PixelCanvas fromOverview(70, 50);
    f.files.reads = 0;
    ComposeToneView(f.doc, c.view, fromOverview, overview.get());
    EXPECT_EQ(f.files.reads, 0);
    EXPECT_TRUE(
        SamePicture(fromOverview, ReferenceTone(f.path, settings, c.view, 70, 50), "overview", 1));
    PixelCanvas fromFile(70, 50);
    ComposeToneView(f.doc, c.view, fromFile);
    EXPECT_TRUE(SamePicture(fromOverview, fromFile, "overview against file"));
}

INSTANTIATE_TEST_SUITE_P(Frames, OverviewFrameTest, testing::ValuesIn(kFrames), test::ByName());

TEST(OverviewFrames, FinerZoomsReadTheFileAndAChangedFileIsNotTakenFromTheOverview) {
    OverviewFixture f;
    f.Write();
    ASSERT_TRUE(f.doc.OpenRipFile(f.path));
    const auto overview = f.Build();
    ASSERT_NE(overview, nullptr);
    PixelCanvas canvas(40, 30);
    f.files.reads = 0;
    ComposeToneView(f.doc, {0, 0, 1.0f / 16}, canvas, overview.get());
    EXPECT_GT(f.files.reads, 0) << "1/16 is finer than the overview's blocks";

    // Same size, new contents and time: the overview no longer describes the file.
    f.Write(0, -1, 99);
    const ViewState view{0, 0, 1.0f / 32};
    f.files.reads = 0;
    ComposeToneView(f.doc, view, canvas, overview.get());
    EXPECT_GT(f.files.reads, 0);
    EXPECT_TRUE(SamePicture(canvas, ReferenceTone(f.path, {}, view, 40, 30), "changed", 1));
}

TEST(OverviewFrames, TheWholePageAtTheCanvasSize) {
    OverviewFixture f;
    f.Write();
    ASSERT_TRUE(f.doc.OpenRipFile(f.path));
    f.doc.m_viewOffsetX[1] = 9;  // the page ignores screen offsets
    const auto overview = f.Build();
    PixelCanvas page(100, 80);
    f.files.reads = 0;
    EXPECT_EQ(ComposeTonePage(f.doc, page, overview.get()), 32);
    EXPECT_EQ(f.files.reads, 0);
    EXPECT_TRUE(
        SamePicture(page, ReferenceTone(f.path, {}, {0, 0, 1.0f / 32}, 100, 80), "page", 1));
    PixelCanvas small(30, 30);
    EXPECT_EQ(ComposeTonePage(f.doc, small, overview.get()), 128);
}

TEST(OverviewBuild, CancelledBuildGivesNothingAndTinyImagesGetNoOverview) {
    OverviewFixture f;
    f.Write();
    ASSERT_TRUE(f.doc.OpenRipFile(f.path));
    auto file = f.files.OpenRead(f.path);
    JobControl control;
    control.Cancel();
    EXPECT_EQ(ToneOverview::Build(*file, f.doc.m_header, f.Key(), control), nullptr);

    RipHeader line;
    line.Width = 320;
    line.Height = 1;
    line.Colors = 4;
    line.BytesPerLine = 40;
    EXPECT_EQ(ToneOverview::BaseBlockSizeFor(line), 0);
}

TEST(OverviewBuild, BaseBlockStaysWithinAThirtySecondAndHalfAGibibyte) {
    struct Size {
        int32_t bytesPerLine, height, colors;
        int64_t base;
    };
    for (const Size& size : {Size{10000, 40000, 12, 32}, Size{20000, 400000, 12, 64},
                             Size{60000, 400000, 12, 128}, Size{125000, 2000000, 12, 0}}) {
        RipHeader header;
        header.BytesPerLine = size.bytesPerLine;
        header.Width = size.bytesPerLine * 8;
        header.Height = size.height;
        header.Colors = size.colors;
        const int64_t base = ToneOverview::BaseBlockSizeFor(header);
        EXPECT_EQ(base, size.base) << size.bytesPerLine;
        if (base == 0)
            continue;
        const int64_t records = int64_t{size.colors} * size.bytesPerLine * size.height;
        EXPECT_LE(ToneOverview::MemoryFor(header, base),
                  std::min(records / 32, int64_t{512} << 20));
        EXPECT_GT(ToneOverview::MemoryFor(header, base / 2 < 32 ? 16 : base / 2),
                  std::min(records / 32, int64_t{512} << 20));
    }
    // A header that claims more record bytes than 64 bits hold gets no overview, and no
    // arithmetic wraps on the way (the sanitizers' build would stop on it).
    RipHeader huge;
    huge.BytesPerLine = INT32_MAX;
    huge.Width = INT32_MAX;
    huge.Height = INT32_MAX;
    huge.Colors = 12;
    EXPECT_EQ(ToneOverview::BaseBlockSizeFor(huge), 0);
}

TEST(OverviewCacheForm, RoundTripsAndRefusesWhatDoesNotVerifyOrBelong) {
    OverviewFixture f;
    f.Write();
    ASSERT_TRUE(f.doc.OpenRipFile(f.path));
    const auto overview = f.Build();
    const std::vector<uint8_t> bytes = overview->Serialize();
    const RipHeader& header = f.doc.m_header;
    const OverviewKey key = f.Key();
    const auto parsed = ToneOverview::Parse(bytes.data(), bytes.size(), header, key);
    ASSERT_NE(parsed, nullptr);
    EXPECT_EQ(parsed->Serialize(), bytes);
    std::vector<uint8_t> sealed = bytes;
    test::SealOverviewForm(sealed, header);
    EXPECT_EQ(sealed, bytes) << "the checksums are the form's definition";

    // Another version of the file, by any one field of its key.
    for (auto field : {&OverviewKey::modifiedNs, &OverviewKey::changedNs, &OverviewKey::size}) {
        OverviewKey otherKey = key;
        otherKey.*field += 1;
        EXPECT_EQ(ToneOverview::Parse(bytes.data(), bytes.size(), header, otherKey), nullptr);
    }
    OverviewKey otherContent = key;
    otherContent.content ^= 1;
    EXPECT_EQ(ToneOverview::Parse(bytes.data(), bytes.size(), header, otherContent), nullptr);
    RipHeader otherHeader = header;
    otherHeader.Height -= 1;
    EXPECT_EQ(ToneOverview::Parse(bytes.data(), bytes.size(), otherHeader, key), nullptr);
    for (size_t at : {size_t{0}, size_t{20}, bytes.size() / 2, bytes.size() - 1}) {
        std::vector<uint8_t> flipped = bytes;
        flipped[at] ^= 0x10;
        EXPECT_EQ(ToneOverview::Parse(flipped.data(), flipped.size(), header, key), nullptr) << at;
    }
    EXPECT_EQ(ToneOverview::Parse(bytes.data(), bytes.size() - 2, header, key), nullptr);
    EXPECT_EQ(ToneOverview::Parse(bytes.data(), 0, header, key), nullptr);
}

// A count above its block's dots, with checksums that fit: refused all the same.
TEST(OverviewCacheForm, RefusesACountLargerThanItsBlock) {
    OverviewFixture f;
    f.Write();
    ASSERT_TRUE(f.doc.OpenRipFile(f.path));
    std::vector<uint8_t> bytes = f.Build()->Serialize();
    // The first count of the base level follows the fields, the table of three levels and
    // the fields' checksum.
    const size_t first = 8 + 4 + 6 * 8 + 4 * 4 + 4 + 3 * 16 + 8;
    bytes[first] = 0xFF;
    bytes[first + 1] = 0xFF;
    test::SealOverviewForm(bytes, f.doc.m_header);
    EXPECT_EQ(ToneOverview::Parse(bytes.data(), bytes.size(), f.doc.m_header, f.Key()), nullptr);
}

// An export at 1/64 reads the one level it draws from: damage elsewhere does not stop it, and
// what it holds serves 1/64 and below only.
TEST(OverviewCacheFolder, LoadsTheOneLevelADrawTakes) {
    OverviewFixture f;
    f.Write();
    ASSERT_TRUE(f.doc.OpenRipFile(f.path));
    const auto whole = f.Build();
    const std::string folder = f.dir.File("cache");
    ASSERT_TRUE(StoreCachedOverview(folder, *whole));
    const std::string entry = folder + "/" + ListFolder(folder).at(0).name;
    std::vector<uint8_t> bytes = whole->Serialize();
    const size_t levels = 8 + 4 + 6 * 8 + 4 * 4 + 4 + 3 * 16 + 8;
    const size_t base = 5 * 94 * 66 * 2;  // 32 x 32 blocks of 3000 x 2100 dots
    bytes[levels + base / 2] ^= 1;
    test::WriteWholeFile(entry, bytes);
    EXPECT_EQ(LoadCachedOverview(folder, f.doc.m_header, f.Key()), nullptr);
    const auto level = LoadCachedOverview(folder, f.doc.m_header, f.Key(), 64);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->BaseBlockSize(), 64);
    EXPECT_LT(level->MemoryBytes(), whole->MemoryBytes() / 3);
    EXPECT_EQ(LoadCachedOverview(folder, f.doc.m_header, f.Key(), 16), nullptr);
    for (const ViewState& view : {ViewState{0, 0, 1.0f / 64}, ViewState{700, 900, 1.0f / 64}}) {
        PixelCanvas fromLevel(50, 40);
        f.files.reads = 0;
        ComposeToneView(f.doc, view, fromLevel, level.get());
        EXPECT_EQ(f.files.reads, 0);
        PixelCanvas fromWhole(50, 40);
        ComposeToneView(f.doc, view, fromWhole, whole.get());
        EXPECT_TRUE(SamePicture(fromLevel, fromWhole, "level against whole"));
    }
    PixelCanvas page(30, 30);
    EXPECT_EQ(ComposeTonePage(f.doc, page, level.get()), 128);
    EXPECT_EQ(f.files.reads, 0);
    EXPECT_TRUE(
        SamePicture(page, ReferenceTone(f.path, {}, {0, 0, 1.0f / 128}, 30, 30), "page", 1));

    // Damage in the level itself is caught.
    bytes = whole->Serialize();
    bytes[levels + base + 10] ^= 4;
    test::WriteWholeFile(entry, bytes);
    EXPECT_EQ(LoadCachedOverview(folder, f.doc.m_header, f.Key(), 64), nullptr);
}

// A file written to while its overview is counted: the counts may mix its two states, so the
// build gives nothing, and one of the file as it is afterwards is the formula's.
TEST(OverviewBuild, AFileThatChangesDuringThePassGetsNoOverview) {
    OverviewFixture f;
    f.Write();
    ASSERT_TRUE(f.doc.OpenRipFile(f.path));
    const OverviewKey before = f.Key();
    // Rewritten with other dots and a later time by whichever worker reads first.
    class ChangingFile : public ReadableFile {
      public:
        ChangingFile(std::unique_ptr<ReadableFile> file, OverviewFixture& fixture)
            : m_file(std::move(file)), m_fixture(fixture) {}
        int64_t ReadAt(int64_t offset, void* buffer, int64_t count) override {
            std::call_once(m_changed, [&] {
                m_fixture.Write(0, -1, 77);
                const timespec later[2] = {{0, UTIME_OMIT}, {2000000000, 0}};
                ::utimensat(AT_FDCWD, m_fixture.path.c_str(), later, 0);
            });
            return m_file->ReadAt(offset, buffer, count);
        }
        int64_t Length() override { return m_file->Length(); }
        std::optional<FileStatus> Status() override { return m_file->Status(); }

      private:
        std::unique_ptr<ReadableFile> m_file;
        OverviewFixture& m_fixture;
        std::once_flag m_changed;
    };
    ChangingFile file(f.files.OpenRead(f.path), f);
    JobControl control;
    EXPECT_EQ(ToneOverview::Build(file, f.doc.m_header, before, control), nullptr);
    const OverviewKey after = f.Key();
    ASSERT_FALSE(after == before);
    const auto overview = ToneOverview::Build(file, f.doc.m_header, after, control);
    ASSERT_NE(overview, nullptr);
    EXPECT_TRUE(f.FrameIsTheFormulas(*overview, "after"));
}

TEST(OverviewCacheFolder, StoresLoadsAndDropsTheOldest) {
    OverviewFixture f;
    f.Write();
    ASSERT_TRUE(f.doc.OpenRipFile(f.path));
    const auto overview = f.Build();
    const std::string folder = f.dir.File("cache/velmora");
    EXPECT_EQ(LoadCachedOverview(folder, f.doc.m_header, f.Key()), nullptr);
    ASSERT_TRUE(StoreCachedOverview(folder, *overview));
    const auto loaded = LoadCachedOverview(folder, f.doc.m_header, f.Key());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Serialize(), overview->Serialize());

    // A damaged entry is ignored.
    const size_t entrySize = overview->Serialize().size();
    {
        auto listed = ListFolder(folder);
        ASSERT_EQ(listed.size(), 1u);
        std::vector<uint8_t> damaged = overview->Serialize();
        damaged[100] ^= 1;
        test::WriteWholeFile(folder + "/" + listed[0].name, damaged);
        EXPECT_EQ(LoadCachedOverview(folder, f.doc.m_header, f.Key()), nullptr);
    }
    // Room for two entries: a third drops the oldest. Each is of a file of its own, the
    // shape of the first.
    ::usleep(20000);
    f.path = f.dir.File("second.rip");
    f.Write(0, -1, 4);
    const OverviewKey second = f.Key();
    ASSERT_TRUE(StoreCachedOverview(folder, *f.Build(), static_cast<int64_t>(2 * entrySize)));
    ::usleep(20000);
    f.path = f.dir.File("third.rip");
    f.Write(0, -1, 5);
    const OverviewKey third = f.Key();
    ASSERT_TRUE(StoreCachedOverview(folder, *f.Build(), static_cast<int64_t>(2 * entrySize)));
    // The first (damaged) entry was the oldest.
    EXPECT_EQ(ListFolder(folder).size(), 2u);
    EXPECT_NE(LoadCachedOverview(folder, f.doc.m_header, third), nullptr);
    EXPECT_NE(LoadCachedOverview(folder, f.doc.m_header, second), nullptr);
    ::usleep(20000);
    f.path = f.dir.File("fourth.rip");
    f.Write(0, -1, 6);
    ASSERT_TRUE(StoreCachedOverview(folder, *f.Build(), static_cast<int64_t>(2 * entrySize)));
    EXPECT_EQ(LoadCachedOverview(folder, f.doc.m_header, second), nullptr)
        << "the fourth store drops the second, now the oldest";
    EXPECT_NE(LoadCachedOverview(folder, f.doc.m_header, third), nullptr);
    EXPECT_FALSE(StoreCachedOverview(folder, *f.Build(), 100)) << "larger than the cache";
}

// Writes `bytes` at `offset` of the file where it lies (its inode stays), then puts its
// modification time back, as `cp -p` or `rsync --inplace -t` leave a rewritten file.
void RewriteKeepingTimes(const std::string& path, int64_t offset,
                         const std::vector<uint8_t>& bytes) {
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    ::usleep(20000);  // the change time moves on past the clock's tick
    const int fd = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), offset), static_cast<ssize_t>(bytes.size()));
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::futimens(fd, times), 0);
    ::close(fd);
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    ASSERT_EQ(after.st_size, before.st_size);
    ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    ASSERT_EQ(after.st_ino, before.st_ino);
}

// Tells every notice, in order.
struct HeardNotices {
    std::vector<std::pair<CacheNotice, std::string>> heard;
    CacheNotices notices{[this](CacheNotice cause, const std::string& folder) {
        heard.emplace_back(cause, folder);
    }};
};

void SetModifiedSecondsAgo(const std::string& path, int seconds) {
    const timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// A rewrite that keeps size and modification time is another version: the stale entry is not
// served, whether the change falls in the part the key hashes or beside it.
TEST(OverviewCacheKey, ARewriteThatPutsTheTimeBackIsNotServedTheOldOverview) {
    struct Case {
        const char* name;
        int64_t offset;  // in the file of 48 + 5 x 375 x 2100 bytes
    };
    const int64_t size = 48 + 5 * 375 * 2100;
    const int64_t step = (size - 4096) / 15;
    const Case cases[] = {
        {"InAHashedPiece", step * 3 + 100},
        {"BetweenHashedPieces", step * 7 + step / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OverviewFixture f;
        f.Write();
        ASSERT_TRUE(f.doc.OpenRipFile(f.path));
        const std::string folder = f.dir.File("cache");
        ASSERT_TRUE(StoreCachedOverview(folder, *f.Build()));
        const OverviewKey before = f.Key();
        RewriteKeepingTimes(f.path, c.offset, std::vector<uint8_t>(64, 0xA5));
        const OverviewKey after = f.Key();
        EXPECT_EQ(after.modifiedNs, before.modifiedNs);
        EXPECT_EQ(LoadCachedOverview(folder, f.doc.m_header, after), nullptr);
        // The overview of the file as it is now is stored and served in its place.
        ASSERT_TRUE(StoreCachedOverview(folder, *f.Build()));
        const auto loaded = LoadCachedOverview(folder, f.doc.m_header, after);
        ASSERT_NE(loaded, nullptr);
        EXPECT_TRUE(f.FrameIsTheFormulas(*loaded, "now"));
    }
}

// On a file system whose times do not move, a change of the header or of the records the key
// hashes still tells the versions apart.
TEST(OverviewCacheKey, TheContentHashTellsVersionsWithTheSameTimesApart) {
    // The files report the status they had when frozen.
    class FrozenStatusFileSystem : public PosixFileSystem {
      public:
        std::optional<FileStatus> frozen;
        std::unique_ptr<ReadableFile> OpenRead(const std::string& path) override {
            auto file = PosixFileSystem::OpenRead(path);
            return file ? std::make_unique<Frozen>(std::move(file), frozen) : nullptr;
        }

      private:
        class Frozen : public ReadableFile {
          public:
            Frozen(std::unique_ptr<ReadableFile> file, std::optional<FileStatus> status)
                : m_file(std::move(file)), m_status(status) {}
            int64_t ReadAt(int64_t offset, void* buffer, int64_t count) override {
                return m_file->ReadAt(offset, buffer, count);
            }
            int64_t Length() override { return m_file->Length(); }
            std::optional<FileStatus> Status() override { return m_status; }

          private:
            std::unique_ptr<ReadableFile> m_file;
            std::optional<FileStatus> m_status;
        };
    };
    const int64_t size = 48 + 5 * 375 * 2100;
    for (const int64_t offset : {int64_t{40}, size - 10, (size - 4096) / 15 * 9}) {
        SCOPED_TRACE(offset);
        OverviewFixture f;
        f.Write();
        FrozenStatusFileSystem files;
        files.frozen = files.Stat(f.path);
        const auto key = [&] { return *OverviewKey::Of(*files.OpenRead(f.path)); };
        ASSERT_TRUE(f.doc.OpenRipFile(f.path));
        const std::string folder = f.dir.File("cache");
        auto file = files.OpenRead(f.path);
        JobControl control;
        ASSERT_TRUE(StoreCachedOverview(
            folder, *ToneOverview::Build(*file, f.doc.m_header, key(), control)));
        ASSERT_NE(LoadCachedOverview(folder, f.doc.m_header, key()), nullptr);
        RewriteKeepingTimes(f.path, offset, {0x5A, 0x5A});
        EXPECT_TRUE(key().Names(*files.frozen));
        EXPECT_EQ(LoadCachedOverview(folder, f.doc.m_header, key()), nullptr);
    }
}

// A store drops the entries of older versions of the same file, and the temporary files that
// runs stopped while writing left a minute ago or more; a fresh one, another run's store in
// progress, stays and takes room under the cap.
TEST(OverviewCacheFolder, DropsOlderVersionsAndStaleTemporaries) {
    OverviewFixture f;
    f.Write();
    ASSERT_TRUE(f.doc.OpenRipFile(f.path));
    const std::string folder = f.dir.File("cache");
    const auto first = f.Build();
    const int64_t entrySize = static_cast<int64_t>(first->Serialize().size());
    ASSERT_TRUE(StoreCachedOverview(folder, *first));
    // Another file's entry, older than all else.
    const std::string otherPath = f.path;
    f.path = f.dir.File("other.rip");
    f.Write(0, -1, 8);
    const OverviewKey other = f.Key();
    ASSERT_TRUE(StoreCachedOverview(folder, *f.Build()));
    for (const FolderEntry& entry : ListFolder(folder))
        SetModifiedSecondsAgo(folder + "/" + entry.name, 300);
    f.path = otherPath;

    const std::string stale = folder + "/.overview-0000000000000801-1.bin.4242.0.tmp";
    const std::string fresh = folder + "/.overview-0000000000000801-2.bin.4242.1.tmp";
    const std::string foreign = folder + "/notes.txt";
    test::WriteWholeFile(stale, std::vector<uint8_t>(5000, 1));
    SetModifiedSecondsAgo(stale, 61);
    test::WriteWholeFile(fresh, std::vector<uint8_t>(static_cast<size_t>(entrySize), 2));
    SetModifiedSecondsAgo(fresh, 30);
    test::WriteWholeFile(foreign, {1, 2, 3});

    // The file rewritten in place: the same inode, another version.
    RewriteKeepingTimes(f.path, 1000, std::vector<uint8_t>(500, 0xFF));
    const OverviewKey now = f.Key();
    ASSERT_TRUE(StoreCachedOverview(folder, *f.Build(), 4 * entrySize));
    std::vector<std::string> names;
    for (const FolderEntry& entry : ListFolder(folder))
        names.push_back(entry.name);
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names.size(), 4u) << testing::PrintToString(names);
    EXPECT_EQ(names[0], fresh.substr(folder.size() + 1));
    EXPECT_EQ(names[1], "notes.txt");
    EXPECT_NE(LoadCachedOverview(folder, f.doc.m_header, now), nullptr);
    EXPECT_NE(LoadCachedOverview(folder, f.doc.m_header, other), nullptr);

    // The fresh temporary file counts: with room for two, the other file's older entry goes.
    f.Write(0, -1, 9);
    ASSERT_TRUE(StoreCachedOverview(folder, *f.Build(), 2 * entrySize));
    EXPECT_EQ(LoadCachedOverview(folder, f.doc.m_header, other), nullptr);
    EXPECT_NE(LoadCachedOverview(folder, f.doc.m_header, f.Key()), nullptr);
    EXPECT_TRUE(std::filesystem::exists(fresh));
}

// A folder that is a link, another user's, or writable by a group or others is neither read
// nor written, and says so once; one in which nothing can be written says that once.
TEST(OverviewCacheFolder, UsesOnlyAPrivateFolderAndTellsWhyNotOnce) {
    struct Case {
        const char* name;
        // Makes the folder at `folder` from the private one at `kept`; false to skip.
        std::function<bool(const std::string& kept, const std::string& folder)> make;
        CacheNotice notice;
    };
    const Case cases[] = {
        {"WritableByOthers",
         [](const std::string& kept, const std::string& folder) {
             return ::rename(kept.c_str(), folder.c_str()) == 0 &&
                    ::chmod(folder.c_str(), 0707) == 0;
         },
         CacheNotice::Untrusted},
        {"WritableByTheGroup",
         [](const std::string& kept, const std::string& folder) {
             return ::rename(kept.c_str(), folder.c_str()) == 0 &&
                    ::chmod(folder.c_str(), 0770) == 0;
         },
         CacheNotice::Untrusted},
        {"ALinkToAPrivateFolder",
         [](const std::string& kept, const std::string& folder) {
             return ::symlink(kept.c_str(), folder.c_str()) == 0;
         },
         CacheNotice::Untrusted},
        {"AnotherUsers",
         [](const std::string& kept, const std::string& folder) {
             return ::geteuid() == 0 && ::rename(kept.c_str(), folder.c_str()) == 0 &&
                    ::chown(folder.c_str(), 65534, 65534) == 0;
         },
         CacheNotice::Untrusted},
        {"AFileInItsPlace",
         [](const std::string&, const std::string& folder) {
             test::WriteWholeFile(folder, {1});
             return true;
         },
         CacheNotice::NotKept},
        {"AFileInThePlaceOfItsParent",
         [](const std::string&, const std::string& folder) {
             test::WriteWholeFile(folder, {1});
             return true;
         },
         CacheNotice::NotKept},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OverviewFixture f;
        f.Write();
        ASSERT_TRUE(f.doc.OpenRipFile(f.path));
        const auto overview = f.Build();
        const std::string kept = f.dir.File("kept");
        ASSERT_TRUE(StoreCachedOverview(kept, *overview));
        const size_t entries = ListFolder(kept).size();
        const std::string made = f.dir.File("cache");
        if (!c.make(kept, made)) {
            std::printf("[  SKIPPED ] %s: cannot be arranged here\n", c.name);
            continue;
        }
        const bool parent = std::string(c.name) == "AFileInThePlaceOfItsParent";
        const std::string folder = parent ? made + "/velmora" : made;
        HeardNotices heard;
        for (int twice = 0; twice < 2; ++twice) {
            EXPECT_EQ(LoadCachedOverview(folder, f.doc.m_header, f.Key(), 0, &heard.notices),
                      nullptr);
            EXPECT_FALSE(
                StoreCachedOverview(folder, *overview, kOverviewCacheBytes, &heard.notices));
        }
        ASSERT_EQ(heard.heard.size(), 1u);
        EXPECT_EQ(heard.heard[0].first, c.notice);
        EXPECT_EQ(heard.heard[0].second, folder);
        if (std::filesystem::is_directory(made) && !std::filesystem::is_symlink(made)) {
            EXPECT_EQ(ListFolder(made).size(), entries) << "nothing written there";
        }
        if (std::filesystem::exists(kept)) {
            EXPECT_EQ(ListFolder(kept).size(), entries) << "nothing written through the link";
        }
    }
}

// The folder and its missing parents are made for the user alone, whatever the umask; a
// folder that is there keeps its mode.
TEST(OverviewCacheFolder, MakesItsFoldersForTheUserAlone) {
    OverviewFixture f;
    f.Write();
    ASSERT_TRUE(f.doc.OpenRipFile(f.path));
    const std::string top = f.dir.File("home");
    ASSERT_EQ(::mkdir(top.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(top.c_str(), 0755), 0);
    const mode_t umask = ::umask(0);
    const bool stored = StoreCachedOverview(top + "/.cache/velmora", *f.Build());
    ::umask(umask);
    ASSERT_TRUE(stored);
    for (const auto& [path, mode] : std::vector<std::pair<std::string, mode_t>>{
             {top, 0755}, {top + "/.cache", 0700}, {top + "/.cache/velmora", 0700}}) {
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode) << path;
    }
}

TEST(OverviewCacheFolder, FollowsXdgCacheHome) {
    const char* before = std::getenv("XDG_CACHE_HOME");
    const std::string kept = before ? before : "";
    ::setenv("XDG_CACHE_HOME", "/somewhere/cache", 1);
    EXPECT_EQ(OverviewCacheFolder(), "/somewhere/cache/velmora");
    ::setenv("XDG_CACHE_HOME", "relative", 1);
    ::setenv("HOME", std::getenv("HOME") ? std::getenv("HOME") : "/home/x", 1);
    EXPECT_EQ(OverviewCacheFolder(), std::string(std::getenv("HOME")) + "/.cache/velmora");
    if (before) {
        ::setenv("XDG_CACHE_HOME", kept.c_str(), 1);
    } else {
        ::unsetenv("XDG_CACHE_HOME");
    }
}

}  // namespace
}  // namespace velmora
