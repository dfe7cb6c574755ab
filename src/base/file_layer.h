#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace velmora {

// The one place where the program touches files. Offsets and lengths are 64-bit so files
// beyond 2 GiB and 4 GiB work; every call reports failure instead of throwing. Tests derive
// from PosixFileSystem to inject a fault at any single step.

struct FileStatus {
    bool isRegular = false;
    uint32_t permissions = 0;  // the st_mode permission bits
    int64_t size = 0;
    // Together they name the file itself, whatever path leads to it.
    uint64_t device = 0;
    uint64_t inode = 0;
};

class ReadableFile {
  public:
    ReadableFile() = default;
    virtual ~ReadableFile() = default;
    ReadableFile(const ReadableFile&) = delete;
    ReadableFile& operator=(const ReadableFile&) = delete;
    // Reads up to `count` bytes at `offset`, retrying short reads until `count` bytes have
    // arrived or the file ends. The region load calls it from several workers at once. Returns the bytes delivered (0 at or past the end, and for a
    // negative offset or count), or -1 on a read error.
    virtual int64_t ReadAt(int64_t offset, void* buffer, int64_t count) = 0;
    // The file's length in bytes, or -1 when it cannot be told (a pipe, a device).
    virtual int64_t Length() = 0;
};

// An existing file opened for reading and writing where it lies: never created, truncated
// or replaced, so it keeps its inode, owner, group, permissions, ACL, extended attributes,
// hard links and holes.
class InPlaceFile {
  public:
    InPlaceFile() = default;
    virtual ~InPlaceFile() = default;
    InPlaceFile(const InPlaceFile&) = delete;
    InPlaceFile& operator=(const InPlaceFile&) = delete;
    // The status of the open file itself, not of whatever its path names now.
    virtual std::optional<FileStatus> Status() = 0;
    // As ReadableFile::ReadAt.
    virtual int64_t ReadAt(int64_t offset, void* buffer, int64_t count) = 0;
    // Writes `count` bytes at `offset` with one positioned write (repeated only when it was
    // interrupted before writing anything). False on an error or a short write; a short
    // write may have stored some of the bytes.
    virtual bool WriteAt(int64_t offset, const void* buffer, int64_t count) = 0;
    // Forces the written data, and the metadata needed to read it back, to the device.
    virtual bool SyncData() = 0;
    // False when the close reports an error. Further calls are no-ops; the destructor closes
    // a file left open and ignores the result.
    virtual bool Close() = 0;
};

class FileSystem {
  public:
    virtual ~FileSystem() = default;
    // Null when the path cannot be opened for reading, or names a directory.
    virtual std::unique_ptr<ReadableFile> OpenRead(const std::string& path) = 0;
    // Opens the existing file at `path`, following symbolic links, for reading and writing
    // in place. Null when it cannot be opened so, and for anything but a regular file; the
    // open neither blocks on a FIFO nor makes a terminal the controlling one.
    virtual std::unique_ptr<InPlaceFile> OpenInPlace(const std::string& path) = 0;
    // Follows symbolic links.
    virtual std::optional<FileStatus> Stat(const std::string& path) = 0;
};

class PosixFileSystem : public FileSystem {
  public:
    std::unique_ptr<ReadableFile> OpenRead(const std::string& path) override;
    std::unique_ptr<InPlaceFile> OpenInPlace(const std::string& path) override;
    std::optional<FileStatus> Stat(const std::string& path) override;
};

// `path` made absolute against the current folder with "." and ".." folded away, byte for
// byte otherwise; no link is resolved and the file need not exist. Empty stays empty.
std::string AbsolutePath(const std::string& path);

// The file system the product uses; tests may swap it for a fault-injecting one.
FileSystem& DefaultFileSystem();
void SetDefaultFileSystem(FileSystem* fileSystem);  // null restores the real one

}  // namespace velmora
