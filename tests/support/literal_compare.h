#pragma once

#include <string>

#include "base/pixel_canvas.h"
#include "compare/difference_compose.h"
#include "compare/rip_compare.h"

namespace velmora::test {

// The slow yardstick for the comparison: a literal transcription of its definitions. Both
// files are read whole; each header is checked as the RIP open checks it; then every dot of
// every slot below the larger Colors, line below the larger Height and dot below the larger
// DotsPerLine is looked up bit by bit in each file (clear where the dot lies outside that
// file's image or past its end), and every shift is tried over the whole plane, one dot at a
// time. Keep the files given to it small.
CompareResult ReferenceCompare(const std::string& pathA, const std::string& pathB,
                               const CompareOptions& options);

// The difference picture, transcribed: the region measured as the loader measures it against
// the larger Colors, DotsPerLine and Height (client size over the zoom, truncated, cut to the
// image past the origin, then to whole bytes); for every visible slot three byte buffers
// filled dot by dot from the two files (both set, A alone, B alone); white, then every slot's
// common buffer, then every slot's A-alone and B-alone buffers, each plotted by the literal
// plotter at the slot's offsets.
PixelCanvas ReferenceDifferenceCompose(const std::string& pathA, const std::string& pathB,
                                       const ChannelLayout& layout, const ViewState& view,
                                       int32_t width, int32_t height);

}  // namespace velmora::test
