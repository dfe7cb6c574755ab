#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/dot_mapping.h"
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

// The plotter's coordinates, each formula as stated, in double precision, truncated toward
// zero: dot c lands on column trunc(c x zoom), row i on line trunc(offsetY + i x zoom), and the
// row's position is trunc(i x zoom).
int64_t ReferenceColumn(int64_t dot, float zoom);
int64_t ReferenceLine(int32_t offsetY, int64_t row, float zoom);
int64_t ReferenceRowPosition(int64_t row, float zoom);

// The inverse maps by their definition: the smallest dot in 0..kDotLimit whose column is at
// least `column` (the smallest row in 0..kRowLimit whose line is at least `line`), or the
// limit when none is, found by bisection over the formula.
int64_t ReferenceFirstDotFrom(int64_t column, float zoom);
int64_t ReferenceFirstRowFrom(int32_t offsetY, int64_t line, float zoom);

// Per row of a channel of `height` rows of `widthBytes` bytes, whether the plotter's three
// call-long state variables let it test each dot (8 x widthBytes per row).
std::vector<std::vector<bool>> ReferenceTestedDots(int32_t widthBytes, int32_t height, float zoom);

// What a pixel shows of a channel, found by visiting every dot and row of it: the dots that
// land on the pixel's column and the rows that land on its line, in order, and whether a
// row-end marker is drawn there.
struct ReferencePixel {
    std::vector<int64_t> dots;
    std::vector<int64_t> rows;
    bool marker = false;
};
ReferencePixel ReferenceDotsUnderPixel(int32_t px, int32_t py, int32_t offsetX, int32_t offsetY,
                                       int32_t widthBytes, int32_t height, float zoom);

void ReferencePlotChannel(int32_t offsetX, int32_t offsetY, const uint8_t* data, int32_t widthBytes,
                          int32_t height, float zoom, PixelCanvas* canvas, COLORREF colour);

// The whole draw: white, then channels 0 to 11 in order where visible and loaded.
PixelCanvas ReferenceCompose(const std::string& ripPath, const ReferenceDocSettings& settings,
                             const ViewState& view, int32_t width, int32_t height);

}  // namespace velmora::test
