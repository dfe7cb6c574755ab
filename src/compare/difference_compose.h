#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "base/file_layer.h"
#include "base/pixel_canvas.h"
#include "rip/rip_header.h"
#include "view/compose.h"

namespace velmora {

// The colours of the difference picture: dots set in A alone, in B alone, and in both.
inline constexpr COLORREF kOnlyAColour = 0x002020E0;   // red
inline constexpr COLORREF kOnlyBColour = 0x00E07010;   // blue
inline constexpr COLORREF kCommonColour = 0x00DCDCDC;  // light grey, lighter than the marker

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

// The picture of the differences in the channel view's geometry, for the screen and the
// command line alike. The region is measured as the view measures it, against the larger
// Colors, DotsPerLine and Height of the two files; each file's dots are those the comparison
// compares (clear outside its image, past its end, and in the padding past DotsPerLine). For
// every visible slot three layers are plotted as the view plots a channel, at that slot's
// offsets: first the dots both set (kCommonColour) of every slot, then of every slot in turn
// the dots of A alone (kOnlyAColour) and of B alone (kOnlyBColour), so that no common dot
// hides a difference. Each layer draws the plotter's row-end marker. The region is read a band
// of lines at a time, so memory follows the client area, whatever the zoom. False, with a
// white picture, when either file cannot be opened.
bool ComposeDifferenceView(FileSystem& fileSystem, const ComparedFile& a, const ComparedFile& b,
                           const ChannelLayout& layout, const ViewState& view, PixelCanvas& canvas);

}  // namespace velmora
