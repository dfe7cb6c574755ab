#pragma once

#include <cstdint>

#include "base/pixel_canvas.h"

namespace velmora {

class CVELMORADoc;

// Thumbnails ask for sides from 1 to this many pixels.
inline constexpr int32_t kMaxThumbnailSize = 4096;

// What one thumbnail may read of a file that has no cached overview: a file manager draws one
// for every file it lists, so a huge file must cost no more than a small one.
struct ThumbnailBudget {
    int64_t bytes = int64_t{64} << 20;
    int64_t reads = int64_t{1} << 16;
};

// The whole page of the document's file, at most `size` pixels on its longer side (1 to
// kMaxThumbnailSize), for a file manager's thumbnail, in the tone view: at the largest
// power-of-two zoom at which it fits, and where even the smallest zoom is too large, at the
// size that zoom's picture scaled down to fit has, every pixel taken by position from a page in
// tone of blocks as large as that size needs. A page without dots gives a 1 x 1 white picture.
//
// The counts come from the file's cached overview where there is one for the block size, else
// from the file itself where its image data fits `budget`; else from a sample that does:
// lines spread over each row of blocks, read whole or, where lines are too long, a span of
// bytes from the middle of each block, with blocks made coarser until one sample per block
// fits. The sampled share of set dots stands for the block's, so such a picture approximates
// the tone. Never builds an overview: that is the window's job.
PixelCanvas ComposeThumbnail(CVELMORADoc& doc, int32_t size, const ThumbnailBudget& budget = {});

}  // namespace velmora
