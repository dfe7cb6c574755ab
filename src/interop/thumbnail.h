#pragma once

#include <cstdint>

#include "base/pixel_canvas.h"

namespace velmora {

class CVELMORADoc;

// Thumbnails ask for sides from 1 to this many pixels.
inline constexpr int32_t kMaxThumbnailSize = 4096;

// The whole page of the document's file, at most `size` pixels on its longer side (1 to
// kMaxThumbnailSize), for a file manager's thumbnail: drawn at the largest power-of-two zoom at
// which it fits, and where even the smallest zoom is too large, every pixel taken from the
// picture at that zoom by position. A page without dots gives a 1 x 1 white picture.
PixelCanvas ComposeThumbnail(CVELMORADoc& doc, int32_t size);

}  // namespace velmora
