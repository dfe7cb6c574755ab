#pragma once

#include <cstdint>

namespace velmora {

// One past the last dot of the widest row a 32-bit byte count can hold (8 x INT32_MAX), and
// one past the last row a 32-bit row count can hold. The inverse maps below answer inside
// these limits, so their results fit any loop over a channel buffer.
inline constexpr int64_t kDotLimit = int64_t{8} * INT32_MAX;
inline constexpr int64_t kRowLimit = INT32_MAX;

// Indices first to end - 1; empty when end <= first.
struct IndexRange {
    int64_t first;
    int64_t end;

    bool Empty() const { return end <= first; }
    bool operator==(const IndexRange&) const = default;
};

// What lies under one screen pixel of a channel drawn at some screen offset: the dots whose
// column is that pixel's and the rows whose line is that pixel's, both within the channel's
// buffer, and whether the pixel is where the channel's row-end marker stands on those rows.
// Below zoom 1 not every dot of the run is shown: see DotMapping::SampledDots.
struct PixelDots {
    IndexRange dots;
    IndexRange rows;
    bool marker;

    bool operator==(const PixelDots&) const = default;
};

// Where the dot plotter puts dot c of row i of a channel drawn at screen offset
// (offsetX, offsetY) pixels, and back. The dot lands on column offsetX + trunc(c x zoom) and
// line trunc(offsetY + i x zoom): each product and sum in double precision (the zoom widened
// from float), truncated toward zero, in 64 bits so that no 32-bit offset, index or count
// overflows on the way. offsetX is added after the truncation and offsetY before it, so a
// negative offsetY groups rows differently from a positive one. Both maps never decrease as
// the dot or row grows, which is all the inverse maps rely on. Every answer is exact for any
// zoom in range, powers of two or not.
class DotMapping {
  public:
    // The zoom is kept in range as SanitizeZoom keeps it (NaN counts as 1).
    explicit DotMapping(float zoom);

    float Zoom() const { return m_zoom; }
    // The zoom when it is a whole number (1 to 64), else 0: consecutive dots then stand
    // exactly that many pixels apart.
    int64_t WholeZoom() const { return m_step; }
    // k when the zoom is 2^-k with k >= 1 (k <= 6 in range): every column X then holds the
    // 2^k dots X x 2^k to (X + 1) x 2^k - 1. Else -1.
    int32_t RunShift() const { return m_runShift; }

    // trunc(dot x zoom), the column of `dot` before offsetX is added; 0 <= dot <= kDotLimit.
    int64_t ColumnOfDot(int64_t dot) const {
        return m_step != 0 ? dot * m_step : static_cast<int64_t>(dot * static_cast<double>(m_zoom));
    }
    // The column of a row's last dot, dot 8 x widthBytes - 1, where the row-end marker
    // stands; 0 when widthBytes <= 0 (no dot visited).
    int64_t LastColumn(int32_t widthBytes) const {
        return widthBytes >= 1 ? ColumnOfDot(int64_t{8} * widthBytes - 1) : 0;
    }
    // trunc(offsetY + row x zoom), the screen line of `row`; 0 <= row <= kRowLimit.
    int64_t LineOfRow(int32_t offsetY, int64_t row) const {
        return static_cast<int64_t>(offsetY + static_cast<double>(row) * m_zoom);
    }
    // trunc(row x zoom): the rows of one group share a line whatever offsetY is, up to the
    // split of LineOfGroup; 0 <= row <= kRowLimit.
    int64_t GroupOfRow(int64_t row) const {
        return static_cast<int64_t>(static_cast<double>(row) * m_zoom);
    }
    // Whether row x zoom is a whole number (row 0 always).
    bool IsExactRow(int64_t row) const {
        const double position = static_cast<double>(row) * m_zoom;
        return position == static_cast<double>(static_cast<int64_t>(position));
    }
    // The line of the rows of `group` below zoom 1: offsetY + group for the exact rows; for
    // the others that too when it is not negative, else one line lower (truncation toward
    // zero). Equals LineOfRow of each such row wherever offsetY + row x zoom is computed
    // without rounding, which holds at every power-of-two zoom; any group, any offsetY.
    static int64_t LineOfGroup(int32_t offsetY, int64_t group, bool exactRows) {
        const int64_t line = offsetY + group;
        return exactRows || line >= 0 ? line : line + 1;
    }
    // Whether every dot of a run is tested in the rows of `group` (not only the run's first
    // dot): in group 0, and in every group when a whole row of widthBytes bytes lands on one
    // column. At zoom 1 and above every run is one dot, tested either way.
    bool SamplesEveryDot(int64_t group, int32_t widthBytes) const {
        return group == 0 || LastColumn(widthBytes) == 0;
    }

    // The smallest dot whose column is at least `column`: 0 for any column <= 0, kDotLimit
    // when no dot below kDotLimit reaches it. Any column.
    int64_t FirstDotFrom(int64_t column) const;
    // The dots whose column lies in first..end - 1 (a pixel column's run is one column); empty
    // when end <= first, and at zoom above 1 for a column between two dots' columns.
    IndexRange DotsOnColumns(int64_t first, int64_t end) const;
    IndexRange DotsOnColumn(int64_t column) const;
    // The smallest row whose line is at least `line`: 0 when row 0 is already there, kRowLimit
    // when no row below kRowLimit reaches it. Any line, any offsetY.
    int64_t FirstRowFrom(int32_t offsetY, int64_t line) const;
    // The rows whose line lies in first..end - 1; empty when end <= first, and at zoom above 1
    // for a line between two rows' lines.
    IndexRange RowsOnLines(int32_t offsetY, int64_t first, int64_t end) const;
    IndexRange RowsOnLine(int32_t offsetY, int64_t line) const;
    // Of `run` (dots sharing a column), the dots the plotter tests in `row`: all of them where
    // SamplesEveryDot holds for the row's group, else the first alone; empty for an empty run.
    IndexRange SampledDots(IndexRange run, int64_t row, int32_t widthBytes) const;

    // The hit test: what lies under screen pixel (px, py) of a channel of `height` rows of
    // `widthBytes` bytes drawn at (offsetX, offsetY). Ranges are clipped to the buffer, so a
    // pixel beside the channel, between spread dots or lines, or of a buffer with no rows
    // gives empty ranges; negative sizes count as 0. The marker stands on every row of the
    // pixel's line, also when widthBytes <= 0, and only where rows are.
    PixelDots DotsUnderPixel(int32_t px, int32_t py, int32_t offsetX, int32_t offsetY,
                             int32_t widthBytes, int32_t height) const;

  private:
    float m_zoom;
    int64_t m_step;
    int32_t m_runShift;
};

}  // namespace velmora
