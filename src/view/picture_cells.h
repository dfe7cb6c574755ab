#pragma once

#include <array>
#include <cstdint>

#include "base/dot_mapping.h"
#include "view/compose.h"

namespace velmora {

// The dots of the cell that holds `column`: the run on it, else (between two spread dots)
// the last dot before it; empty left of dot 0.
IndexRange CellDots(const DotMapping& mapping, int64_t column);
// As CellDots for the rows of `line`; empty above row 0.
IndexRange CellRows(const DotMapping& mapping, int32_t offsetY, int64_t line);

// Where a picture's left edge lies: at the first dot of the origin's byte, as the channel view
// loads its region, or at the origin's own dot, as the difference picture draws.
enum class PictureStart { kOriginByte, kOrigin };

// The dots and lines a client pixel of the view's picture shows, with zero offsets, as the
// readout names them: below zoom 1 the block the pixel stands for, above zoom 1 the dot whose
// cell (its pixel and the gap to the next dot) holds the pixel. Empty ranges left of dot 0 or
// above line 0.
struct ShownCell {
    IndexRange dots;
    IndexRange lines;
};
int64_t FirstShownDot(const ViewState& view, PictureStart start = PictureStart::kOriginByte);
ShownCell CellUnderPixel(const ViewState& view, int32_t px, int32_t py,
                         PictureStart start = PictureStart::kOriginByte);
// The client pixel where dot x of line y begins, the inverse of CellUnderPixel: negative left
// of or above the picture's first dot and line.
std::array<int64_t, 2> PixelOfDot(const ViewState& view, int64_t x, int64_t y);

}  // namespace velmora
