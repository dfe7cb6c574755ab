#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

// The one place where the program touches files. Offsets and lengths are 64-bit so files
// beyond 2 GiB and 4 GiB work; every call reports failure instead of throwing. Tests derive
// from PosixFileSystem to inject a fault at any single step.

struct FileStatus {
    bool isRegular = false;
    bool isFolder = false;
    uint32_t permissions = 0;  // the st_mode permission bits
    int64_t size = 0;
    // Together they name the file itself, whatever path leads to it.
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t modifiedNs = 0;  // the last modification, in nanoseconds since the epoch
    // The last change of the file or of its status, which no one can set back the way a
    // modification time can.
    int64_t changedNs = 0;

    // Whether both name one file, whatever paths led to them.
    bool SameFileAs(const FileStatus& other) const {
        return device == other.device && inode == other.inode;
    }
};

// An entry of a folder, as ListFolder gives it.
struct FolderEntry {
    std::string name;
    int64_t size = 0;
    int64_t modifiedNs = 0;
};

class ReadableFile {
  public:
    ReadableFile() = default;
    virtual ~ReadableFile() = default;
    ReadableFile(const ReadableFile&) = delete;
    ReadableFile& operator=(const ReadableFile&) = delete;
    // Reads up to `count` bytes at `offset`, retrying short reads until `count` bytes have
    // arrived or the file ends. The region load calls it from several workers at once. Returns the
    // bytes delivered (0 at or past the end, and for a negative offset or count), or -1 on a read
    // error.
    virtual int64_t ReadAt(int64_t offset, void* buffer, int64_t count) = 0;
    // The file's length in bytes, or -1 when it cannot be told (a pipe, a device).
    virtual int64_t Length() = 0;
    // The status of the open file itself (one fstat); empty when it cannot be told, which is
    // all that files without a status of their own (test doubles) say.
    virtual std::optional<FileStatus> Status() { return std::nullopt; }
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

// A file this process created and writes alone; see FileSystem::CreateExclusive.
class WritableFile {
  public:
    WritableFile() = default;
    virtual ~WritableFile() = default;
    WritableFile(const WritableFile&) = delete;
    WritableFile& operator=(const WritableFile&) = delete;
    // Writes all `count` bytes at `offset`, retrying short and interrupted writes. False on
    // any error, a negative offset or count; some of the bytes may have been stored then.
    virtual bool WriteAt(int64_t offset, const void* buffer, int64_t count) = 0;
    // As ReadableFile::ReadAt: what was written so far reads back.
    virtual int64_t ReadAt(int64_t offset, void* buffer, int64_t count) = 0;
    // Forces the written data, and the metadata needed to read it back, to the device.
    virtual bool SyncData() = 0;
    // Gives a file made by FileSystem::CreateUnnamed the name `path`, which must not exist
    // yet; false for a file that has a name already, or once it is closed.
    virtual bool LinkAt(const std::string& path) {
        (void)path;
        return false;
    }
    // False when the close reports an error. Further calls are no-ops; closing a file made
    // by CreateUnnamed before LinkAt discards it.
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
    // Creates a file that must not exist yet, with exactly `permissions` whatever the umask;
    // a file or a link planted at `path` is never followed nor replaced. Null on failure,
    // with nothing left behind.
    virtual std::unique_ptr<WritableFile> CreateExclusive(const std::string& path,
                                                          uint32_t permissions) = 0;
    // A file without a name in `folder` ("" is the current one), with exactly `permissions`:
    // nothing of it is left on disk unless WritableFile::LinkAt names it, whatever ends the
    // process. Null where the folder's file system cannot make one.
    virtual std::unique_ptr<WritableFile> CreateUnnamed(const std::string& folder,
                                                        uint32_t permissions) = 0;
    // Atomically puts `from` in the place of `to` (same file system); false leaves both.
    virtual bool Rename(const std::string& from, const std::string& to) = 0;
    // A second name `to`, which must not exist yet, for the file `from` (not followed when
    // it is a link).
    virtual bool HardLink(const std::string& from, const std::string& to) = 0;
    virtual bool Remove(const std::string& path) = 0;
    // One folder, whose parent must exist, with the permissions the umask leaves; false when
    // anything is in its place already.
    virtual bool MakeFolder(const std::string& path) = 0;
    // An empty folder.
    virtual bool RemoveFolder(const std::string& path) = 0;
    // Follows symbolic links.
    virtual std::optional<FileStatus> Stat(const std::string& path) = 0;
    // The text of the symbolic link at `path`; empty when `path` is no link.
    virtual std::optional<std::string> ReadLink(const std::string& path) = 0;
};

class PosixFileSystem : public FileSystem {
  public:
    std::unique_ptr<ReadableFile> OpenRead(const std::string& path) override;
    std::unique_ptr<InPlaceFile> OpenInPlace(const std::string& path) override;
    std::unique_ptr<WritableFile> CreateExclusive(const std::string& path,
                                                  uint32_t permissions) override;
    std::unique_ptr<WritableFile> CreateUnnamed(const std::string& folder,
                                                uint32_t permissions) override;
    bool Rename(const std::string& from, const std::string& to) override;
    bool HardLink(const std::string& from, const std::string& to) override;
    bool Remove(const std::string& path) override;
    bool MakeFolder(const std::string& path) override;
    bool RemoveFolder(const std::string& path) override;
    std::optional<FileStatus> Stat(const std::string& path) override;
    std::optional<std::string> ReadLink(const std::string& path) override;
};

// A new file that takes the place of `path` only when it is complete. When `path` is a
// symbolic link, the file it leads to is replaced and the link kept, as a safe save does.
// The data goes to a file without a name in the folder of the file replaced (so the rename
// stays on one file system) where its file system can make one, else to a hidden temporary
// beside it; it is forced to the device, named and renamed into place. Until Commit, and
// whenever Commit fails, `path` is left as it was and nothing else is left behind: neither
// when the process ends by SIGINT, SIGTERM or SIGHUP (the hidden temporaries are removed
// before it dies, and a commit under way is finished or undone first) nor, where the file
// has no name, by SIGKILL. The new file has exactly `permissions`.
class ReplacingFile {
  public:
    // Null when no file can be created in the folder of `path`, or its links go round.
    static std::unique_ptr<ReplacingFile> Begin(FileSystem& fileSystem, const std::string& path,
                                                uint32_t permissions);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    WritableFile& File() { return *m_file; }
    // Syncs, closes and renames; false (with the temporary file removed) when any step fails.
    bool Commit();
    // Puts every file in its place, or none: when any step fails, every path is left as it
    // was (hard links keep the old files until the last rename has succeeded; on a file
    // system without hard links a failed rename after the first may leave the earlier ones
    // replaced). Each file may be given once; a committed one is not committed again.
    static bool CommitAll(const std::vector<ReplacingFile*>& files);

  private:
    ReplacingFile(FileSystem& fileSystem, std::string target, std::string temporary,
                  std::string backup, std::unique_ptr<WritableFile> file, int cleanupSlot);

    FileSystem& m_fileSystem;
    std::string m_target;
    // The hidden name of the new file until the rename (named when the file system cannot
    // make an unnamed file, else only once it is linked), and of the old file's hard link
    // while a group of files is committed.
    std::string m_temporary;
    std::string m_backup;
    std::unique_ptr<WritableFile> m_file;
    int m_cleanupSlot;  // the signal cleanup's entry of the named temporary, or -1
    bool m_committed = false;
};

// A folder made for output (one level, its parent must exist) that is removed again, when
// still empty, unless Keep is called: by the destructor, or before the process dies by
// SIGINT, SIGTERM or SIGHUP.
class MadeFolder {
  public:
    // Null when the folder cannot be made (it exists already, or its parent does not).
    static std::unique_ptr<MadeFolder> Make(FileSystem& fileSystem, const std::string& path);
    ~MadeFolder();
    MadeFolder(const MadeFolder&) = delete;
    MadeFolder& operator=(const MadeFolder&) = delete;
    void Keep();

  private:
    MadeFolder(FileSystem& fileSystem, std::string path, int cleanupSlot);

    FileSystem& m_fileSystem;
    std::string m_path;
    int m_cleanupSlot;
    bool m_kept = false;
};
// The regular files directly in `folder`; empty when it cannot be read.
std::vector<FolderEntry> ListFolder(const std::string& folder);

// `path` made absolute against the current folder with "." and ".." folded away, byte for
// byte otherwise; no link is resolved and the file need not exist. Empty stays empty.
std::string AbsolutePath(const std::string& path);

// The file system the product uses; tests may swap it for a fault-injecting one.
FileSystem& DefaultFileSystem();
void SetDefaultFileSystem(FileSystem* fileSystem);  // null restores the real one

}  // namespace velmora
