#include "base/dot_mapping.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/zoom.h"

namespace velmora {
namespace {

int64_t WholeNumberOf(float zoom) {
    const auto whole = static_cast<int64_t>(zoom);
    return whole == zoom ? whole : 0;
}

int32_t RunShiftOf(float zoom) {
    int exponent = 0;
    if (std::frexp(zoom, &exponent) != 0.5f || exponent > 0)
        return -1;
    return 1 - exponent;
}

// Clamps an estimate into 0..limit in double precision, before the conversion could overflow.
int64_t ClampEstimate(double estimate, int64_t limit) {
    if (!(estimate > 0))
        return 0;
    return estimate >= static_cast<double>(limit) ? limit : static_cast<int64_t>(estimate);
}

// The smallest index in 0..limit whose image under the non-decreasing `map` is at least
// `target`, or limit when there is none, starting from an estimate that the division by the
// zoom puts within a step or two of it.
template <class Map>
int64_t FirstReaching(const Map& map, int64_t target, int64_t estimate, int64_t limit) {
    if (map(0) >= target)
        return 0;
    if (map(limit) < target)
        return limit;
    int64_t index = std::clamp<int64_t>(estimate, 1, limit);
    while (map(index) < target)
        ++index;
    while (map(index - 1) >= target)
        --index;
    return index;
}

int64_t Next(int64_t value) {
    return value == std::numeric_limits<int64_t>::max() ? value : value + 1;
}

}  // namespace

DotMapping::DotMapping(float zoom)
    : m_zoom(SanitizeZoom(zoom)), m_step(WholeNumberOf(m_zoom)), m_runShift(RunShiftOf(m_zoom)) {}

int64_t DotMapping::FirstDotFrom(int64_t column) const {
    const double estimate = std::ceil(static_cast<double>(column) / m_zoom);
    return FirstReaching([this](int64_t dot) { return ColumnOfDot(dot); }, column,
                         ClampEstimate(estimate, kDotLimit), kDotLimit);
}

IndexRange DotMapping::DotsOnColumns(int64_t first, int64_t end) const {
    const int64_t from = FirstDotFrom(first);
    return {from, end <= first ? from : FirstDotFrom(end)};
}

IndexRange DotMapping::DotsOnColumn(int64_t column) const {
    return DotsOnColumns(column, Next(column));
}

int64_t DotMapping::FirstRowFrom(int32_t offsetY, int64_t line) const {
    // A line above 0 is reached where offsetY + row x zoom reaches it; a line at or below 0
    // where that exceeds line - 1, truncation being toward zero.
    const double reach = static_cast<double>(line) - offsetY - (line > 0 ? 0 : 1);
    const double rows = reach / m_zoom;
    const double estimate = line > 0 ? std::ceil(rows) : std::floor(rows) + 1;
    return FirstReaching([&](int64_t row) { return LineOfRow(offsetY, row); }, line,
                         ClampEstimate(estimate, kRowLimit), kRowLimit);
}

IndexRange DotMapping::RowsOnLines(int32_t offsetY, int64_t first, int64_t end) const {
    const int64_t from = FirstRowFrom(offsetY, first);
    return {from, end <= first ? from : FirstRowFrom(offsetY, end)};
}

IndexRange DotMapping::RowsOnLine(int32_t offsetY, int64_t line) const {
    return RowsOnLines(offsetY, line, Next(line));
}

IndexRange DotMapping::SampledDots(IndexRange run, int64_t row, int32_t widthBytes) const {
    if (run.Empty() || SamplesEveryDot(GroupOfRow(row), widthBytes))
        return run;
    return {run.first, run.first + 1};
}

PixelDots DotMapping::DotsUnderPixel(int32_t px, int32_t py, int32_t offsetX, int32_t offsetY,
                                     int32_t widthBytes, int32_t height) const {
    const int64_t column = int64_t{px} - offsetX;
    const IndexRange dots = DotsOnColumn(column);
    const IndexRange rows = RowsOnLine(offsetY, py);
    const int64_t dotCount = int64_t{8} * std::max(widthBytes, 0);
    const int64_t rowCount = std::max(height, 0);
    PixelDots under;
    under.dots = {std::min(dots.first, dotCount), std::min(dots.end, dotCount)};
    under.rows = {std::min(rows.first, rowCount), std::min(rows.end, rowCount)};
    under.marker = !under.rows.Empty() && column == LastColumn(widthBytes);
    return under;
}

}  // namespace velmora
