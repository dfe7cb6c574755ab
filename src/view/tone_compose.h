#pragma once

#include <functional>
#include <vector>

#include "base/pixel_canvas.h"
#include "view/block_counts.h"
#include "view/compose.h"

namespace velmora {

class CVELMORADoc;
class ToneOverview;
struct RipHeader;

// The tone view: what the print looks like rather than which dots the plotter samples.
//
// Screen pixel (px, py) shows, for each visible channel c of the file with its screen offsets
// (ox, oy), a block of dots. With f = 1 / zoom (2 to 64) below zoom 1 and f = 1 from zoom 1
// up, X0 and Y0 the view's origin rounded down to a multiple of f, and s = the zoom from 1 up
// (1 below), the block holds the columns x with X0 + floor((px - ox) / s) x f <= x <
// X0 + (floor((px - ox) / s) + 1) x f and the lines likewise from Y0 and oy. Its coverage a_c
// is the channel's set dots among the block's dots inside the image (0 <= x < DotsPerLine,
// 0 <= y < Height; records missing from a short file count as clear) over the number of those
// dots, 0 when there is none. The pixel's colour is, per component R, G, B,
// round(255 x product over c of (1 - a_c x (1 - k_c / 255))), k_c the component of
// kChannelColors[c]: inks darken each other as on paper, white where none covers anything.
// No row-end marker is drawn. Zooms other than powers of two are drawn at the power of two at
// or below them.
//
// The file is read through the region reader, band by band on the shared workers; nothing is
// kept in the document's channel buffers, which stay as they were. With no file the picture is
// white; a file that cannot be opened is reported after the paint and leaves it white. A
// non-null `overview` made from the file as it is now (checked at each draw with one fstat)
// gives the counts of every block size it serves without reading the file.
void ComposeToneView(CVELMORADoc& doc, const ViewState& view, PixelCanvas& canvas,
                     const ToneOverview* overview = nullptr);

// The f of the tone view at `zoom`: 1 from zoom 1 up.
int64_t ToneBlockSize(float zoom);

// The whole page in tone, as the navigator shows it: blocks of the smallest power of two f at
// which ceil(DotsPerLine / f) and ceil(Height / f) fit the canvas, the image's top left at the
// canvas's, every visible channel without its screen offsets. Returns f (1 with no image).
int64_t ComposeTonePage(CVELMORADoc& doc, PixelCanvas& canvas,
                        const ToneOverview* overview = nullptr);
// Where a tone draw takes the set dots of its blocks from, with CountBlocks' contract except
// that it need not read the file: an estimate from a sample of it gives a page in tone
// whatever the file's size. Called from several workers at once.
using ToneCounts = std::function<void(
    const BlockGeometry& geometry, int64_t firstRow, int64_t endRow, int64_t firstColumn,
    int64_t endColumn, const std::vector<int32_t>& channels, std::vector<BlockCounts>& out)>;
// As ComposeTonePage, the counts of each block from `counts`; no count may exceed the dots of
// its block inside the image.
int64_t ComposeTonePageFrom(CVELMORADoc& doc, PixelCanvas& canvas, const ToneCounts& counts);
// That f for a canvas of width x height pixels (both at least 1).
int64_t TonePageBlockSize(const RipHeader& header, int32_t width, int32_t height);

}  // namespace velmora
