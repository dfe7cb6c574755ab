#pragma once

#include <string>

#include "base/pixel_canvas.h"
#include "literal_reference.h"
#include "view/compose.h"
#include "view/view_mode.h"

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

// The picture of the prints that fill the page: dotsPerPixelX x dotsPerPixelY dots per printer
// pixel, pictureWidth x pictureHeight pixels in all.
struct ReferenceScale {
    double dotsPerPixelX = 1.0;
    double dotsPerPixelY = 1.0;
    int64_t pictureWidth = 0;
    int64_t pictureHeight = 0;
};

// The slow yardstick for the printer-scale pictures, each definition as stated, pixel by pixel
// and dot by dot. Canvas pixel (cx, cy) is picture pixel (px, py) = (left + cx, top + cy),
// white outside the picture. Each visible channel c is shifted by its offsets (ox, oy) in dots.
// Dot view: the dot floor(px x dotsPerPixelX) - ox of line floor(py x dotsPerPixelY) - oy,
// where it lies in the image and is set, in the colour of the last such slot. Tone view: the
// pixel's area px x dotsPerPixelX - ox <= x < (px + 1) x dotsPerPixelX - ox (likewise down);
// a_c = the sum over the image's dots it touches of the dot's area inside it times the bit,
// over the length of its span inside the image across times that down (0 for none); the tone
// view's colour of the a_c. Bits are read by their own offsets, clear past the record or file.
// A file the RIP open refuses gives white.
PixelCanvas ReferenceScaledPicture(const std::string& ripPath, const ReferenceDocSettings& settings,
                                   ViewMode mode, const ReferenceScale& scale, int64_t left,
                                   int64_t top, int32_t width, int32_t height);

}  // namespace velmora::test
