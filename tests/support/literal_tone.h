#pragma once

#include <string>

#include "base/pixel_canvas.h"
#include "literal_reference.h"
#include "view/compose.h"

namespace velmora::test {

// The slow yardstick for the tone view: its formula as stated, pixel by pixel and dot by dot.
// For each pixel (px, py) and each visible channel c with offsets (ox, oy): below zoom 1 with
// f = 1 / zoom, X0 = floor(originX / f) x f and Y0 likewise, the block of columns
// X0 + (px - ox) x f <= x < X0 + (px - ox + 1) x f and of lines from Y0 and oy; from zoom 1
// up, the one dot x = originX + floor((px - ox) / zoom), y = originY + floor((py - oy) / zoom).
// a_c = set dots among the block's dots inside the image over their number (0 for none);
// every bit is read from the file by its own offset, 48 + (y x Colors + c) x BytesPerLine +
// x / 8, clear where the record or the file ends. The colour per component is
// round(255 x product of (1 - a_c x (1 - k_c / 255))), all in double precision. A file the
// RIP open refuses gives white. The zoom must be a power of two from 1/64 to 64.
PixelCanvas ReferenceTone(const std::string& ripPath, const ReferenceDocSettings& settings,
                          const ViewState& view, int32_t width, int32_t height);

}  // namespace velmora::test
