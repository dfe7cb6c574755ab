#pragma once

#include <optional>
#include <string>

#include "base/pixel_canvas.h"
#include "stats/ink_stats.h"
#include "view/compose.h"

namespace velmora::test {

// The slow yardstick for the ink counts: the definitions of the ink report written out dot by
// dot. Every dot is read as its own bit of its own record (a record read whole with stdio,
// bytes past the end of the file clear), every pixel value is summed dot by dot, every ink-load
// window is summed over its own dots, and the hot windows are joined by a flood fill over
// the grid of windows. It holds the whole grid: keep regions modest. The checks, about the
// whole file, read every record of it whatever the region. Uses nothing of the product's
// counting, only the structures it reports in and the message texts.
InkCounts LiteralCountInk(const std::string& path, const InkSettings& settings,
                          const std::optional<DotRect>& region = std::nullopt);

// The ink-load overlay, pixel by pixel: a pixel of `picture` is tinted when a dot of a window
// lands on it, dot d of the view's origin o at zoom z covering the pixels from trunc((d - o) x z)
// up to trunc((d + 1 - o) x z), at least one; red mixed in at 256ths of the window's share, the
// largest share where windows meet.
PixelCanvas LiteralInkLoadTint(const PixelCanvas& picture, const ViewState& view,
                               const std::vector<HotWindow>& windows, double limitPercent);

}  // namespace velmora::test
