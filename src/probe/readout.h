#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_layer.h"
#include "rip/rip_header.h"
#include "view/compose.h"
#include "view/picture_cells.h"

namespace velmora {

// The "schema" of the readout's JSON form; a change of its keys or their meaning changes it.
inline constexpr const char* kReadoutSchema = "velmora-probe/1";

// What the file holds for one dot of one channel.
struct DotBit {
    // File offset of the dot's byte; empty where the dot lies outside the image: x or y below
    // 0, x at or past DotsPerLine, y at or past Height, or the byte past the record.
    std::optional<int64_t> offset;
    uint8_t mask = 0;  // the dot's bit in that byte, 0x80 for x = 0; 0 without an offset
    // 0 or 1; empty without an offset, past the end of the file and where the read fails.
    std::optional<int> bit;
};

// Dot x of line y of channel `channel` in `file`, read with one read of one byte. `header` is
// the document's copy, DotsPerLine in word 20.
// A null file names the offset and mask alone.
DotBit ProbeDot(ReadableFile* file, const RipHeader& header, int32_t channel, int64_t x, int64_t y);

struct ChannelReadout {
    int32_t slot = 0;
    bool visible = true;
    // Whether a dot of the channel is drawn under the pixel; then x, y and dot name it: with
    // the channel's own screen offsets taken into account, the first dot of what the pixel
    // shows, or at zoom above 1 the dot whose cell (its pixel and the gap to the next dot)
    // holds the pixel.
    bool drawn = false;
    int64_t x = 0;
    int64_t y = 0;
    DotBit dot;
    // Below zoom 1: of the block of dots the pixel stands for (the run of dots on its column
    // by the rows on its line, clipped to the loaded region), how many are set in the file,
    // and how many dots the block has.
    int64_t setDots = 0;
    int64_t blockDots = 0;
};

struct Readout {
    // The dot and line under the pixel with zero offsets (the first of a block below zoom 1,
    // the dot whose cell holds the pixel above zoom 1), also where it lies past the image.
    int64_t x = 0;
    int64_t y = 0;
    // The position in millimetres and inches, each where the header's DPI is positive.
    std::optional<double> xMm;
    std::optional<double> yMm;
    std::optional<double> xInch;
    std::optional<double> yInch;
    bool block = false;                    // below zoom 1: the channels carry their block counts
    std::vector<ChannelReadout> channels;  // one per channel of the file, slot order
};

// The document settings the readout follows.
struct ReadoutLayout {
    std::array<int32_t, MAX_CHANNELS> channelVisible{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    std::array<int32_t, MAX_CHANNELS> viewOffsetX{};
    std::array<int32_t, MAX_CHANNELS> viewOffsetY{};
};

// The readout of screen pixel (px, py) of a view of clientWidth x clientHeight pixels at
// `view`, as the dot plotter draws the region that size loads: read from `file` itself, a few
// bytes per channel (below zoom 1 one read per row of each channel's block). A null file
// gives every channel's bits as empty, the offsets still named. With PictureStart::kOrigin the
// picture is the difference picture's: from the origin's dot, not cut to whole bytes.
Readout ReadCursor(ReadableFile* file, const RipHeader& header, const ReadoutLayout& layout,
                   const ViewState& view, int32_t clientWidth, int32_t clientHeight, int32_t px,
                   int32_t py, PictureStart start = PictureStart::kOriginByte);

// The file a view's picture shows in place of its document's (compare mode's B), its header
// with DotsPerLine in word 20, and where that picture starts.
struct ReadoutSource {
    std::string path;
    RipHeader header;
    PictureStart start = PictureStart::kOriginByte;
};

// The readout of dot (x, y) with zero offsets, every channel visible: the command line's.
Readout ReadDotPosition(ReadableFile& file, const RipHeader& header, int64_t x, int64_t y);

// The words of the text form, so the window and the command line each speak their language.
struct ReadoutWords {
    const char* visible;
    const char* hidden;
    const char* bit;
    const char* offset;
    const char* mask;
    const char* none;  // what stands for a missing value
};
// One line for the position, then one line per channel.
std::string ReadoutText(const Readout& readout, const ReadoutWords& words);
// One line: position, then each channel's name and bit (with its block count below zoom 1).
std::string ReadoutSummary(const Readout& readout, const char* none);
// The JSON form: "schema", "x", "y", "x_mm", "y_mm" (null without DPI, as every missing
// value), "channels" with "slot", "name", "visible", "x", "y", "bit", "offset", "mask", and
// below zoom 1 "set_dots" and "block_dots".
std::string ReadoutJson(const Readout& readout);

// "X,Y": two decimal whole numbers as ParseInt32Text reads them, separated by one comma.
struct DotPosition {
    int32_t x;
    int32_t y;
};
std::optional<DotPosition> ParseDotPosition(std::string_view text);

}  // namespace velmora
