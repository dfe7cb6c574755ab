#include "stats/ink_load_overlay.h"

#include <algorithm>
#include <cstdint>

#include "base/dot_mapping.h"

namespace velmora {
namespace {

// The first pixel column (or line) of dot (or line) `relative` to the origin; negative ones
// mirror the positive ones, as the view puts nothing there.
int64_t PixelOf(const DotMapping& mapping, int64_t relative) {
    const int64_t limited = std::clamp(relative, -kDotLimit, kDotLimit);
    return limited >= 0 ? mapping.ColumnOfDot(limited) : -mapping.ColumnOfDot(-limited);
}

}  // namespace

double InkLoadTint(double loadPercent, double limitPercent) {
    const double over = (loadPercent - limitPercent) / std::max(limitPercent, 100.0);
    return 0.25 + 0.5 * std::clamp(over, 0.0, 1.0);
}

void TintInkLoad(PixelCanvas& canvas, const ViewState& view, const std::vector<HotWindow>& windows,
                 double limitPercent) {
    const DotMapping mapping(view.m_zoom);
    const int64_t firstLine = canvas.FirstLine();
    const int64_t endLine = canvas.EndLine();
    // A pixel that shows any dot of the window is tinted: below zoom 1 a pixel holds the last
    // dot of a window and the first of the next.
    const auto end = [&](int64_t last) {
        return std::max(PixelOf(mapping, last + 1), PixelOf(mapping, last) + 1);
    };
    const auto bottomOf = [&](const HotWindow& window) {
        return end(window.box.y + window.box.height - 1 - view.m_originY);
    };
    // The windows come top row first, so those that end above the lines held (a band of a
    // taller picture) are passed over at once.
    auto window = std::partition_point(windows.begin(), windows.end(), [&](const HotWindow& w) {
        return bottomOf(w) <= firstLine;
    });
    // A pixel where two windows meet (below zoom 1) takes the stronger tint, once.
    std::vector<uint16_t> shares;
    for (; window != windows.end(); ++window) {
        const int64_t top = PixelOf(mapping, window->box.y - view.m_originY);
        if (top >= endLine)
            break;
        const int64_t bottom = std::min(bottomOf(*window), endLine);
        const int64_t left = std::max<int64_t>(PixelOf(mapping, window->box.x - view.m_originX), 0);
        const int64_t right = std::min<int64_t>(
            end(window->box.x + window->box.width - 1 - view.m_originX), canvas.Width());
        if (left >= right || std::max(top, firstLine) >= bottom)
            continue;
        if (shares.empty())
            shares.assign(static_cast<size_t>(canvas.Width() * (endLine - firstLine)), 0);
        const auto share =
            static_cast<uint16_t>(InkLoadTint(window->loadPercent, limitPercent) * 256);
        for (int64_t y = std::max(top, firstLine); y < bottom; ++y) {
            uint16_t* row = shares.data() + (y - firstLine) * canvas.Width();
            for (int64_t x = left; x < right; ++x)
                row[x] = std::max(row[x], share);
        }
    }
    if (shares.empty())
        return;
    for (auto y = static_cast<int32_t>(firstLine); y < endLine; ++y) {
        uint32_t* row = canvas.Row(y);
        const uint16_t* rowShares = shares.data() + (y - firstLine) * canvas.Width();
        for (int32_t x = 0; x < canvas.Width(); ++x) {
            const uint32_t share = rowShares[x];
            if (share == 0)
                continue;
            const COLORREF colour = PixelCanvas::FromStored(row[x]);
            const uint32_t r = ((colour & 0xFFu) * (256 - share) + 255 * share) >> 8;
            const uint32_t g = (((colour >> 8) & 0xFFu) * (256 - share)) >> 8;
            const uint32_t b = (((colour >> 16) & 0xFFu) * (256 - share)) >> 8;
            row[x] = PixelCanvas::ToStored(r | g << 8 | b << 16);
        }
    }
}

}  // namespace velmora
