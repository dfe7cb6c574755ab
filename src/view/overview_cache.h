#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "view/tone_overview.h"

namespace velmora {
class CVELMORADoc;
struct ViewState;
}  // namespace velmora

namespace velmora {

// The overviews kept between runs: one file per version of a RIP file, in the user's cache
// folder, at most kOverviewCacheBytes in all (the oldest entries go first).
inline constexpr int64_t kOverviewCacheBytes = int64_t{1} << 30;

// $XDG_CACHE_HOME/velmora, else $HOME/.cache/velmora; empty with neither.
std::string OverviewCacheFolder();

// Why the cache did not serve or keep an overview.
enum class CacheNotice {
    // The folder is a link, another user's, or writable by a group or others: it is neither
    // read nor written, and pictures are drawn from the file.
    Untrusted,
    // The folder cannot be made or written (a file in its place, a full or read-only disk):
    // the overview is not kept.
    NotKept,
};

// Tells each cause once, the first time the cache meets it, with the folder; from any thread.
class CacheNotices {
  public:
    using Tell = std::function<void(CacheNotice cause, const std::string& folder)>;
    explicit CacheNotices(Tell tell) : m_tell(std::move(tell)) {}
    void Notice(CacheNotice cause, const std::string& folder);

  private:
    Tell m_tell;
    std::array<std::atomic<bool>, 2> m_told{};
};

// The entry of `key` in `folder`: null when there is none, the folder is not one to trust, or
// the entry does not verify or belong to `key` and `header` (ToneOverview::Load); such an
// entry is left for the next store to replace. A `blockSize` reads only the level a draw at
// that block size takes.
std::unique_ptr<ToneOverview> LoadCachedOverview(const std::string& folder, const RipHeader& header,
                                                 const OverviewKey& key, int64_t blockSize = 0,
                                                 CacheNotices* notices = nullptr);
// Stores `overview` under its key in `folder` (made with mode 0700 when missing), replacing
// the entries of older versions of the same file, then prunes: temporary files older than a
// minute go (left by runs stopped while they wrote), then the oldest entries until the
// folder's overviews and temporary files take at most `limitBytes`; an overview larger than
// that alone is not stored. False when nothing was stored.
bool StoreCachedOverview(const std::string& folder, const ToneOverview& overview,
                         int64_t limitBytes = kOverviewCacheBytes, CacheNotices* notices = nullptr);

// The level of the cached overview of `file` (the document's open file) that a draw at
// `blockSize` takes, for a picture made without a window: null when there is none; what kept
// the cache from serving goes to the notices of SetExportCacheNotices.
std::unique_ptr<ToneOverview> LoadExportCachedOverview(ReadableFile& file, const RipHeader& header,
                                                       int64_t blockSize);
// The overview an export draws from: the level
// of the cached one of the document's file that the view's zoom takes, when there is one;
// else, for a zoom of 1/32 or below on a file larger than 256 MiB, one built now (one pass,
// all cores) and cached whole, so that the next export or window on the file starts at once.
// Null otherwise: the picture reads the file. What kept the cache from serving goes to the
// notices of SetExportCacheNotices.
std::unique_ptr<ToneOverview> OverviewForExport(CVELMORADoc& doc, const ViewState& view);
// Where OverviewForExport tells its notices: a mode sets them for its run; null (the start)
// tells nothing.
void SetExportCacheNotices(CacheNotices* notices);

}  // namespace velmora
