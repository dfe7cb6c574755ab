#include "view/compose.h"

#include "rip/velmora_doc.h"
#include "view/plot_channel.h"

namespace velmora {

void ComposeChannelView(CVELMORADoc& doc, const ViewState& view, PixelCanvas& canvas) {
    doc.LoadRegion(view.m_originX, view.m_originY,
                   ClientRect{0, 0, canvas.Width(), canvas.Height()}, view.m_zoom);
    canvas.FillSolidRect(0, 0, canvas.Width(), canvas.Height(), kWhite);
    for (int32_t c = 0; c < MAX_CHANNELS; ++c) {
        if (doc.m_channelVisible[c] == 0)
            continue;
        PlotChannel(doc.m_viewOffsetX[c], doc.m_viewOffsetY[c], doc.m_channelData[c].get(),
                    doc.m_loadedWidthBytes, doc.m_loadedHeight, view.m_zoom, &canvas,
                    kChannelColors[c]);
    }
}

}  // namespace velmora
