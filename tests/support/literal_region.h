#pragma once

#include <cstdint>

namespace velmora::test {

// A rectangle of dots and lines, x0..x1 and y0..y1 inclusive.
struct LiteralDotBox {
    int64_t x0;
    int64_t y0;
    int64_t x1;
    int64_t y1;
};

// The dots a drag from client pixel (fromX, fromY) to (toX, toY) covers in the dot view at
// `zoom` with its origin at (originX, originY): the dots under the press through the dots
// under the release. A pixel column c shows the dots d (counted from the first dot of the
// origin's byte) with d x zoom truncated equal to c, or above zoom 1 the dot whose cell
// d x zoom <= c < (d + 1) x zoom holds it; lines alike from the origin's line.
LiteralDotBox LiteralDragRegion(double zoom, int64_t originX, int64_t originY, int64_t fromX,
                                int64_t fromY, int64_t toX, int64_t toY);

}  // namespace velmora::test
