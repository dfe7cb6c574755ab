#pragma once

#include <optional>
#include <string>

#include "stats/ink_stats.h"

namespace velmora::test {

// The slow yardstick for the ink counts: the definitions of the ink report written out dot by
// dot. Every dot is read as its own bit of its own record (a record read whole with stdio,
// bytes past the end of the file clear), every pixel value is summed dot by dot, every ink-load
// window is summed over its own dots, and the hot windows are joined by a flood fill over
// the grid of windows. It holds the whole grid: keep regions modest. Uses nothing of the
// product's counting, only the structures it reports in and the message texts.
InkCounts LiteralCountInk(const std::string& path, const InkSettings& settings,
                          const std::optional<DotRect>& region = std::nullopt);

}  // namespace velmora::test
