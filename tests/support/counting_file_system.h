#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "base/file_layer.h"

namespace velmora::test {

// The real file system, counting the files it opens for reading, their reads and the bytes
// asked for (from any worker): a draw that should come from the overview reads nothing.
class CountingFileSystem : public PosixFileSystem {
  public:
    std::atomic<int64_t> opens{0};
    std::atomic<int64_t> reads{0};
    std::atomic<int64_t> bytes{0};

    std::unique_ptr<ReadableFile> OpenRead(const std::string& path) override {
        ++opens;
        auto file = PosixFileSystem::OpenRead(path);
        return file ? std::make_unique<Counted>(std::move(file), *this) : nullptr;
    }

  private:
    class Counted : public ReadableFile {
      public:
        Counted(std::unique_ptr<ReadableFile> file, CountingFileSystem& counts)
            : m_file(std::move(file)), m_counts(counts) {}
        int64_t ReadAt(int64_t offset, void* buffer, int64_t count) override {
            ++m_counts.reads;
            m_counts.bytes += count;
            return m_file->ReadAt(offset, buffer, count);
        }
        int64_t Length() override { return m_file->Length(); }
        std::optional<FileStatus> Status() override { return m_file->Status(); }

      private:
        std::unique_ptr<ReadableFile> m_file;
        CountingFileSystem& m_counts;
    };
};

}  // namespace velmora::test
