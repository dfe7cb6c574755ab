#include "view/compose.h"

#include <algorithm>

#include "rip/channel_buffer.h"
#include "rip/velmora_doc.h"
#include "view/plot_channel.h"

namespace velmora {

std::vector<COLORREF> ChannelViewPalette() {
    std::vector<COLORREF> palette = {kWhite, kMarkerGrey};
    palette.insert(palette.end(), kChannelColors.begin(), kChannelColors.end());
    return palette;
}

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
    // every channel is drawn over them; within a band the channels go in slot order, as over
    // the whole picture, and neighbouring visible slots with the same offsets are drawn
    // together.
    constexpr int32_t kBandLines = 16;
    for (int32_t first = firstLine; first < endLine; first += kBandLines) {
        const int32_t end = std::min(endLine, first + kBandLines);
        canvas.FillSolidRect(0, first, canvas.Width(), end, kWhite);
        ChannelLayer layers[MAX_CHANNELS];
        int32_t count = 0;
        int32_t offsetX = 0;
        int32_t offsetY = 0;
        auto flush = [&] {
            PlotChannels(offsetX, offsetY, layers, count, doc.m_loadedWidthBytes,
                         doc.m_loadedHeight, view.m_zoom, &canvas, first, end);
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
}

}  // namespace velmora
