/*
 * Stores serialized overviews as files whose names carry the identity and version of their source,
 * so a lookup is one open by name and a changed file simply misses. Loads and stores first pass
 * the folder through UsableFolder, which also reports why it was refused. A store writes through a
 * temporary file, commits, and only then prunes. The export functions work on the default cache
 * folder and share one process-wide notices pointer.
 */
#include "view/overview_cache.h"

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "base/parallel.h"
#include "base/private_folder.h"
#include "rip/velmora_doc.h"
#include "view/compose.h"
#include "view/tone_compose.h"

namespace velmora {
namespace {

constexpr const char* kPrefix = "overview-";
constexpr const char* kSuffix = ".bin";
// ReplacingFile writes an entry to "." + its name + ".<process>.<serial>.tmp" first.
constexpr const char* kTemporaryPrefix = ".overview-";
constexpr const char* kTemporarySuffix = ".tmp";
// A temporary file older than this was left by a run stopped while it wrote.
constexpr int64_t kStaleTemporaryNs = int64_t{60} * 1000000000;

// Not owned: whoever sets it keeps the object alive until the pointer is replaced and calls that
// loaded it have returned.
std::atomic<CacheNotices*> g_exportNotices{nullptr};

// What every entry of one file (device and inode) starts with, whatever its version.
std::string FileNamePrefix(const OverviewKey& key) {
    // The text takes 9 + 16 + 1 + 16 + 1 = 43 characters, which fits with its terminator; a longer
    // prefix must still fit.
    char name[64];
    std::snprintf(name, sizeof name, "%s%016" PRIx64 "-%016" PRIx64 "-", kPrefix, key.device,
                  key.inode);
    return name;
}

// Size and both times are part of the name, so any change to one of them leads to another entry. A
// size of 4096 is written as 0000000000001000; the casts give a negative time 16 digits as well.
std::string EntryName(const OverviewKey& key) {
    char name[96];
    std::snprintf(name, sizeof name, "%016" PRIx64 "-%016" PRIx64 "-%016" PRIx64 "%s",
                  static_cast<uint64_t>(key.size), static_cast<uint64_t>(key.modifiedNs),
                  static_cast<uint64_t>(key.changedNs), kSuffix);
    return FileNamePrefix(key) + name;
}

bool HasName(const std::string& name, const std::string& prefix, const std::string& suffix) {
    // Strictly longer, so that something stands between prefix and suffix: "overview-.bin" has
    // just their 13 characters and is refused. Names that do not match are left alone by Prune.
    return name.size() > prefix.size() + suffix.size() && name.starts_with(prefix) &&
           name.ends_with(suffix);
}

bool IsEntryName(const std::string& name) {
    return HasName(name, kPrefix, kSuffix);
}

bool IsTemporaryName(const std::string& name) {
    return HasName(name, kTemporaryPrefix, kTemporarySuffix);
}

// Whether the cache may use `folder`; a store (`making`) makes it when it is missing. The
// notices hear why not.
bool UsableFolder(const std::string& folder, bool making, CacheNotices* notices) {
    const auto notice = [&](CacheNotice cause) {
        if (notices != nullptr)
            notices->Notice(cause, folder);
        return false;
    };
    FolderTrust trust = CheckPrivateFolder(folder);
    // A folder just made is checked like one found there, and that check decides. Failing to make
    // it counts as NotFolder, which a store reports as NotKept.
    if (trust == FolderTrust::Missing && making)
        trust = MakePrivateFolders(folder) ? CheckPrivateFolder(folder) : FolderTrust::NotFolder;
    switch (trust) {
        case FolderTrust::Private:
            return true;
        case FolderTrust::Untrusted:
            return notice(CacheNotice::Untrusted);
        case FolderTrust::NotFolder:
            // A load stays silent here, since it had nothing to keep.
            return making ? notice(CacheNotice::NotKept) : false;
        case FolderTrust::Missing:
            break;
    }
    return false;
}

int64_t NowNs() {
    // The system clock, because the result is compared with the modification times of files.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// After `stored` was written: drops the older versions of its file and the temporary files
// left by stopped runs, then the oldest entries beyond `limitBytes`.
void Prune(const std::string& folder, const std::string& stored, const OverviewKey& key,
           int64_t limitBytes) {
    FileSystem& fileSystem = DefaultFileSystem();
    const std::string sameFile = FileNamePrefix(key);
    const int64_t now = NowNs();
    int64_t total = 0;
    std::vector<FolderEntry> entries;
    for (FolderEntry& entry : ListFolder(folder)) {
        if (IsTemporaryName(entry.name)) {
            // A fresh one is another run's store in progress: it takes room, but is not ours
            // to remove.
            if (now - entry.modifiedNs > kStaleTemporaryNs) {
                fileSystem.Remove(folder + "/" + entry.name);
            } else {
                total += entry.size;
            }
        } else if (IsEntryName(entry.name)) {
            // The prefix holds only device and inode, so it finds the other versions of the same
            // file; the entry just stored shares it and has to be excepted.
            if (entry.name != stored && entry.name.starts_with(sameFile)) {
                fileSystem.Remove(folder + "/" + entry.name);
            } else {
                entries.push_back(std::move(entry));
            }
        }
    }
    // Newest first; the one just stored stays whatever its time says.
    std::sort(entries.begin(), entries.end(), [&](const FolderEntry& a, const FolderEntry& b) {
        // The stored entry sorts before all others, which also shields it from a clock that puts
        // its time behind theirs.
        if ((a.name == stored) != (b.name == stored))
            return a.name == stored;
        return a.modifiedNs > b.modifiedNs;
    });
    bool full = false;
    for (const FolderEntry& entry : entries) {
        // Once one entry does not fit, all older ones go too, even small ones: with a limit of 100
        // and sizes 60, 50 and 10 from the newest, only the 60 stays. Temporary files counted
        // above have already used part of the limit.
        full = full || total + entry.size > limitBytes;
        if (full) {
            fileSystem.Remove(folder + "/" + entry.name);
        } else {
            total += entry.size;
        }
    }
}

}  // namespace

void CacheNotices::Notice(CacheNotice cause, const std::string& folder) {
    // exchange tests and sets the flag in one step, so two threads meeting the same cause cannot
    // both tell it. The cause is the index into m_told, whose size must grow with the enum.
    if (!m_told[static_cast<size_t>(cause)].exchange(true) && m_tell)
        m_tell(cause, folder);
}

std::string OverviewCacheFolder() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    // A relative path is passed over in favour of HOME, as it would depend on the working
    // directory.
    if (cache != nullptr && cache[0] == '/')
        return std::string(cache) + "/velmora";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0')
        return std::string(home) + "/.cache/velmora";
    // An empty folder turns the cache off: loads return null and stores return false.
    return {};
}

std::unique_ptr<ToneOverview> LoadCachedOverview(const std::string& folder, const RipHeader& header,
                                                 const OverviewKey& key, int64_t blockSize,
                                                 CacheNotices* notices) {
    // The tests that need no disk come first, so without a folder or a usable block size nothing
    // is looked up and no notice is given.
    if (folder.empty() || ToneOverview::BaseBlockSizeFor(header) == 0 ||
        !UsableFolder(folder, false, notices))
        return nullptr;
    const auto file = DefaultFileSystem().OpenRead(folder + "/" + EntryName(key));
    if (!file)
        return nullptr;
    const int64_t length = file->Length();
    // An empty or oversized entry is turned away before any of it is read.
    if (length <= 0 || length > kOverviewCacheBytes)
        return nullptr;
    return ToneOverview::Load(*file, header, key, blockSize);
}

bool StoreCachedOverview(const std::string& folder, const ToneOverview& overview,
                         int64_t limitBytes, CacheNotices* notices) {
    if (folder.empty())
        return false;
    const std::vector<uint8_t> bytes = overview.Serialize();
    // The size is tested first, so an overview too large to keep does not cause the folder to be
    // made.
    if (static_cast<int64_t>(bytes.size()) > limitBytes || !UsableFolder(folder, true, notices))
        return false;
    const std::string name = EntryName(overview.Key());
    // A reader sees the old entry or the whole new one, never a part of it.
    const std::unique_ptr<ReplacingFile> stored =
        ReplacingFile::Begin(DefaultFileSystem(), folder + "/" + name, 0600);
    // The order matters: Commit is reached only after the whole write succeeded, so a short write
    // never replaces an existing entry.
    if (!stored || !stored->File().WriteAt(0, bytes.data(), static_cast<int64_t>(bytes.size())) ||
        !stored->Commit()) {
        if (notices != nullptr)
            notices->Notice(CacheNotice::NotKept, folder);
        return false;
    }
    // Pruning after the commit means that older versions are removed only once their successor is
    // in place.
    Prune(folder, name, overview.Key(), limitBytes);
    return true;
}

std::unique_ptr<ToneOverview> LoadExportCachedOverview(ReadableFile& file, const RipHeader& header,
                                                       int64_t blockSize) {
    // The key comes from the open file, not from its path, so it describes the very file the
    // caller reads.
    const std::optional<OverviewKey> key = OverviewKey::Of(file);
    return key ? LoadCachedOverview(OverviewCacheFolder(), header, *key, blockSize,
                                    g_exportNotices.load())
               : nullptr;
}

std::unique_ptr<ToneOverview> OverviewForExport(CVELMORADoc& doc, const ViewState& view) {
    constexpr int64_t kBuildFrom = int64_t{256} << 20;
    const auto file = doc.m_fileSystem.OpenRead(doc.m_ripPath);
    if (!file)
        return nullptr;
    // Tried before the zoom and size are looked at, so a cached overview serves an export at any
    // zoom.
    if (auto cached = LoadExportCachedOverview(*file, doc.m_header, ToneBlockSize(view.m_zoom)))
        return cached;
    const std::optional<OverviewKey> key = OverviewKey::Of(*file);
    if (!key)
        return nullptr;
    const std::string folder = OverviewCacheFolder();
    CacheNotices* notices = g_exportNotices.load();
    // Both conditions must hold for a build: at 1/64 a 300 MiB file gets one and a 256 MiB file
    // does not; at 1/16 neither does.
    if (view.m_zoom > 1.0f / 32 || key->size <= kBuildFrom)
        return nullptr;
    JobControl control;
    auto built = ToneOverview::Build(*file, doc.m_header, *key, control);
    // The result of the store is ignored on purpose: an overview that could not be cached still
    // serves this export.
    if (built)
        StoreCachedOverview(folder, *built, kOverviewCacheBytes, notices);
    return built;
}

void SetExportCacheNotices(CacheNotices* notices) {
    g_exportNotices.store(notices);
}

}  // namespace velmora
