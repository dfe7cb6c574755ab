#pragma once

#include <cstdint>
#include <functional>

#include "base/file_layer.h"
#include "base/pixel_canvas.h"
#include "view/print_layout.h"
#include "view/view_mode.h"

namespace velmora {

class CVELMORADoc;

// The whole image at a printer's scale in the chosen view, for the prints that fill the page.
// The window's composes draw at power-of-two zooms only; a printer's scale is any, so each view
// is defined here for a fractional number of dots per printer pixel. Each visible channel c
// below Colors is shifted by its view offsets (ox, oy) taken as dots, what they are at zoom 1,
// so that a channel lines up on paper as it does on screen at zoom 1. Picture pixel (px, py):
// - dot view: shows dot x = floor(px x dotsPerPixelX) - ox of line y = floor(py x dotsPerPixelY)
//   - oy of each channel, products in double precision: the colour of the last visible slot
//   with that dot set inside the image (0 <= x < DotsPerLine, 0 <= y < Height), white where
//   none. No row-end marker is drawn: a whole image has no window edge to mark.
// - tone view: the coverage a_c is the area of the channel's set dots (dot x, y the unit
//   square at x + ox, y + oy) inside the pixel's area (ScaledPicture), over the area of the
//   pixel's area that lies on the channel's image, 0 where none does; the colour is the tone
//   view's, per R, G, B round(255 x product over c of (1 - a_c x (1 - k_c / 255))). At a
//   power-of-two scale without offsets this is the tone view's picture at origin 0.
// Records or bytes missing from a short file count as clear, as a read error does.
//
// Canvas pixel (x, y) shows picture pixel (left + x, top + y); canvas pixels past the
// picture are white. Only `file` is read (positioned reads, the canvas's lines on the shared
// workers); the document's channel buffers stay as they are.
void ComposeScaledView(const CVELMORADoc& doc, ReadableFile& file, ViewMode mode,
                       const ScaledPicture& picture, int64_t left, int64_t top,
                       PixelCanvas& canvas);

// The printer lines composed at a time: a sheet's picture is never held whole.
inline constexpr int32_t kPrintBandLines = 256;

// The picture's part on one sheet, composed into one canvas of sheet.width x kPrintBandLines
// pixels (fewer lines for the last band) that is handed to `draw` band after band, top down,
// with the band's first line within the sheet; `draw` may keep nothing of it. A null `file`
// gives white bands. Stops early when `draw` returns false, and then returns false.
bool ComposeSheetBands(const CVELMORADoc& doc, ReadableFile* file, ViewMode mode,
                       const ScaledPicture& picture, const PrintSheet& sheet,
                       const std::function<bool(int32_t top, PixelCanvas& band)>& draw);

}  // namespace velmora
