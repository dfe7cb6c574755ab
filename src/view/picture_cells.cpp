/*
 * Translates between client pixels and picture dots through DotMapping. CellUnderPixel finds the
 * cell relative to the picture's start, then adds that start; PixelOfDot subtracts it first.
 */
#include "view/picture_cells.h"

#include "base/zoom.h"

namespace velmora {

IndexRange CellDots(const DotMapping& mapping, int64_t column) {
    if (column < 0)
        return {0, 0};
    const IndexRange run = mapping.DotsOnColumn(column);
    if (!run.Empty())
        return run;
    // No dot starts on this column, so the dot before the next one owns it: at zoom 3, column 4
    // lies between dot 1 (column 3) and dot 2 (column 6), giving {1, 2}.
    const int64_t next = mapping.FirstDotFrom(column + 1);
    return {next - 1, next};
}

IndexRange CellRows(const DotMapping& mapping, int32_t offsetY, int64_t line) {
    const IndexRange rows = mapping.RowsOnLine(offsetY, line);
    if (!rows.Empty())
        return rows;
    const int64_t next = mapping.FirstRowFrom(offsetY, line + 1);
    return next == 0 ? IndexRange{0, 0} : IndexRange{next - 1, next};
}

// An origin of 21 starts at dot 16 with kOriginByte, at 21 with kOrigin.
int64_t FirstShownDot(const ViewState& view, PictureStart start) {
    return start == PictureStart::kOrigin ? int64_t{view.m_originX}
                                          : int64_t{8} * (view.m_originX / 8);
}

ShownCell CellUnderPixel(const ViewState& view, int32_t px, int32_t py, PictureStart start) {
    const DotMapping mapping(SanitizeZoom(view.m_zoom));
    const int64_t firstDot = FirstShownDot(view, start);
    const IndexRange dots = CellDots(mapping, px);
    const IndexRange rows = CellRows(mapping, 0, py);
    return {{firstDot + dots.first, firstDot + dots.end},
            {view.m_originY + rows.first, view.m_originY + rows.end}};
}

std::array<int64_t, 2> PixelOfDot(const ViewState& view, int64_t x, int64_t y) {
    const DotMapping mapping(SanitizeZoom(view.m_zoom));
    // Distances left of or above the start are mapped as positive values and negated.
    const auto columnOf = [&](int64_t relative) {
        return relative >= 0 ? mapping.ColumnOfDot(relative) : -mapping.ColumnOfDot(-relative);
    };
    return {columnOf(x - FirstShownDot(view)), columnOf(y - view.m_originY)};
}

}  // namespace velmora
