#pragma once

#include <climits>
#include <cstdint>

#include "base/pixel_canvas.h"
#include "rip/channel_buffer.h"

namespace velmora {

// Plots one channel: `height` rows of `widthBytes` bytes, most significant bit leftmost, at
// screen offset (offsetX, offsetY) pixels, onto `canvas` in `colour`. Dot c of row i lands on
// column trunc(c x zoom) + offsetX and line trunc(offsetY + i x zoom) (DotMapping). Below zoom 1
// the dots sharing a screen column are sampled: in the rows with trunc(i x zoom) = 0 every dot is
// tested, in later rows only the first dot of each run, and when a whole row lands on one
// column every dot of every row. After each row a grey marker (kMarkerGrey) is drawn at the
// column of the row's last dot (offsetX itself when widthBytes <= 0), so the last dot column
// shows grey. Null data or canvas, or height <= 0, draw nothing, no marker either. Pixels
// outside the canvas are dropped.
void PlotChannel(int32_t offsetX, int32_t offsetY, const uint8_t* data, int32_t widthBytes,
                 int32_t height, float zoom, PixelCanvas* canvas, COLORREF colour);

// The same for a document's channel slot, with the document's loaded size: a blank buffer
// draws its markers only; a reduced buffer draws the picture of the zoom it was loaded at,
// which is `zoom` whenever the load that made it ran for this draw. A null slot draws nothing.
// Only canvas lines firstLine to endLine - 1 are drawn, exactly as a whole draw draws them, so
// that a picture can be drawn band by band with every channel while its lines are in the cache.
void PlotChannel(int32_t offsetX, int32_t offsetY, const ChannelBuffer* data, int32_t widthBytes,
                 int32_t height, float zoom, PixelCanvas* canvas, COLORREF colour,
                 int32_t firstLine = 0, int32_t endLine = INT32_MAX);

struct ChannelLayer {
    const ChannelBuffer* data;  // null draws nothing
    COLORREF colour;
};

// Slots that share their screen offsets, drawn exactly as PlotChannel would draw them one
// after another in the given order (a dot takes the colour of the last slot that sets it);
// where they hold rows of bytes at zoom 1 and above, neighbouring pixels are blended with
// every slot in turn and stored once. At most MAX_CHANNELS layers are drawn together; more are
// drawn one by one.
void PlotChannels(int32_t offsetX, int32_t offsetY, const ChannelLayer* layers, int32_t count,
                  int32_t widthBytes, int32_t height, float zoom, PixelCanvas* canvas,
                  int32_t firstLine = 0, int32_t endLine = INT32_MAX);

}  // namespace velmora
