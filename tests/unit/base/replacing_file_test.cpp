#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "base/file_layer.h"
#include "case_name.h"
#include "rip_file_builder.h"

namespace velmora {
namespace {

using test::ReadWholeFile;
using test::TempDir;
using test::WriteWholeFile;

const std::vector<uint8_t> kOld = {'o', 'l', 'd'};
const std::vector<uint8_t> kNew = {'n', 'e', 'w', '!'};

TEST(CreateExclusiveTest, GivesExactlyThePermissionsAskedWhateverTheUmask) {
    TempDir dir;
    const mode_t saved = ::umask(0077);
    PosixFileSystem fileSystem;
    auto file = fileSystem.CreateExclusive(dir.File("f"), 0644);
    ::umask(saved);
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(file->WriteAt(2, "xy", 2));
    char back[4] = {};
    EXPECT_EQ(file->ReadAt(0, back, 4), 4);
    EXPECT_EQ(std::string(back + 2, 2), "xy");
    EXPECT_TRUE(file->Close());
    EXPECT_EQ(fileSystem.Stat(dir.File("f"))->permissions, 0644u);
}

TEST(CreateExclusiveTest, NeverOpensAFileOrFollowsALinkThatIsThere) {
    TempDir dir;
    WriteWholeFile(dir.File("target"), kOld);
    ASSERT_EQ(::symlink(dir.File("target").c_str(), dir.File("link").c_str()), 0);
    ASSERT_EQ(::symlink(dir.File("nowhere").c_str(), dir.File("dangling").c_str()), 0);
    PosixFileSystem fileSystem;
    EXPECT_EQ(fileSystem.CreateExclusive(dir.File("target"), 0644), nullptr);
    EXPECT_EQ(fileSystem.CreateExclusive(dir.File("link"), 0644), nullptr);
    EXPECT_EQ(fileSystem.CreateExclusive(dir.File("dangling"), 0644), nullptr);
    EXPECT_EQ(ReadWholeFile(dir.File("target")), kOld);
    EXPECT_FALSE(fileSystem.Stat(dir.File("nowhere")));
}

// Fails one chosen step of the replacement.
class FaultyFileSystem final : public PosixFileSystem {
  public:
    enum class Fault { kNone, kSync, kRename };
    explicit FaultyFileSystem(Fault fault) : m_fault(fault) {}

    std::unique_ptr<WritableFile> CreateExclusive(const std::string& path,
                                                  uint32_t permissions) override {
        auto file = PosixFileSystem::CreateExclusive(path, permissions);
        if (!file || m_fault != Fault::kSync)
            return file;
        return std::make_unique<FailingSync>(std::move(file));
    }
    bool Rename(const std::string& from, const std::string& to) override {
        return m_fault != Fault::kRename && PosixFileSystem::Rename(from, to);
    }

  private:
    class FailingSync final : public WritableFile {
      public:
        explicit FailingSync(std::unique_ptr<WritableFile> file) : m_file(std::move(file)) {}
        bool WriteAt(int64_t offset, const void* buffer, int64_t count) override {
            return m_file->WriteAt(offset, buffer, count);
        }
        int64_t ReadAt(int64_t offset, void* buffer, int64_t count) override {
            return m_file->ReadAt(offset, buffer, count);
        }
        bool SyncData() override { return false; }
        bool Close() override { return m_file->Close(); }

      private:
        std::unique_ptr<WritableFile> m_file;
    };

    Fault m_fault;
};

struct ReplaceCase {
    const char* name;
    FaultyFileSystem::Fault fault;
    bool commit;
    bool replaced;
};

class ReplacingFileTest : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplacingFileTest, ReplacesOnlyWhenCompleteAndLeavesNothingElse) {
    const ReplaceCase& c = GetParam();
    TempDir dir;
    const std::string out = dir.File("out.rip");
    WriteWholeFile(out, kOld);
    FaultyFileSystem fileSystem(c.fault);
    {
        auto replacing = ReplacingFile::Begin(fileSystem, out, 0640);
        ASSERT_NE(replacing, nullptr);
        ASSERT_TRUE(replacing->File().WriteAt(0, kNew.data(), 4));
        // Until the commit the old file stands.
        EXPECT_EQ(ReadWholeFile(out), kOld);
        if (c.commit) {
            EXPECT_EQ(replacing->Commit(), c.replaced);
        }
    }
    EXPECT_EQ(ReadWholeFile(out), c.replaced ? kNew : kOld);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"out.rip"});
    if (c.replaced) {
        EXPECT_EQ(fileSystem.Stat(out)->permissions, 0640u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplacingFileTest,
    ::testing::Values(ReplaceCase{"Committed", FaultyFileSystem::Fault::kNone, true, true},
                      ReplaceCase{"Abandoned", FaultyFileSystem::Fault::kNone, false, false},
                      ReplaceCase{"SyncFails", FaultyFileSystem::Fault::kSync, true, false},
                      ReplaceCase{"RenameFails", FaultyFileSystem::Fault::kRename, true, false}),
    test::ByName());

TEST(ReplacingFileBeginTest, RefusesAFolderItCannotWriteIn) {
    PosixFileSystem fileSystem;
    EXPECT_EQ(ReplacingFile::Begin(fileSystem, "/nonexistent-folder/out.rip", 0644), nullptr);
    EXPECT_EQ(ReplacingFile::Begin(fileSystem, "", 0644), nullptr);
}

}  // namespace
}  // namespace velmora
