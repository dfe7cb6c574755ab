#include "base/file_layer.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>

namespace velmora {
namespace {

class PosixReadableFile final : public ReadableFile {
  public:
    explicit PosixReadableFile(int fd) : m_fd(fd) {}
    ~PosixReadableFile() override { ::close(m_fd); }

    int64_t ReadAt(int64_t offset, void* buffer, int64_t count) override {
        if (offset < 0 || count <= 0)
            return 0;
        auto* out = static_cast<char*>(buffer);
        int64_t done = 0;
        while (done < count) {
            ssize_t got = ::pread(m_fd, out + done, static_cast<size_t>(count - done),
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

    int64_t Length() override {
        struct stat st {};
        if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode))
            return -1;
        return st.st_size;
    }

    int NativeHandle() const override { return m_fd; }

  private:
    int m_fd;
};

class PosixWritableFile final : public WritableFile {
  public:
    explicit PosixWritableFile(int fd) : m_fd(fd) {}
    ~PosixWritableFile() override { Close(); }

    bool Write(const void* buffer, int64_t count) override {
        const auto* in = static_cast<const char*>(buffer);
        while (count > 0) {
            ssize_t put = ::write(m_fd, in, static_cast<size_t>(count));
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0)
                return false;
            in += put;
            count -= put;
        }
        return true;
    }

    bool WriteAt(int64_t offset, const void* buffer, int64_t count) override {
        const auto* in = static_cast<const char*>(buffer);
        while (count > 0) {
            ssize_t put = ::pwrite(m_fd, in, static_cast<size_t>(count), offset);
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0)
                return false;
            in += put;
            offset += put;
            count -= put;
        }
        return true;
    }

    bool Flush() override { return m_fd >= 0 && ::fsync(m_fd) == 0; }

    bool Close() override {
        if (m_fd < 0)
            return true;
        int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

    int NativeHandle() const override { return m_fd; }

  private:
    int m_fd;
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

std::unique_ptr<WritableFile> PosixFileSystem::CreateExclusive(const std::string& path,
                                                               uint32_t permissions) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                    static_cast<mode_t>(permissions & 07777));
    if (fd < 0)
        return nullptr;
    // The umask may have narrowed the mode; the copy must carry the original's permissions.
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
    FileStatus status;
    status.isRegular = S_ISREG(st.st_mode);
    status.isDirectory = S_ISDIR(st.st_mode);
    status.permissions = st.st_mode & 07777;
    status.size = st.st_size;
    status.device = st.st_dev;
    status.inode = st.st_ino;
    return status;
}

bool PosixFileSystem::CanWrite(const std::string& path) {
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

std::string PosixFileSystem::ResolvePath(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr)
        return {};
    std::string result(resolved);
    std::free(resolved);
    return result;
}

bool PosixFileSystem::CopyRange(ReadableFile& from, int64_t offset, int64_t count, WritableFile& to,
                                void* buffer, int64_t bufferSize) {
    if (offset < 0 || count < 0)
        return false;
    const int in = from.NativeHandle();
    const int out = to.NativeHandle();
    if (count == 0)
        return true;
    // A whole-file clone shares the storage and costs nothing, where the filesystem allows.
    if (offset == 0 && in >= 0 && out >= 0 && from.Length() == count &&
        ::lseek(out, 0, SEEK_END) == 0 && ::ioctl(out, FICLONE, in) == 0) {
        return ::lseek(out, 0, SEEK_END) == count;
    }
    int64_t done = 0;
    if (in >= 0 && out >= 0) {
        loff_t inOffset = offset;
        while (done < count) {
            ssize_t moved = ::copy_file_range(in, &inOffset, out, nullptr,
                                              static_cast<size_t>(count - done), 0);
            if (moved < 0 && errno == EINTR)
                continue;
            if (moved <= 0)
                break;
            done += moved;
        }
        if (done == count)
            return true;
        // A filesystem without in-kernel copy refuses before writing anything; anything
        // else means a real error, or a source that ended early.
        if (done != 0)
            return false;
    }
    auto* bytes = static_cast<char*>(buffer);
    while (done < count) {
        int64_t want = count - done < bufferSize ? count - done : bufferSize;
        int64_t got = from.ReadAt(offset + done, bytes, want);
        if (got <= 0)
            return false;
        if (!to.Write(bytes, got))
            return false;
        done += got;
    }
    return true;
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

FileSystem& DefaultFileSystem() {
    static PosixFileSystem real;
    return g_override != nullptr ? *g_override : real;
}

void SetDefaultFileSystem(FileSystem* fileSystem) {
    g_override = fileSystem;
}

}  // namespace velmora
