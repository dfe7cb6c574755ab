#pragma once

#include <cstdint>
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

// The entry of `key` in `folder`: null when there is none, or it does not verify or belong to
// `key` and `header` (ToneOverview::Load); such an entry is left for the next store to
// replace. A `blockSize` reads only the level a draw at that block size takes.
std::unique_ptr<ToneOverview> LoadCachedOverview(const std::string& folder, const RipHeader& header,
                                                 const OverviewKey& key, int64_t blockSize = 0);
// Stores `overview` under its key, replacing an entry of the same key, then drops the oldest
// entries until the folder's overviews take at most `limitBytes`; an overview larger than
// that alone is not stored. False when nothing was stored.
bool StoreCachedOverview(const std::string& folder, const ToneOverview& overview,
                         int64_t limitBytes = kOverviewCacheBytes);

// The overview a picture made without a window (an export, a thumbnail) draws from: the level
// of the cached one of the document's file that the view's zoom takes, when there is one;
// else, for a zoom of 1/32 or below on a file larger than 256 MiB, one built now (one pass,
// all cores) and cached whole, so that the next export or window on the file starts at once.
// Null otherwise: the picture reads the file.
std::unique_ptr<ToneOverview> OverviewForExport(CVELMORADoc& doc, const ViewState& view);

}  // namespace velmora
