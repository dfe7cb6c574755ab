#include "base/file_layer.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <mutex>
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
    status.isFolder = S_ISDIR(st.st_mode);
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
    PosixWritableFile(int fd, bool unnamed) : m_file(fd), m_unnamed(unnamed) {}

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

    bool LinkAt(const std::string& path) override {
        if (!m_unnamed || m_file.Fd() < 0)
            return false;
        // Naming the file by its descriptor needs no privilege, unlike AT_EMPTY_PATH.
        const std::string self = "/proc/self/fd/" + std::to_string(m_file.Fd());
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) != 0)
            return false;
        m_unnamed = false;
        return true;
    }

    bool Close() override { return m_file.Close(); }

  private:
    Descriptor m_file;
    bool m_unnamed;
};

FileSystem* g_override = nullptr;

// What a signal that ends the process removes first: the named temporaries and the folders
// made for output that are still in use. A handler may only touch lock-free atomics and
// make system calls, so the entries are fixed slots whose path is written before the slot
// is armed and never while it is.
enum SlotState : int { kSlotFree, kSlotFilling, kSlotArmed, kSlotTaken };
struct CleanupSlot {
    std::atomic<int> state{kSlotFree};
    bool folder = false;
    char path[PATH_MAX] = {};
};
constexpr int kCleanupSlots = 64;
CleanupSlot g_cleanup[kCleanupSlots];
std::atomic<int> g_commitsUnderWay{0};
std::atomic<bool> g_ending{false};
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

void CleanUpAndEnd(int signal) {
    g_ending.store(true);
    // A commit under way on another thread finishes or undoes itself first; the committing
    // thread holds these signals off, so this never waits for itself.
    while (g_commitsUnderWay.load() != 0) {
        const timespec pause{0, 1000000};
        ::nanosleep(&pause, nullptr);
    }
    // Files first: a folder goes only once it is empty.
    for (const bool folders : {false, true}) {
        for (CleanupSlot& slot : g_cleanup) {
            int armed = kSlotArmed;
            if (slot.state.load() != kSlotArmed || slot.folder != folders ||
                !slot.state.compare_exchange_strong(armed, kSlotTaken))
                continue;
            if (folders)
                ::rmdir(slot.path);
            else
                ::unlink(slot.path);
        }
    }
    // Ends the process as the signal would have, once this handler returns.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    ::raise(signal);
}

// Leaves a signal that is ignored, or handled by someone else, as it is.
void InstallCleanupHandlers() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (const int signal : kEndingSignals) {
            struct sigaction current {};
            if (::sigaction(signal, nullptr, &current) != 0 ||
                (current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL)
                continue;
            struct sigaction action {};
            action.sa_handler = &CleanUpAndEnd;
            sigemptyset(&action.sa_mask);
            for (const int other : kEndingSignals)
                sigaddset(&action.sa_mask, other);
            ::sigaction(signal, &action, nullptr);
        }
    });
}

// The slot that now names `path`, or -1 when there is none free or the path is too long.
int ArmCleanup(const std::string& path, bool folder) {
    InstallCleanupHandlers();
    if (path.size() >= PATH_MAX)
        return -1;
    for (int index = 0; index < kCleanupSlots; ++index) {
        CleanupSlot& slot = g_cleanup[index];
        int free = kSlotFree;
        if (!slot.state.compare_exchange_strong(free, kSlotFilling))
            continue;
        std::memcpy(slot.path, path.c_str(), path.size() + 1);
        slot.folder = folder;
        slot.state.store(kSlotArmed);
        return index;
    }
    return -1;
}

void DisarmCleanup(int index) {
    if (index < 0)
        return;
    // A slot the handler has taken stays taken: the process is ending.
    int armed = kSlotArmed;
    g_cleanup[index].state.compare_exchange_strong(armed, kSlotFree);
}

// Renames that must not be cut in half: the ending signals are held off on this thread and
// the handler, on any other, waits until the guard is gone. Nothing inside may allocate,
// since the handler may have interrupted a thread that holds the allocator's lock.
class CommitGuard {
  public:
    CommitGuard() {
        sigset_t ending;
        sigemptyset(&ending);
        for (const int signal : kEndingSignals)
            sigaddset(&ending, signal);
        ::pthread_sigmask(SIG_BLOCK, &ending, &m_saved);
        g_commitsUnderWay.fetch_add(1);
        // Once the handler has begun, it removes what is named and nothing may be renamed.
        m_entered = !g_ending.load();
    }
    ~CommitGuard() {
        g_commitsUnderWay.fetch_sub(1);
        ::pthread_sigmask(SIG_SETMASK, &m_saved, nullptr);
    }
    CommitGuard(const CommitGuard&) = delete;
    CommitGuard& operator=(const CommitGuard&) = delete;
    bool Entered() const { return m_entered; }

  private:
    sigset_t m_saved;
    bool m_entered = false;
};

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A hidden name beside `target` that no other writer picks: a clash (a file left by a
// killed run, or planted) only moves on to the next name.
std::string HiddenName(const std::string& target, const char* suffix) {
    static std::atomic<uint32_t> serial{0};
    const size_t slash = target.rfind('/');
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    return FolderOf(target) + "." + name + "." + std::to_string(::getpid()) + "." +
           std::to_string(serial++) + suffix;
}

// `path` with the links of its last component followed; empty when they go round.
std::optional<std::string> FollowLinks(FileSystem& fileSystem, std::string path) {
    for (int hop = 0; hop < 40; ++hop) {
        const std::optional<std::string> link = fileSystem.ReadLink(path);
        if (!link)
            return path;
        if (link->empty())
            return std::nullopt;
        path = link->front() == '/' ? *link : FolderOf(path) + *link;
    }
    return std::nullopt;
}

// A test interrupts a writing mode here, where it does the most harm: the output complete
// but not yet in place.
void StopHereForATestWhenAsked() {
    if (std::getenv("VELMORA_TEST_STOP_BEFORE_COMMIT") != nullptr)
        ::raise(SIGSTOP);
}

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
    return std::make_unique<PosixWritableFile>(fd, false);
}

std::unique_ptr<WritableFile> PosixFileSystem::CreateUnnamed(const std::string& folder,
                                                             uint32_t permissions) {
#ifdef O_TMPFILE
    // LinkAt names the file through /proc, which a container may lack.
    if (::access("/proc/self/fd", X_OK) != 0)
        return nullptr;
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0)
        return nullptr;
    if (::fchmod(fd, static_cast<mode_t>(permissions & 07777)) != 0) {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<PosixWritableFile>(fd, true);
#else
    (void)folder;
    (void)permissions;
    return nullptr;
#endif
}

bool PosixFileSystem::Rename(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool PosixFileSystem::HardLink(const std::string& from, const std::string& to) {
    return ::link(from.c_str(), to.c_str()) == 0;
}

bool PosixFileSystem::Remove(const std::string& path) {
    return ::unlink(path.c_str()) == 0;
}

bool PosixFileSystem::MakeFolder(const std::string& path) {
    return ::mkdir(path.c_str(), 0777) == 0;
}

bool PosixFileSystem::RemoveFolder(const std::string& path) {
    return ::rmdir(path.c_str()) == 0;
}

std::optional<FileStatus> PosixFileSystem::Stat(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return ToFileStatus(st);
}

std::optional<std::string> PosixFileSystem::ReadLink(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return std::nullopt;
    // st_size is the text's length, except for the links of /proc and the like, which say 0.
    std::string text(std::max<size_t>(static_cast<size_t>(st.st_size), 255) + 1, '\0');
    for (;;) {
        const ssize_t length = ::readlink(path.c_str(), text.data(), text.size());
        if (length < 0)
            return std::nullopt;
        if (static_cast<size_t>(length) < text.size()) {
            text.resize(static_cast<size_t>(length));
            return text;
        }
        text.resize(text.size() * 2);
    }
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

ReplacingFile::ReplacingFile(FileSystem& fileSystem, std::string target, std::string temporary,
                             std::string backup, std::unique_ptr<WritableFile> file,
                             int cleanupSlot)
    : m_fileSystem(fileSystem),
      m_target(std::move(target)),
      m_temporary(std::move(temporary)),
      m_backup(std::move(backup)),
      m_file(std::move(file)),
      m_cleanupSlot(cleanupSlot) {}

std::unique_ptr<ReplacingFile> ReplacingFile::Begin(FileSystem& fileSystem, const std::string& path,
                                                    uint32_t permissions) {
    const std::optional<std::string> target =
        path.empty() ? std::nullopt : FollowLinks(fileSystem, path);
    if (!target || target->back() == '/')
        return nullptr;
    // The handlers stand before any temporary does.
    InstallCleanupHandlers();
    if (auto unnamed = fileSystem.CreateUnnamed(FolderOf(*target), permissions)) {
        return std::unique_ptr<ReplacingFile>(
            new ReplacingFile(fileSystem, *target, HiddenName(*target, ".tmp"),
                              HiddenName(*target, ".old"), std::move(unnamed), -1));
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string temporary = HiddenName(*target, ".tmp");
        // Armed before the file exists, so that no moment leaves it unremoved.
        const int slot = ArmCleanup(temporary, false);
        if (slot < 0)
            return nullptr;
        if (auto file = fileSystem.CreateExclusive(temporary, permissions)) {
            return std::unique_ptr<ReplacingFile>(
                new ReplacingFile(fileSystem, *target, std::move(temporary),
                                  HiddenName(*target, ".old"), std::move(file), slot));
        }
        const int error = errno;
        DisarmCleanup(slot);
        if (error != EEXIST)
            return nullptr;
    }
    return nullptr;
}

ReplacingFile::~ReplacingFile() {
    if (m_committed)
        return;
    m_file->Close();
    if (m_cleanupSlot >= 0) {
        m_fileSystem.Remove(m_temporary);
        DisarmCleanup(m_cleanupSlot);
    }
}

bool ReplacingFile::Commit() {
    return CommitAll({this});
}

bool ReplacingFile::CommitAll(const std::vector<ReplacingFile*>& files) {
    StopHereForATestWhenAsked();
    // Forced to the device and named, each under a hidden name that a signal removes; an
    // unnamed file is named only now, so that a kill while it is written leaves nothing.
    for (ReplacingFile* file : files) {
        if (file->m_committed || !file->m_file->SyncData())
            return false;
        for (int attempt = 0; file->m_cleanupSlot < 0; ++attempt) {
            const int slot = ArmCleanup(file->m_temporary, false);
            if (slot < 0)
                return false;
            if (file->m_file->LinkAt(file->m_temporary)) {
                file->m_cleanupSlot = slot;
                break;
            }
            const int error = errno;
            DisarmCleanup(slot);
            if (error != EEXIST || attempt == 100)
                return false;
            file->m_temporary = HiddenName(file->m_target, ".tmp");
        }
        if (!file->m_file->Close())
            return false;
    }

    CommitGuard guard;
    if (!guard.Entered())
        return false;
    // With more than one file an old one keeps a second name until every new one is in
    // place, so that a failed rename can put the earlier ones back.
    bool backups[64] = {};
    bool existed[64] = {};
    const bool group = files.size() > 1;
    if (files.size() > std::size(backups))
        return false;
    for (size_t i = 0; i < files.size(); ++i) {
        ReplacingFile& file = *files[i];
        existed[i] = file.m_fileSystem.Stat(file.m_target).has_value();
        backups[i] =
            group && existed[i] && file.m_fileSystem.HardLink(file.m_target, file.m_backup);
    }
    size_t renamed = 0;
    while (renamed < files.size() && files[renamed]->m_fileSystem.Rename(
                                         files[renamed]->m_temporary, files[renamed]->m_target))
        ++renamed;
    const bool done = renamed == files.size();
    for (size_t i = 0; i < files.size(); ++i) {
        ReplacingFile& file = *files[i];
        if (i < renamed) {
            if (!done && backups[i])
                file.m_fileSystem.Rename(file.m_backup, file.m_target);
            else if (!done && !existed[i])
                file.m_fileSystem.Remove(file.m_target);
            // The temporary name is gone with the rename either way.
            DisarmCleanup(file.m_cleanupSlot);
            file.m_cleanupSlot = -1;
            file.m_committed = true;
        }
        if (backups[i] && (done || i >= renamed))
            file.m_fileSystem.Remove(file.m_backup);
    }
    return done;
}

MadeFolder::MadeFolder(FileSystem& fileSystem, std::string path, int cleanupSlot)
    : m_fileSystem(fileSystem), m_path(std::move(path)), m_cleanupSlot(cleanupSlot) {}

std::unique_ptr<MadeFolder> MadeFolder::Make(FileSystem& fileSystem, const std::string& path) {
    if (path.empty() || !fileSystem.MakeFolder(path))
        return nullptr;
    // Armed only once the folder is ours: a folder that was there already is never removed.
    return std::unique_ptr<MadeFolder>(new MadeFolder(fileSystem, path, ArmCleanup(path, true)));
}

MadeFolder::~MadeFolder() {
    if (m_kept)
        return;
    m_fileSystem.RemoveFolder(m_path);
    DisarmCleanup(m_cleanupSlot);
}

void MadeFolder::Keep() {
    DisarmCleanup(m_cleanupSlot);
    m_kept = true;
}

FileSystem& DefaultFileSystem() {
    static PosixFileSystem real;
    return g_override != nullptr ? *g_override : real;
}

void SetDefaultFileSystem(FileSystem* fileSystem) {
    g_override = fileSystem;
}

}  // namespace velmora
