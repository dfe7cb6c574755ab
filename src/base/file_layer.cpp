#include "base/file_layer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

namespace velmora {
namespace {

int64_t ReadFully(int fd, int64_t offset, void* buffer, int64_t count) {
    if (offset < 0 || count <= 0)
        return 0;
    auto* out = static_cast<char*>(buffer);
    int64_t done = 0;
    while (done < count) {
        ssize_t got = ::pread(fd, out + done, static_cast<size_t>(count - done),
                              static_cast<off_t>(offset + done));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return done > 0 ? done : -1;
        }
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

FileStatus ToFileStatus(const struct stat& st) {
    FileStatus status;
    status.isRegular = S_ISREG(st.st_mode);
    status.permissions = st.st_mode & 07777;
    status.size = st.st_size;
    status.device = st.st_dev;
    status.inode = st.st_ino;
    status.modifiedNs = int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec;
    status.changedNs = int64_t{st.st_ctim.tv_sec} * 1000000000 + st.st_ctim.tv_nsec;
    return status;
}

// The descriptor a file object owns, and what every kind of file does with it alike.
class Descriptor {
  public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { Close(); }

    int Fd() const { return m_fd; }

    int64_t ReadAt(int64_t offset, void* buffer, int64_t count) const {
        return m_fd < 0 ? -1 : ReadFully(m_fd, offset, buffer, count);
    }

    std::optional<FileStatus> Status() const {
        struct stat st {};
        if (m_fd < 0 || ::fstat(m_fd, &st) != 0)
            return std::nullopt;
        return ToFileStatus(st);
    }

    bool SyncData() const { return m_fd >= 0 && ::fdatasync(m_fd) == 0; }

    bool Close() {
        if (m_fd < 0)
            return true;
        const int fd = m_fd;
        m_fd = -1;
        // The descriptor is gone even when close reports an error, so it is never retried.
        return ::close(fd) == 0;
    }

  private:
    int m_fd;
};

class PosixReadableFile final : public ReadableFile {
  public:
    explicit PosixReadableFile(int fd) : m_file(fd) {}

    int64_t ReadAt(int64_t offset, void* buffer, int64_t count) override {
        return m_file.ReadAt(offset, buffer, count);
    }

    int64_t Length() override {
        const std::optional<FileStatus> status = m_file.Status();
        return status && status->isRegular ? status->size : -1;
    }

    std::optional<FileStatus> Status() override { return m_file.Status(); }

  private:
    Descriptor m_file;
};

class PosixInPlaceFile final : public InPlaceFile {
  public:
    explicit PosixInPlaceFile(int fd) : m_file(fd) {}

    std::optional<FileStatus> Status() override { return m_file.Status(); }

    int64_t ReadAt(int64_t offset, void* buffer, int64_t count) override {
        return m_file.ReadAt(offset, buffer, count);
    }

    // One positioned write, never split: a patch lands whole or is reported as failed.
    bool WriteAt(int64_t offset, const void* buffer, int64_t count) override {
        if (m_file.Fd() < 0 || offset < 0 || count < 0)
            return false;
        ssize_t put = 0;
        do {
            put = ::pwrite(m_file.Fd(), buffer, static_cast<size_t>(count),
                           static_cast<off_t>(offset));
        } while (put < 0 && errno == EINTR);
        return put == count;
    }

    bool SyncData() override { return m_file.SyncData(); }
    bool Close() override { return m_file.Close(); }

  private:
    Descriptor m_file;
};

class PosixWritableFile final : public WritableFile {
  public:
    explicit PosixWritableFile(int fd) : m_file(fd) {}

    bool WriteAt(int64_t offset, const void* buffer, int64_t count) override {
        if (m_file.Fd() < 0 || offset < 0 || count < 0)
            return false;
        const auto* in = static_cast<const char*>(buffer);
        int64_t done = 0;
        while (done < count) {
            const ssize_t put = ::pwrite(m_file.Fd(), in + done, static_cast<size_t>(count - done),
                                         static_cast<off_t>(offset + done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0)
                return false;
            done += put;
        }
        return true;
    }

    int64_t ReadAt(int64_t offset, void* buffer, int64_t count) override {
        return m_file.ReadAt(offset, buffer, count);
    }

    bool SyncData() override { return m_file.SyncData(); }
    bool Close() override { return m_file.Close(); }

  private:
    Descriptor m_file;
};

FileSystem* g_override = nullptr;

}  // namespace

std::unique_ptr<ReadableFile> PosixFileSystem::OpenRead(const std::string& path) {
    if (path.empty())
        return nullptr;
    // O_NONBLOCK keeps a FIFO without a writer from blocking the open; it has no effect on
    // regular files.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<PosixReadableFile>(fd);
}

std::unique_ptr<InPlaceFile> PosixFileSystem::OpenInPlace(const std::string& path) {
    if (path.empty())
        return nullptr;
    // O_NONBLOCK keeps whatever may have been planted at the path since it was looked at (a
    // FIFO, a device) from blocking the open; it is cleared again once the file is known to
    // be a regular one, so no later read or write can return early.
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return nullptr;
    struct stat st {};
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 ||
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<PosixInPlaceFile>(fd);
}

std::unique_ptr<WritableFile> PosixFileSystem::CreateExclusive(const std::string& path,
                                                               uint32_t permissions) {
    if (path.empty())
        return nullptr;
    // O_EXCL with O_CREAT never follows a link planted at the path, nor opens what is there.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0)
        return nullptr;
    // The mode given to open is masked by the umask; the file gets exactly what was asked.
    if (::fchmod(fd, static_cast<mode_t>(permissions & 07777)) != 0) {
        ::close(fd);
        ::unlink(path.c_str());
        return nullptr;
    }
    return std::make_unique<PosixWritableFile>(fd);
}

bool PosixFileSystem::Rename(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool PosixFileSystem::Remove(const std::string& path) {
    return ::unlink(path.c_str()) == 0;
}

std::optional<FileStatus> PosixFileSystem::Stat(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return ToFileStatus(st);
}

std::vector<FolderEntry> ListFolder(const std::string& folder) {
    std::vector<FolderEntry> entries;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        entries.push_back({it->path().filename().string(), static_cast<int64_t>(st.st_size),
                           ToFileStatus(st).modifiedNs});
    }
    return entries;
}

std::string AbsolutePath(const std::string& path) {
    if (path.empty())
        return path;
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error)
        absolute = path;
    std::string folded = absolute.lexically_normal().string();
    if (folded.size() > 1 && folded.back() == '/')
        folded.pop_back();
    return folded;
}

ReplacingFile::ReplacingFile(FileSystem& fileSystem, std::string path, std::string temporary,
                             std::unique_ptr<WritableFile> file)
    : m_fileSystem(fileSystem),
      m_path(std::move(path)),
      m_temporary(std::move(temporary)),
      m_file(std::move(file)) {}

std::unique_ptr<ReplacingFile> ReplacingFile::Begin(FileSystem& fileSystem, const std::string& path,
                                                    uint32_t permissions) {
    if (path.empty() || path.back() == '/')
        return nullptr;
    const size_t slash = path.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // A hidden name that no other writer picks; a clash (a file left by a killed run, or
    // planted) only moves on to the next name.
    static std::atomic<uint32_t> serial{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string temporary = folder + "." + name + "." + std::to_string(::getpid()) + "." +
                                      std::to_string(serial++) + ".tmp";
        if (auto file = fileSystem.CreateExclusive(temporary, permissions)) {
            return std::unique_ptr<ReplacingFile>(
                new ReplacingFile(fileSystem, path, temporary, std::move(file)));
        }
        if (errno != EEXIST)
            return nullptr;
    }
    return nullptr;
}

ReplacingFile::~ReplacingFile() {
    if (!m_committed) {
        m_file->Close();
        m_fileSystem.Remove(m_temporary);
    }
}

bool ReplacingFile::Commit() {
    const bool synced = m_file->SyncData();
    const bool closed = m_file->Close();
    if (!synced || !closed || !m_fileSystem.Rename(m_temporary, m_path))
        return false;
    m_committed = true;
    return true;
}

FileSystem& DefaultFileSystem() {
    static PosixFileSystem real;
    return g_override != nullptr ? *g_override : real;
}

void SetDefaultFileSystem(FileSystem* fileSystem) {
    g_override = fileSystem;
}

}  // namespace velmora
