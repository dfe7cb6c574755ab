#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "base/pixel_canvas.h"
#include "compare/difference_compose.h"
#include "compare/rip_compare.h"

namespace velmora::test {

// The slow yardstick for the comparison: a literal transcription of its definitions. Both
// files are read whole; each header is checked as the RIP open checks it; then every dot of
// every slot below the larger Colors, line below the larger Height and dot below the larger
// DotsPerLine is looked up bit by bit in each file (clear where the dot lies outside that
// file's image or past its end; with the padding, outside its record), and every shift is
// tried over the whole plane, one dot at a time. Every bit past the larger DotsPerLine and
// below the larger BytesPerLine x 8 whose two records' bits differ is a padding bit that
// differs. With a region cell G, the differing dots are put in cells of G x G dots from (0, 0)
// and the cells that touch by an edge or a corner flooded into regions, each with the box and
// the counts of its dots. Keep the files given to it small.
CompareResult ReferenceCompare(const std::string& pathA, const std::string& pathB,
                               const CompareOptions& options);

// A differing dot: slot, x, y and whether it is set in A.
using DifferingDot = std::tuple<int64_t, int64_t, int64_t, bool>;

// The regions of `dots`: cells of g x g dots from (0, 0) that hold one, joined where they share
// an edge or a corner, each with the box of its dots and their counts per slot, in the order
// of the box's top, left, width and height.
std::vector<DifferenceRegion> ReferenceRegions(const std::vector<DifferingDot>& dots, int64_t g);

// The difference picture, transcribed: the region is dots X to X + w - 1 of lines Y to
// Y + h - 1 (X, Y the origin), w and h the client size over the zoom, truncated, cut to the
// larger DotsPerLine and Height past the origin. Every dot (k, i) of it, in every visible slot,
// lands on pixel (offsetX + trunc(k x zoom), trunc(offsetY + i x zoom)) of that slot, and every
// row i puts the slot's marker on (offsetX + trunc((w - 1) x zoom), same line), column 0 when
// w is 0. A pixel is purple where both a dot only in A and one only in B land, else red, blue,
// marker grey, light grey (both set) or white, in that order, from what lands there.
PixelCanvas ReferenceDifferenceCompose(const std::string& pathA, const std::string& pathB,
                                       const ChannelLayout& layout, const ViewState& view,
                                       int32_t width, int32_t height);

}  // namespace velmora::test
