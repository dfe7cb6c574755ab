#include "view/overview_cache.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "base/parallel.h"
#include "rip/velmora_doc.h"
#include "view/compose.h"
#include "view/tone_compose.h"

namespace velmora {
namespace {

constexpr const char* kPrefix = "overview-";
constexpr const char* kSuffix = ".bin";

std::string EntryName(const OverviewKey& key) {
    char name[128];
    std::snprintf(name, sizeof name,
                  "%s%016" PRIx64 "-%016" PRIx64 "-%016" PRIx64 "-%016" PRIx64 "%s", kPrefix,
                  key.device, key.inode, static_cast<uint64_t>(key.size),
                  static_cast<uint64_t>(key.modifiedNs), kSuffix);
    return name;
}

bool IsEntryName(const std::string& name) {
    const std::string prefix = kPrefix;
    const std::string suffix = kSuffix;
    return name.size() > prefix.size() + suffix.size() && name.starts_with(prefix) &&
           name.ends_with(suffix);
}

}  // namespace

std::string OverviewCacheFolder() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache != nullptr && cache[0] == '/')
        return std::string(cache) + "/velmora";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0')
        return std::string(home) + "/.cache/velmora";
    return {};
}

std::unique_ptr<ToneOverview> LoadCachedOverview(const std::string& folder, const RipHeader& header,
                                                 const OverviewKey& key, int64_t blockSize) {
    if (folder.empty() || ToneOverview::BaseBlockSizeFor(header) == 0)
        return nullptr;
    const auto file = DefaultFileSystem().OpenRead(folder + "/" + EntryName(key));
    if (!file)
        return nullptr;
    const int64_t length = file->Length();
    if (length <= 0 || length > kOverviewCacheBytes)
        return nullptr;
    return ToneOverview::Load(*file, header, key, blockSize);
}

bool StoreCachedOverview(const std::string& folder, const ToneOverview& overview,
                         int64_t limitBytes) {
    if (folder.empty() || !MakeFolders(folder))
        return false;
    const std::vector<uint8_t> bytes = overview.Serialize();
    if (static_cast<int64_t>(bytes.size()) > limitBytes)
        return false;
    const std::string name = EntryName(overview.Key());
    FileSystem& fileSystem = DefaultFileSystem();
    // A reader sees the old entry or the whole new one, never a part of it.
    const std::unique_ptr<ReplacingFile> stored =
        ReplacingFile::Begin(fileSystem, folder + "/" + name, 0600);
    if (!stored || !stored->File().WriteAt(0, bytes.data(), static_cast<int64_t>(bytes.size())) ||
        !stored->Commit())
        return false;
    std::vector<FolderEntry> entries = ListFolder(folder);
    std::erase_if(entries, [](const FolderEntry& entry) { return !IsEntryName(entry.name); });
    // Newest first; the one just stored stays whatever its time says.
    std::sort(entries.begin(), entries.end(), [&](const FolderEntry& a, const FolderEntry& b) {
        if ((a.name == name) != (b.name == name))
            return a.name == name;
        return a.modifiedNs > b.modifiedNs;
    });
    int64_t total = 0;
    bool full = false;
    for (const FolderEntry& entry : entries) {
        full = full || total + entry.size > limitBytes;
        if (full) {
            fileSystem.Remove(folder + "/" + entry.name);
        } else {
            total += entry.size;
        }
    }
    return true;
}

std::unique_ptr<ToneOverview> OverviewForExport(CVELMORADoc& doc, const ViewState& view) {
    constexpr int64_t kBuildFrom = int64_t{256} << 20;
    const auto file = doc.m_fileSystem.OpenRead(doc.m_ripPath);
    const std::optional<FileStatus> status = file ? file->Status() : std::nullopt;
    if (!status)
        return nullptr;
    const OverviewKey key = OverviewKey::Of(*status);
    const std::string folder = OverviewCacheFolder();
    if (auto cached = LoadCachedOverview(folder, doc.m_header, key, ToneBlockSize(view.m_zoom)))
        return cached;
    if (view.m_zoom > 1.0f / 32 || status->size <= kBuildFrom)
        return nullptr;
    JobControl control;
    auto built = ToneOverview::Build(*file, doc.m_header, key, control);
    if (built)
        StoreCachedOverview(folder, *built);
    return built;
}

}  // namespace velmora
