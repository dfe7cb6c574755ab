#include "interop/thumbnail.h"

#include <algorithm>
#include <cmath>

#include "rip/velmora_doc.h"
#include "view/compose.h"
#include "view/overview_cache.h"
#include "view/view_mode.h"

namespace velmora {
namespace {

// A thumbnail shows the page as printed: the tone view, from the file's overview where there
// is one (built and cached for a large file), so that even a huge file takes a moment.
void ComposeThumbnailView(CVELMORADoc& doc, const ViewState& view, PixelCanvas& canvas) {
    const std::unique_ptr<ToneOverview> overview = OverviewForExport(doc, view);
    ComposeView(doc, view, ViewMode::Tone, canvas, overview.get());
}

}  // namespace

PixelCanvas ComposeThumbnail(CVELMORADoc& doc, int32_t size) {
    size = std::clamp(size, 1, kMaxThumbnailSize);
    const int64_t width = std::max(doc.m_header.Width, 0);  // DotsPerLine
    const int64_t height = std::max(doc.m_header.Height, 0);
    if (width == 0 || height == 0)
        return PixelCanvas(1, 1);
    const int64_t longer = std::max(width, height);
    float zoom = kMaxZoom;
    while (zoom > kMinZoom && static_cast<double>(longer) * zoom > size)
        zoom /= 2;
    const auto side = [&](int64_t dots) {
        return static_cast<int32_t>(std::clamp<double>(std::ceil(dots * double{zoom}), 1, 1 << 30));
    };
    PixelCanvas drawn(side(width), side(height));
    ViewState view;
    view.m_zoom = zoom;
    ComposeThumbnailView(doc, view, drawn);
    const int32_t drawnLonger = std::max(drawn.Width(), drawn.Height());
    if (drawnLonger <= size)
        return drawn;
    const double scale = static_cast<double>(size) / drawnLonger;
    PixelCanvas fitted(std::max(1, static_cast<int32_t>(drawn.Width() * scale)),
                       std::max(1, static_cast<int32_t>(drawn.Height() * scale)));
    for (int32_t y = 0; y < fitted.Height(); ++y) {
        const auto sourceY = static_cast<int32_t>(int64_t{y} * drawn.Height() / fitted.Height());
        for (int32_t x = 0; x < fitted.Width(); ++x) {
            const auto sourceX = static_cast<int32_t>(int64_t{x} * drawn.Width() / fitted.Width());
            fitted.Row(y)[x] = drawn.Row(sourceY)[sourceX];
        }
    }
    return fitted;
}

}  // namespace velmora
