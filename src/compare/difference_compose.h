#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/file_layer.h"
#include "base/pixel_canvas.h"
#include "rip/rip_header.h"
#include "view/compose.h"

namespace velmora {

// The colours of the difference picture: dots set in A alone, in B alone, and in both; a
// pixel where dots of A alone and of B alone land together.
inline constexpr COLORREF kOnlyAColour = 0x002020E0;      // red
inline constexpr COLORREF kOnlyBColour = 0x00E07010;      // blue
inline constexpr COLORREF kCommonColour = 0x00DCDCDC;     // light grey, lighter than the marker
inline constexpr COLORREF kBothKindsColour = 0x00E020A0;  // purple

// Every colour the difference picture shows.
inline std::vector<COLORREF> DifferencePalette() {
    return {kWhite, kMarkerGrey, kCommonColour, kOnlyAColour, kOnlyBColour, kBothKindsColour};
}

// One side of a comparison: the file and its accepted header, DotsPerLine in word 20.
struct ComparedFile {
    std::string path;
    RipHeader header;
};

// Opens the file at `path` and checks its header as the RIP open does: the open command's
// refusal message, or null with `file` filled in.
const char* OpenComparedFile(FileSystem& fileSystem, const std::string& path, ComparedFile& file,
                             RipHeader* asRead = nullptr);

// The channel layout the picture follows, as the document holds it.
struct ChannelLayout {
    std::array<int32_t, MAX_CHANNELS> visible{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    std::array<int32_t, MAX_CHANNELS> offsetX{};  // screen pixels
    std::array<int32_t, MAX_CHANNELS> offsetY{};
};

// The picture of the differences, for the screen and the command line alike. It is a tool
// for finding differences, so unlike the channel view it hides none: the region is dots X to
// X + w - 1 of lines Y to Y + h - 1 (X, Y the origin, to the dot), w and h the client size
// over the zoom cut to the larger DotsPerLine and Height past the origin, the last
// DotsPerLine mod 8 dots included. Each file's dots are those the comparison compares (clear
// outside its image, past its end, and in the padding past DotsPerLine). Every dot (k, i) of
// a visible slot lands, as the plotter maps it, on pixel (offsetX + trunc(k x zoom),
// trunc(offsetY + i x zoom)) at that slot's offsets, and each row puts the slot's row-end
// marker on its line at the column of the region's last dot. A pixel shows, of everything
// that lands on it over every visible slot, purple (kBothKindsColour) for dots only in A and
// only in B, else red for only in A, blue for only in B, the marker, light grey for dots set
// in both, white: below zoom 1 a pixel thus tells any difference in its block, and the marker
// never covers one. Rows past both files' data cost nothing but their markers, and the region
// is read a band of rows at a time, so memory follows the client area. False, with a white
// picture, when either file cannot be opened.
bool ComposeDifferenceView(FileSystem& fileSystem, const ComparedFile& a, const ComparedFile& b,
                           const ChannelLayout& layout, const ViewState& view, PixelCanvas& canvas);

}  // namespace velmora
