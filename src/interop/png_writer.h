#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/file_layer.h"
#include "base/pixel_canvas.h"

namespace velmora {

// The picture's colours in order of first appearance (reading order); empty when it holds
// more than 256, which no palette can hold.
std::optional<std::vector<COLORREF>> CanvasPalette(const PixelCanvas& canvas);

// Paints lines firstLine to endLine - 1 of the picture onto `band`, a band of it
// (PixelCanvas::Band) holding those lines. Called on several workers at once, for different
// bands.
using PngBandPainter = std::function<void(PixelCanvas& band, int32_t firstLine, int32_t endLine)>;

// Writes a width x height PNG (sides 1 and up) whose lines `paint` draws, a band of a few
// MiB at a time, so memory stays at a few bands whatever the size. With a palette of 1 to
// 256 colours that holds every colour the picture shows, an indexed PNG at the smallest bit
// depth the palette allows; otherwise (an empty palette) 8-bit RGB. The bands are drawn and
// compressed (zlib's fastest level, no row filter, as independent deflate blocks joined into
// one stream) on the shared workers and written in order. The file replaces `path` only when
// complete. Returns the refusal, empty when written; a colour outside the palette is one.
std::optional<std::string> WritePngInBands(FileSystem& fileSystem, const std::string& path,
                                           int32_t width, int32_t height,
                                           const std::vector<COLORREF>& palette,
                                           const PngBandPainter& paint);

// The whole canvas, indexed when it holds at most 256 colours.
std::optional<std::string> WriteCanvasPng(FileSystem& fileSystem, const std::string& path,
                                          const PixelCanvas& canvas);

}  // namespace velmora
