/*
 * Checks on a real temporary folder that a file is replaced completely or not at all. A
 * ReplacingFile is begun for a path, filled through File() and put in place by Commit, or by
 * CommitAll for a group; destroyed without a commit, it leaves the old file standing.
 * FaultyFileSystem sits between it and the real file system to make one step fail, and to choose
 * between temporaries with and without a name. Further tests cover links, folders made for the
 * output, and a process ended by a signal.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <memory>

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

// The lengths differ, 3 bytes against 4, so leftovers of the old content would show. The writes
// below pass the 4 as a number and must follow any change to kNew.
const std::vector<uint8_t> kOld = {'o', 'l', 'd'};
const std::vector<uint8_t> kNew = {'n', 'e', 'w', '!'};

TEST(CreateExclusiveTest, GivesExactlyThePermissionsAskedWhateverTheUmask) {
    TempDir dir;
    // A plain open under this mask would give 0600 instead of 0644. The mask belongs to the whole
    // process, so it is restored before the first assertion that can leave the test.
    const mode_t saved = ::umask(0077);
    PosixFileSystem fileSystem;
    auto file = fileSystem.CreateExclusive(dir.File("f"), 0644);
    ::umask(saved);
    ASSERT_NE(file, nullptr);
    // Starts at offset 2 in an empty file; the two bytes before it become a gap that counts in the
    // 4 bytes read back.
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
    // A create that followed this link would make the file "nowhere", which the last check looks
    // for.
    ASSERT_EQ(::symlink(dir.File("nowhere").c_str(), dir.File("dangling").c_str()), 0);
    PosixFileSystem fileSystem;
    EXPECT_EQ(fileSystem.CreateExclusive(dir.File("target"), 0644), nullptr);
    EXPECT_EQ(fileSystem.CreateExclusive(dir.File("link"), 0644), nullptr);
    EXPECT_EQ(fileSystem.CreateExclusive(dir.File("dangling"), 0644), nullptr);
    EXPECT_EQ(ReadWholeFile(dir.File("target")), kOld);
    EXPECT_FALSE(fileSystem.Stat(dir.File("nowhere")));
}

// Fails one chosen step of the replacement; `unnamed` says whether its file system can make
// files without a name, so that both ways of writing are taken.
class FaultyFileSystem final : public PosixFileSystem {
  public:
    enum class Fault { kNone, kSync, kRename, kSecondRename };
    explicit FaultyFileSystem(Fault fault, bool unnamed = true)
        : m_fault(fault), m_unnamed(unnamed) {}

    std::unique_ptr<WritableFile> CreateExclusive(const std::string& path,
                                                  uint32_t permissions) override {
        return Wrap(PosixFileSystem::CreateExclusive(path, permissions));
    }
    std::unique_ptr<WritableFile> CreateUnnamed(const std::string& folder,
                                                uint32_t permissions) override {
        // Null is the answer of a file system that can't make unnamed files, and Begin then has to
        // work with a named one.
        return m_unnamed ? Wrap(PosixFileSystem::CreateUnnamed(folder, permissions)) : nullptr;
    }
    bool Rename(const std::string& from, const std::string& to) override {
        // Only the renames that put a new file in place count; undoing one always works.
        const bool putsNewFile = from.ends_with(".tmp");
        // The counter moves only for kSecondRename and only for a ".tmp" source, since the
        // conditions are tested in this order. Just the second such rename fails; a third would go
        // through.
        if (putsNewFile &&
            (m_fault == Fault::kRename || (m_fault == Fault::kSecondRename && ++m_renames == 2)))
            return false;
        return PosixFileSystem::Rename(from, to);
    }

  private:
    // Passes everything on to the real file except SyncData, so data is written as usual and only
    // the report of its reaching the disk is a failure.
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
        bool LinkAt(const std::string& path) override { return m_file->LinkAt(path); }
        bool Close() override { return m_file->Close(); }

      private:
        std::unique_ptr<WritableFile> m_file;
    };

    // A null file stays null, because a wrapper around it would look like a successful create.
    std::unique_ptr<WritableFile> Wrap(std::unique_ptr<WritableFile> file) {
        if (!file || m_fault != Fault::kSync)
            return file;
        return std::make_unique<FailingSync>(std::move(file));
    }

    Fault m_fault;
    bool m_unnamed;
    // Counts over the life of the object, so each case needs a file system of its own.
    int m_renames = 0;
};

struct ReplaceCase {
    const char* name;
    FaultyFileSystem::Fault fault;
    bool unnamed;
    bool commit;
    // Both the result expected from Commit and whether the new content is found afterwards.
    bool replaced;
};

class ReplacingFileTest : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplacingFileTest, ReplacesOnlyWhenCompleteAndLeavesNothingElse) {
    const ReplaceCase& c = GetParam();
    TempDir dir;
    const std::string out = dir.File("out.rip");
    WriteWholeFile(out, kOld);
    FaultyFileSystem fileSystem(c.fault, c.unnamed);
    {
        // Lives in an inner scope so that its destructor, which clears up after a failed or absent
        // commit, has run before the folder is examined.
        auto replacing = ReplacingFile::Begin(fileSystem, out, 0640);
        ASSERT_NE(replacing, nullptr);
        ASSERT_TRUE(replacing->File().WriteAt(0, kNew.data(), 4));
        // Until the commit the old file stands, and an unnamed file is nowhere to be seen:
        // what a kill at this moment leaves.
        EXPECT_EQ(ReadWholeFile(out), kOld);
        // A named temporary may be visible at this point, so the listing is checked for unnamed
        // ones only.
        if (c.unnamed) {
            EXPECT_EQ(dir.Entries(), std::vector<std::string>{"out.rip"});
        }
        if (c.commit) {
            EXPECT_EQ(replacing->Commit(), c.replaced);
        }
    }
    EXPECT_EQ(ReadWholeFile(out), c.replaced ? kNew : kOld);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"out.rip"});
    // The mode asked for belongs to the new file; the old one keeps whatever it was created with.
    if (c.replaced) {
        EXPECT_EQ(fileSystem.Stat(out)->permissions, 0640u);
    }
}

using Fault = FaultyFileSystem::Fault;
// The first four rows write without a name, the last four with one. RenameFails expects a refusal
// in the unnamed way too, so that way also ends in a rename from a ".tmp" name.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplacingFileTest,
    ::testing::Values(ReplaceCase{"Committed", Fault::kNone, true, true, true},
                      ReplaceCase{"Abandoned", Fault::kNone, true, false, false},
                      ReplaceCase{"SyncFails", Fault::kSync, true, true, false},
                      ReplaceCase{"RenameFails", Fault::kRename, true, true, false},
                      ReplaceCase{"NamedCommitted", Fault::kNone, false, true, true},
                      ReplaceCase{"NamedAbandoned", Fault::kNone, false, false, false},
                      ReplaceCase{"NamedSyncFails", Fault::kSync, false, true, false},
                      ReplaceCase{"NamedRenameFails", Fault::kRename, false, true, false}),
    test::ByName());

TEST(ReplacingFileBeginTest, RefusesAFolderItCannotWriteIn) {
    PosixFileSystem fileSystem;
    EXPECT_EQ(ReplacingFile::Begin(fileSystem, "/nonexistent-folder/out.rip", 0644), nullptr);
    EXPECT_EQ(ReplacingFile::Begin(fileSystem, "", 0644), nullptr);
}

// A link is kept and the file it leads to replaced, through a chain of links, relative ones
// resolved from the link's own folder; a dangling one gets its file made.
TEST(ReplacingFileLinkTest, ReplacesTheFileALinkLeadsToAndKeepsTheLink) {
    TempDir dir;
    std::filesystem::create_directory(dir.File("real"));
    WriteWholeFile(dir.File("real/out.rip"), kOld);
    ASSERT_EQ(::symlink("real/out.rip", dir.File("first").c_str()), 0);
    // The chain runs from second, by an absolute path, to first, and from there by a relative path
    // to real/out.rip. Resolving that last step from the working directory would miss the file.
    ASSERT_EQ(::symlink(dir.File("first").c_str(), dir.File("second").c_str()), 0);
    ASSERT_EQ(::symlink("real/new.rip", dir.File("dangling").c_str()), 0);
    PosixFileSystem fileSystem;
    for (const char* link : {"second", "dangling"}) {
        SCOPED_TRACE(link);
        auto replacing = ReplacingFile::Begin(fileSystem, dir.File(link), 0644);
        ASSERT_NE(replacing, nullptr);
        ASSERT_TRUE(replacing->File().WriteAt(0, kNew.data(), 4));
        ASSERT_TRUE(replacing->Commit());
    }
    // A rename onto the link's own path would have put a regular file where the link was.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("first")));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("second")));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("dangling")));
    EXPECT_EQ(ReadWholeFile(dir.File("real/out.rip")), kNew);
    EXPECT_EQ(ReadWholeFile(dir.File("real/new.rip")), kNew);

    // Two links that lead to each other have no file at the end; Begin must give up and return
    // null instead of following them forever.
    ASSERT_EQ(::symlink("loop-b", dir.File("loop-a").c_str()), 0);
    ASSERT_EQ(::symlink("loop-a", dir.File("loop-b").c_str()), 0);
    EXPECT_EQ(ReplacingFile::Begin(fileSystem, dir.File("loop-a"), 0644), nullptr);
}

// Three files, the second existing before; a failed rename of the second leaves all three
// paths as they were, whichever way the files were written.
TEST(ReplacingFileGroupTest, PutsEveryFileInPlaceOrNone) {
    for (const bool unnamed : {true, false}) {
        for (const Fault fault : {Fault::kNone, Fault::kSecondRename, Fault::kSync}) {
            SCOPED_TRACE(std::to_string(unnamed) + " " + std::to_string(static_cast<int>(fault)));
            TempDir dir;
            WriteWholeFile(dir.File("a"), kOld);
            WriteWholeFile(dir.File("b"), kOld);
            FaultyFileSystem fileSystem(fault, unnamed);
            // Run as a lambda so that all three ReplacingFiles are destroyed, and their
            // temporaries with them, before the folder is listed.
            const bool done = [&] {
                std::vector<std::unique_ptr<ReplacingFile>> files;
                // Borrowed pointers; the vector above owns the objects and outlives the commit.
                std::vector<ReplacingFile*> group;
                for (const char* name : {"a", "b", "c"}) {
                    files.push_back(ReplacingFile::Begin(fileSystem, dir.File(name), 0644));
                    EXPECT_TRUE(files.back()->File().WriteAt(0, kNew.data(), 4));
                    group.push_back(files.back().get());
                }
                // With kSecondRename one file has already been renamed into place when the failure
                // comes, so CommitAll has to undo that rename as well as stop.
                return ReplacingFile::CommitAll(group);
            }();
            EXPECT_EQ(done, fault == Fault::kNone);
            if (done) {
                EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"a", "b", "c"}));
                for (const char* name : {"a", "b", "c"})
                    EXPECT_EQ(ReadWholeFile(dir.File(name)), kNew) << name;
            } else {
                // "c" did not exist before, so undoing means that it is absent, not that it has
                // old content.
                EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"a", "b"}));
                EXPECT_EQ(ReadWholeFile(dir.File("a")), kOld);
                EXPECT_EQ(ReadWholeFile(dir.File("b")), kOld);
            }
        }
    }
}

TEST(MadeFolderTest, GoesAgainUnlessKeptAndNeverTakesAFolderThatWasThere) {
    TempDir dir;
    PosixFileSystem fileSystem;
    { EXPECT_NE(MadeFolder::Make(fileSystem, dir.File("new")), nullptr); }
    // The object returned by Make was dropped without Keep, and its folder went with it.
    EXPECT_FALSE(std::filesystem::exists(dir.File("new")));
    {
        auto made = MadeFolder::Make(fileSystem, dir.File("kept"));
        ASSERT_NE(made, nullptr);
        made->Keep();
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("kept")));
    // The folder exists now, so Make returns null; the last check shows that this refusal didn't
    // remove it.
    EXPECT_EQ(MadeFolder::Make(fileSystem, dir.File("kept")), nullptr);
    // Only the last folder of a path is made, so a missing parent is a failure.
    EXPECT_EQ(MadeFolder::Make(fileSystem, dir.File("no/parent")), nullptr);
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("kept")));
}

// A child process writes a named temporary into a folder it made, then gets the signal in
// the middle of the write: it dies of that signal, leaving the folder as it was before.
TEST(ReplacingFileSignalTest, AnEndingSignalRemovesTheNamedTemporariesAndTheMadeFolder) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        TempDir dir;
        WriteWholeFile(dir.File("out.rip"), kOld);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Unnamed files are switched off because they vanish with the process anyway; named
            // ones stay behind unless something removes them.
            FaultyFileSystem fileSystem(Fault::kNone, false);
            auto replacing = ReplacingFile::Begin(fileSystem, dir.File("out.rip"), 0644);
            auto made = MadeFolder::Make(fileSystem, dir.File("made"));
            auto inside = ReplacingFile::Begin(fileSystem, dir.File("made/K.tif"), 0644);
            // Three entries are expected at the top: out.rip, its temporary and the folder made.
            // The temporary for K.tif lies inside that folder, which therefore can't be removed
            // before it. Exit code 3 means that this setup failed, 4 that the process survived its
            // signal; _exit skips the destructors and exit work that belong to the parent's test
            // run.
            if (!replacing || !made || !inside || !replacing->File().WriteAt(0, "x", 1) ||
                !inside->File().WriteAt(0, "x", 1) || dir.Entries().size() != 3)
                ::_exit(3);
            ::kill(::getpid(), signal);
            ::_exit(4);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Cleaning up and then exiting normally would fail here: the parent must see a death by
        // the signal itself. The message shows the child's own code, 3 or 4.
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), signal);
        // No destructor runs in a process killed this way, so the handling of the signal must have
        // removed both temporaries and the folder.
        EXPECT_EQ(dir.Entries(), std::vector<std::string>{"out.rip"});
        EXPECT_EQ(ReadWholeFile(dir.File("out.rip")), kOld);
    }
}

}  // namespace
}  // namespace velmora
