/*
 * Tries dots one by one from 0 for each of the four pixel coordinates, then spans each axis from
 * the smaller first dot to the larger last dot, so a drag gives the same box in either direction.
 */
#include "literal_region.h"

#include <algorithm>
#include <cmath>

namespace velmora::test {
namespace {

struct Span {
    int64_t first;
    int64_t last;
};

// Every dot d counted from 0 whose column holds `column`, tried one by one.
Span DotsOfColumn(double zoom, int64_t column) {
    Span span{-1, -1};
    // The margin keeps the last matching dot in range: column 3 at zoom 0.5 holds dots 6 and 7,
    // and the search runs to 12.
    const auto limit = static_cast<int64_t>((column + 2) / zoom) + 2;
    for (int64_t d = 0; d <= limit; ++d) {
        const bool holds = zoom > 1.0 ? d * zoom <= column && column < (d + 1) * zoom
                                      : static_cast<int64_t>(std::trunc(d * zoom)) == column;
        if (holds) {
            if (span.first < 0)
                span.first = d;
            span.last = d;
        }
    }
    return span;
}

}  // namespace

LiteralDotBox LiteralDragRegion(double zoom, int64_t originX, int64_t originY, int64_t fromX,
                                int64_t fromY, int64_t toX, int64_t toY) {
    // Only x starts at a byte: origin 13 counts from dot 8.
    const int64_t firstDot = originX / 8 * 8;
    const Span fx = DotsOfColumn(zoom, fromX);
    const Span tx = DotsOfColumn(zoom, toX);
    const Span fy = DotsOfColumn(zoom, fromY);
    const Span ty = DotsOfColumn(zoom, toY);
    return {firstDot + std::min(fx.first, tx.first), originY + std::min(fy.first, ty.first),
            firstDot + std::max(fx.last, tx.last), originY + std::max(fy.last, ty.last)};
}

}  // namespace velmora::test
