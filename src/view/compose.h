#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "base/pixel_canvas.h"
#include "base/zoom.h"
#include "rip/rip_header.h"

namespace velmora {

class CVELMORADoc;

// The view's own state: origin in dots and lines, zoom in screen pixels per dot (always a
// power of two, kept between kMinZoom and kMaxZoom by the navigation commands).
struct ViewState {
    int32_t m_originX = 0;
    int32_t m_originY = 0;
    float m_zoom = 1.0f;
};

// Channel colours by slot: K, C, M, Y, LC, LM, R1, R2, then four unnamed slots.
inline constexpr std::array<COLORREF, MAX_CHANNELS> kChannelColors = {
    0x00000000, 0x00EFAE00, 0x008C00EC, 0x0000F2FF, 0x00F6CF6D, 0x00C19AF4,
    0x00646464, 0x00DE00DE, 0x00DE0064, 0x0000FFFF, 0x00C8FA00, 0x0000FA00};

// Every colour the channel view's picture may hold: white, the marker grey and the channel
// colours (14 in all, so an indexed PNG of 4 bits per pixel holds any picture of it).
std::vector<COLORREF> ChannelViewPalette();

// The picture of a draw, exactly as every target shows it (screen, printer, print preview,
// the command-line export): the document reloads the region for the canvas's size at the
// view's origin and zoom, then every visible channel is plotted onto white in slot order.
// The canvas's size is the client size.
void ComposeChannelView(CVELMORADoc& doc, const ViewState& view, PixelCanvas& canvas);

// The two halves of ComposeChannelView, for a picture drawn band by band (an export of any
// size): the load of the region for a picture of width x height, then the drawing of its
// lines firstLine to endLine - 1 onto `canvas`, which may be a band of the picture
// (PixelCanvas::Band) holding those lines. The drawing only reads the document, so bands may
// be drawn on several threads at once between loads.
void LoadChannelViewRegion(CVELMORADoc& doc, const ViewState& view, int32_t width, int32_t height);
void ComposeChannelViewLines(const CVELMORADoc& doc, const ViewState& view, PixelCanvas& canvas,
                             int32_t firstLine, int32_t endLine);

}  // namespace velmora
