#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/file_layer.h"
#include "rip_file_builder.h"

namespace velmora {
namespace {

using test::ReadWholeFile;
using test::TempDir;

// Cannot make unnamed files, so every write takes a named temporary and a cleanup entry.
class NamedOnly final : public PosixFileSystem {
  public:
    std::unique_ptr<WritableFile> CreateUnnamed(const std::string&, uint32_t) override {
        return nullptr;
    }
};

// Writers on several threads at once (the overview cache's builders beside a mode's own
// write): each file, alone or in a group, ends up whole under its name and nothing else is
// left, as many times as the cleanup's entries are taken and given back.
TEST(ReplacingFileThreadsTest, WritersOnSeveralThreadsLeaveExactlyTheirFiles) {
    TempDir dir;
    PosixFileSystem unnamed;
    NamedOnly named;
    constexpr int kThreads = 8;
    constexpr int kRounds = 40;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            FileSystem& fileSystem = t % 2 == 0 ? static_cast<FileSystem&>(unnamed) : named;
            for (int round = 0; round < kRounds; ++round) {
                std::vector<std::unique_ptr<ReplacingFile>> files;
                std::vector<ReplacingFile*> group;
                for (int f = 0; f < 1 + round % 3; ++f) {
                    const std::string name = std::to_string(t) + "-" + std::to_string(f);
                    files.push_back(ReplacingFile::Begin(fileSystem, dir.File(name), 0644));
                    ASSERT_NE(files.back(), nullptr);
                    const std::string text = name + "@" + std::to_string(round);
                    ASSERT_TRUE(files.back()->File().WriteAt(0, text.data(),
                                                             static_cast<int64_t>(text.size())));
                    group.push_back(files.back().get());
                }
                // Every fourth round is abandoned: its files must vanish all the same.
                if (round % 4 != 3) {
                    ASSERT_TRUE(ReplacingFile::CommitAll(group));
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    std::vector<std::string> expected;
    for (int t = 0; t < kThreads; ++t) {
        for (int f = 0; f < 3; ++f)
            expected.push_back(std::to_string(t) + "-" + std::to_string(f));
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(dir.Entries(), expected);
    // The last committed round that wrote file 0 of thread 0: 38 (39 is abandoned).
    const std::vector<uint8_t> last = ReadWholeFile(dir.File("0-0"));
    EXPECT_EQ(std::string(last.begin(), last.end()), "0-0@38");
}

}  // namespace
}  // namespace velmora
