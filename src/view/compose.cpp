#include "view/compose.h"

#include <algorithm>

#include "base/parallel.h"
#include "rip/channel_buffer.h"
#include "rip/velmora_doc.h"
#include "view/plot_channel.h"

namespace velmora {

std::vector<COLORREF> ChannelViewPalette() {
    std::vector<COLORREF> palette = {kWhite, kMarkerGrey};
    palette.insert(palette.end(), kChannelColors.begin(), kChannelColors.end());
    return palette;
}

namespace {

// Lines first to end - 1 of the picture: white, then every visible channel in slot order,
// neighbouring visible slots with the same offsets together.
void ComposeBand(const CVELMORADoc& doc, const ViewState& view, PixelCanvas& canvas, int32_t first,
                 int32_t end) {
    canvas.FillSolidRect(0, first, canvas.Width(), end, kWhite);
    ChannelLayer layers[MAX_CHANNELS];
    int32_t count = 0;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    auto flush = [&] {
        PlotChannels(offsetX, offsetY, layers, count, doc.m_loadedWidthBytes, doc.m_loadedHeight,
                     view.m_zoom, &canvas, first, end);
        count = 0;
    };
    for (int32_t c = 0; c < MAX_CHANNELS; ++c) {
        if (doc.m_channelVisible[c] == 0 || doc.m_channelData[c] == nullptr)
            continue;
        if (count > 0 && (doc.m_viewOffsetX[c] != offsetX || doc.m_viewOffsetY[c] != offsetY))
            flush();
        offsetX = doc.m_viewOffsetX[c];
        offsetY = doc.m_viewOffsetY[c];
        layers[count++] = {doc.m_channelData[c].get(), kChannelColors[c]};
    }
    flush();
}

}  // namespace

void ComposeChannelView(CVELMORADoc& doc, const ViewState& view, PixelCanvas& canvas) {
    LoadChannelViewRegion(doc, view, canvas.Width(), canvas.Height());
    ComposeChannelViewLines(doc, view, canvas, 0, canvas.Height());
}

void LoadChannelViewRegion(CVELMORADoc& doc, const ViewState& view, int32_t width, int32_t height) {
    doc.LoadRegion(view.m_originX, view.m_originY, ClientRect{0, 0, width, height}, view.m_zoom);
}

void ComposeChannelViewLines(const CVELMORADoc& doc, const ViewState& view, PixelCanvas& canvas,
                             int32_t firstLine, int32_t endLine) {
    // Band by band, so that each band's lines stay in the cache from their white fill until
    // every channel is drawn over them; the bands write disjoint lines, so the shared workers
    // draw them at the same time.
    constexpr int32_t kBandLines = 16;
    const int64_t bands = (int64_t{endLine} - firstLine + kBandLines - 1) / kBandLines;
    ParallelFor(bands, 1, [&](int64_t firstBand, int64_t endBand) {
        for (int64_t band = firstBand; band < endBand; ++band) {
            const int32_t first = firstLine + static_cast<int32_t>(band * kBandLines);
            ComposeBand(doc, view, canvas, first, std::min(endLine, first + kBandLines));
        }
    });
}

}  // namespace velmora
