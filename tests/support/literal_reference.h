#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/pixel_canvas.h"
#include "rip/rip_header.h"
#include "view/compose.h"

namespace velmora::test {

// The slow yardstick for the product's loader, plotter and compose: a literal transcription of
// the region loader (one seek, then a whole-record read of BytesPerLine bytes per record into
// a line buffer, copied into one byte buffer per channel) and of the plotter (its three
// call-long state variables, one SetPixel per tested dot), with the product's decisions:
// - the zoom is kept between kMinZoom and kMaxZoom (NaN counts as 1);
// - the client area measured in dots and lines saturates at the 32-bit limits;
// - a region past the image counts as 0 wide or 0 high;
// - file offsets are 64-bit;
// - bytes of a record past the end of the file, record bytes before the record's start or
//   after its end (origins below 0), and lines before the first read as zero;
// - coordinates beyond the 32-bit range are dropped like any pixel outside the picture.
// It allocates the region's full size and a BytesPerLine line buffer, as the loader it
// transcribes does: keep the files and clients given to it modest.

// The document settings a draw reads besides the file.
struct ReferenceDocSettings {
    std::array<int32_t, MAX_CHANNELS> channelVisible{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    std::array<int32_t, MAX_CHANNELS> viewOffsetX{};
    std::array<int32_t, MAX_CHANNELS> viewOffsetY{};
};

struct ReferenceRegion {
    // False when the file cannot be opened or the RIP open would refuse its header; then the
    // picture is white.
    bool loaded = false;
    int32_t widthBytes = 0;
    int32_t height = 0;
    // Colors buffers of height rows of widthBytes bytes.
    std::vector<std::vector<uint8_t>> channels;
};

// Reads the file's header as the RIP open does, then loads the region at origin (x dots,
// y lines) for a client of clientWidth x clientHeight pixels at `zoom`.
ReferenceRegion ReferenceLoadRegion(const std::string& ripPath, int32_t x, int32_t y,
                                    int32_t clientWidth, int32_t clientHeight, float zoom);

void ReferencePlotChannel(int32_t offsetX, int32_t offsetY, const uint8_t* data, int32_t widthBytes,
                          int32_t height, float zoom, PixelCanvas* canvas, COLORREF colour);

// The whole draw: white, then channels 0 to 11 in order where visible and loaded.
PixelCanvas ReferenceCompose(const std::string& ripPath, const ReferenceDocSettings& settings,
                             const ViewState& view, int32_t width, int32_t height);

}  // namespace velmora::test
