#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "case_name.h"
#include "rip_file_builder.h"
#include "separation_files.h"

extern char** environ;

namespace velmora {
namespace {

using test::TempDir;

// Every entry under `folder`, hidden ones too, with its size: what a leftover would change.
std::vector<std::string> Contents(const std::string& folder) {
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().lexically_relative(folder).string();
        entries.push_back(entry.is_regular_file() ? name + " " + std::to_string(entry.file_size())
                                                  : name + "/");
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

// The child's open files that have no name, in `folder`: what the write in flight holds.
int UnnamedFilesIn(pid_t pid, const std::string& folder) {
    int count = 0;
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    for (const auto& entry : std::filesystem::directory_iterator(fds)) {
        std::error_code error;
        const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
        if (!error && target.starts_with(folder + "/#") && target.ends_with("(deleted)"))
            ++count;
    }
    return count;
}

struct Interrupted {
    bool stopped = false;  // the program stopped with its output complete but not in place
    int unnamedFiles = 0;  // the files it was writing then
    int endedBy = 0;       // the signal that ended it, 0 when it exited
};

// Runs the program in `folder` and stops it where its output is complete but not yet in
// place, counts the unnamed files it holds in `outputFolder`, sends `signal` and lets it go
// on.
Interrupted RunAndInterrupt(const std::vector<std::string>& arguments, const std::string& folder,
                            const std::string& outputFolder, int signal) {
    std::vector<std::string> environment = {"VELMORA_TEST_STOP_BEFORE_COMMIT=1"};
    for (char** entry = environ; *entry; ++entry)
        environment.emplace_back(*entry);
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<std::string> words = {VELMORA_EXECUTABLE};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    Interrupted outcome;
    if (spawned != 0)
        return outcome;
    int status = 0;
    if (::waitpid(pid, &status, WUNTRACED) == pid && WIFSTOPPED(status)) {
        outcome.stopped = true;
        outcome.unnamedFiles = UnnamedFilesIn(pid, outputFolder);
        ::kill(pid, signal);
        ::kill(pid, SIGCONT);
        ::waitpid(pid, &status, 0);
    }
    outcome.endedBy = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return outcome;
}

struct WriteCase {
    const char* name;
    std::vector<std::string> arguments;
    int files;  // the files the mode writes at once
};

struct SignalCase {
    WriteCase write;
    int signal;
};

void PrintTo(const SignalCase& c, std::ostream* os) {
    *os << c.write.name << " " << sigabbrev_np(c.signal);
}

std::string CaseName(const ::testing::TestParamInfo<SignalCase>& info) {
    return std::string(info.param.write.name) + "_" + sigabbrev_np(info.param.signal);
}

class InterruptedWriteTest : public ::testing::TestWithParam<SignalCase> {};

// Each writing mode, interrupted with its output complete but not yet in place, dies of the
// signal and leaves the folder exactly as it was: the old outputs whole, nothing hidden.
TEST_P(InterruptedWriteTest, LeavesTheFolderAsItWas) {
    const SignalCase& c = GetParam();
    TempDir dir;
    test::RipFileBuilder rip(4, 8, 16);
    rip.FillRandom(3);
    rip.WriteTo(dir.File("in.rip"));
    test::WritePbm(dir.File("k.pbm"), test::RandomSeparation(64, 16, 1, 1));
    test::WritePbm(dir.File("c.pbm"), test::RandomSeparation(64, 16, 2, 1));
    std::filesystem::create_directory(dir.File("sep"));
    for (const char* old : {"out.png", "thumb.png", "out.rip", "sep/K.tif", "sep/Y.tif"})
        test::WriteWholeFile(dir.File(old), {'o', 'l', 'd'});
    const std::vector<std::string> before = Contents(dir.Path());

    const std::string outputFolder =
        c.write.arguments.front() == "--export-separations" ? dir.File("sep") : dir.Path();
    const Interrupted outcome =
        RunAndInterrupt(c.write.arguments, dir.Path(), outputFolder, c.signal);
    ASSERT_TRUE(outcome.stopped);
    // Caught with every output written, and none of them named yet.
    EXPECT_EQ(outcome.unnamedFiles, c.write.files);
    EXPECT_EQ(outcome.endedBy, c.signal);
    EXPECT_EQ(Contents(dir.Path()), before);
}

const WriteCase kWrites[] = {
    {"Export", {"--export", "out.png", "--size", "300x200", "in.rip"}, 1},
    {"Thumbnail", {"--thumbnail", "64", "in.rip", "thumb.png"}, 1},
    {"Pack", {"--pack", "out.rip", "k.pbm", "c.pbm"}, 1},
    {"ExportSeparations", {"--export-separations", "sep", "in.rip"}, 4},
};

std::vector<SignalCase> SignalCases() {
    std::vector<SignalCase> cases;
    for (const WriteCase& write : kWrites) {
        for (const int signal : {SIGINT, SIGTERM, SIGKILL})
            cases.push_back({write, signal});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Modes, InterruptedWriteTest, ::testing::ValuesIn(SignalCases()), CaseName);

// The folder the export made for its separations goes again with them.
TEST(InterruptedWriteTest, TheFolderTheExportMadeGoesAgain) {
    for (const int signal : {SIGINT, SIGTERM}) {
        TempDir dir;
        test::RipFileBuilder(2, 8, 4).WriteTo(dir.File("in.rip"));
        const Interrupted outcome = RunAndInterrupt({"--export-separations", "new", "in.rip"},
                                                    dir.Path(), dir.File("new"), signal);
        ASSERT_TRUE(outcome.stopped);
        EXPECT_EQ(outcome.endedBy, signal);
        EXPECT_EQ(dir.Entries(), std::vector<std::string>{"in.rip"});
    }
}

}  // namespace
}  // namespace velmora
