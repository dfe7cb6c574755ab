#include "view/compose.h"

#include "rip/velmora_doc.h"
#include "view/plot_channel.h"

namespace velmora {

void ComposeChannelView(CVELMORADoc& doc, const ViewState& view, PixelCanvas& canvas) {
    doc.LoadRegion(view.m_originX, view.m_originY,
                   ClientRect{0, 0, canvas.Width(), canvas.Height()}, view.m_zoom);
    canvas.FillSolidRect(0, 0, canvas.Width(), canvas.Height(), kWhite);
    // Band by band, so that each band's lines stay in the cache while every channel is drawn
    // over them; within a band the channels go in slot order, as over the whole picture.
    constexpr int32_t kBandLines = 16;
    for (int32_t first = 0; first < canvas.Height(); first += kBandLines) {
        for (int32_t c = 0; c < MAX_CHANNELS; ++c) {
            if (doc.m_channelVisible[c] == 0)
                continue;
            PlotChannel(doc.m_viewOffsetX[c], doc.m_viewOffsetY[c], doc.m_channelData[c].get(),
                        doc.m_loadedWidthBytes, doc.m_loadedHeight, view.m_zoom, &canvas,
                        kChannelColors[c], first, first + kBandLines);
        }
    }
}

}  // namespace velmora
