#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace velmora {

// The one place where the program touches files. Offsets and lengths are 64-bit so files
// beyond 2 GiB and 4 GiB work; every call reports failure instead of throwing. Tests derive
// from PosixFileSystem to inject a fault at any single step.

class ReadableFile {
  public:
    virtual ~ReadableFile() = default;
    // Reads up to `count` bytes at `offset`, retrying short reads until `count` bytes have
    // arrived or the file ends. Returns the bytes delivered (0 at or past the end, and for a
    // negative offset or count), or -1 on a read error.
    virtual int64_t ReadAt(int64_t offset, void* buffer, int64_t count) = 0;
    // The file's length in bytes, or -1 when it cannot be told (a pipe, a device).
    virtual int64_t Length() = 0;
    virtual int NativeHandle() const = 0;
};

class WritableFile {
  public:
    virtual ~WritableFile() = default;
    // Writes all `count` bytes at the current end; false on any error or short write.
    virtual bool Write(const void* buffer, int64_t count) = 0;
    // Writes all `count` bytes at `offset`; false on any error or short write.
    virtual bool WriteAt(int64_t offset, const void* buffer, int64_t count) = 0;
    // Forces the written data to the storage device.
    virtual bool Flush() = 0;
    // Closes the file; false when the close reports an error. Further calls are no-ops.
    virtual bool Close() = 0;
    virtual int NativeHandle() const = 0;
};

struct FileStatus {
    bool isRegular = false;
    bool isDirectory = false;
    uint32_t permissions = 0;  // the st_mode permission bits
    int64_t size = 0;
    // Together they name the file itself, whatever path leads to it.
    uint64_t device = 0;
    uint64_t inode = 0;
};

class FileSystem {
  public:
    virtual ~FileSystem() = default;
    // Null when the path cannot be opened for reading, or names a directory.
    virtual std::unique_ptr<ReadableFile> OpenRead(const std::string& path) = 0;
    // Creates a new file that must not exist yet (never follows or replaces a planted file
    // or link) with exactly `permissions`, whatever the umask. Null on failure, with nothing
    // left behind.
    virtual std::unique_ptr<WritableFile> CreateExclusive(const std::string& path,
                                                          uint32_t permissions) = 0;
    // Atomically replaces `to` with `from` (both on the same filesystem).
    virtual bool Rename(const std::string& from, const std::string& to) = 0;
    virtual bool Remove(const std::string& path) = 0;
    // Follows symbolic links.
    virtual std::optional<FileStatus> Stat(const std::string& path) = 0;
    // Whether this process may write the file at `path` (its permissions, the mount).
    virtual bool CanWrite(const std::string& path) = 0;
    // The absolute path with every symbolic link resolved; empty on failure.
    virtual std::string ResolvePath(const std::string& path) = 0;
    // Copies `count` bytes from `from` at `offset` to the end of `to`, sharing storage
    // (a copy-on-write clone) or copying inside the kernel where the filesystem can, and
    // through `buffer` otherwise. False on any error or when the source ends early.
    virtual bool CopyRange(ReadableFile& from, int64_t offset, int64_t count, WritableFile& to,
                           void* buffer, int64_t bufferSize) = 0;
};

class PosixFileSystem : public FileSystem {
  public:
    std::unique_ptr<ReadableFile> OpenRead(const std::string& path) override;
    std::unique_ptr<WritableFile> CreateExclusive(const std::string& path,
                                                  uint32_t permissions) override;
    bool Rename(const std::string& from, const std::string& to) override;
    bool Remove(const std::string& path) override;
    std::optional<FileStatus> Stat(const std::string& path) override;
    bool CanWrite(const std::string& path) override;
    std::string ResolvePath(const std::string& path) override;
    bool CopyRange(ReadableFile& from, int64_t offset, int64_t count, WritableFile& to,
                   void* buffer, int64_t bufferSize) override;
};

// `path` made absolute against the current folder with "." and ".." folded away, byte for
// byte otherwise; no link is resolved and the file need not exist. Empty stays empty.
std::string AbsolutePath(const std::string& path);

// The file system the product uses; tests may swap it for a fault-injecting one.
FileSystem& DefaultFileSystem();
void SetDefaultFileSystem(FileSystem* fileSystem);  // null restores the real one

}  // namespace velmora
