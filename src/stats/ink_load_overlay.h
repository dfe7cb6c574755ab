#pragma once

#include <vector>

#include "base/pixel_canvas.h"
#include "stats/ink_stats.h"
#include "view/compose.h"

namespace velmora {

// The ink-load overlay, applied to a composed picture of the view at `view` (whatever it is
// drawn on: screen, printer, preview): every window over the limit is tinted red, the more the
// further its load is over the limit (a quarter red just over it, three quarters at twice
// the limit or 100 points over, whichever is more; where windows meet, the stronger).
// `windows` as InkCounts::hotWindows. A band of a taller picture (PixelCanvas::Band) is tinted
// as that part of the whole picture.
void TintInkLoad(PixelCanvas& canvas, const ViewState& view, const std::vector<HotWindow>& windows,
                 double limitPercent);

// The share of red for a window of `loadPercent` over `limitPercent`, 0.25 to 0.75.
double InkLoadTint(double loadPercent, double limitPercent);

}  // namespace velmora
