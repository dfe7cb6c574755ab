/*
 * Finds the dot of each channel that lies under a window pixel, reads its bit from the file and
 * writes the result as text, a one-line summary or JSON. ReadCursor rebuilds the region the draw
 * loads and maps the pixel back through the zoom and each channel's offset, while ReadDotPosition
 * takes the coordinates as given. Both get offset, mask and bit from ProbeDot and fill a Readout,
 * which the three output functions format without touching the file again.
 */
#include "probe/readout.h"

#include <algorithm>
#include <cstdio>

#include "base/dot_mapping.h"
#include "base/number_text.h"
#include "base/zoom.h"
#include "rip/region_reader.h"

namespace velmora {
namespace {

constexpr double kMmPerInch = 25.4;

// A range wholly past `count` becomes empty: 10 to 12 clipped to 8 gives 8 to 8. Only the upper
// side is limited.
IndexRange Clip(IndexRange range, int64_t count) {
    return {std::min(range.first, count), std::min(range.end, count)};
}

// The dots of the image's record in a line: below DotsPerLine and within BytesPerLine.
int64_t RecordDots(const RipHeader& header) {
    // With a Width of 100 and 12 bytes per line only 96 dots are stored. The 64-bit factor keeps
    // the product from overflowing.
    return std::min<int64_t>(header.Width, int64_t{8} * header.BytesPerLine);
}

// Set bits among file dots first..end - 1 of channel `channel` on `line`, one read.
int64_t CountSetDots(ReadableFile& file, const RipHeader& header, int32_t channel, int64_t line,
                     int64_t first, int64_t end) {
    // Dots outside the record count as unset, so callers may pass ranges that run over its edges.
    first = std::max<int64_t>(first, 0);
    end = std::min(end, RecordDots(header));
    if (end <= first || line < 0 || line >= header.Height)
        return 0;
    const int64_t firstByte = first / 8;
    const int64_t offset = RecordByteOffset(header, line, channel, firstByte);
    if (offset < 0)
        return 0;
    // Dots 5 to 17 (end 18) touch bytes 0 to 2, so three bytes are read. They start as zero, and
    // what a short read leaves out counts as unset.
    std::vector<uint8_t> bytes(static_cast<size_t>((end - 1) / 8 - firstByte + 1), 0);
    if (file.ReadAt(offset, bytes.data(), static_cast<int64_t>(bytes.size())) <= 0)
        return 0;
    int64_t set = 0;
    // The leftmost dot is the top bit: dot 10 lies in byte 1 and is shifted down by 5.
    for (int64_t dot = first; dot < end; ++dot)
        set += (bytes[static_cast<size_t>(dot / 8 - firstByte)] >> (7 - dot % 8)) & 1;
    return set;
}

void SetPosition(Readout& readout, const RipHeader& header, int64_t x, int64_t y) {
    readout.x = x;
    readout.y = y;
    readout.xMm = DotsToMillimetres(static_cast<double>(x), header.XDPI, header.BitsPerPixel);
    readout.yMm = DotsToMillimetres(static_cast<double>(y), header.YDPI, 1);
    // The inch value is set exactly when the millimetres are. ReadoutText relies on this: it tests
    // only the millimetres before it dereferences both.
    if (readout.xMm)
        readout.xInch = *readout.xMm / kMmPerInch;
    if (readout.yMm)
        readout.yInch = *readout.yMm / kMmPerInch;
}

// The values go through C varargs, so each must match its format exactly, hence the casts to long
// long at the callers. A result longer than 127 characters is cut.
std::string Format(const char* format, auto... values) {
    char text[128];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

std::string Number(const std::optional<int64_t>& value, const char* none) {
    return value ? std::to_string(*value) : std::string(none);
}

std::string JsonNumber(const std::optional<double>& value) {
    return value ? Format("%.4f", *value) : std::string("null");
}

std::string JsonNumber(const std::optional<int64_t>& value) {
    return value ? std::to_string(*value) : std::string("null");
}

}  // namespace

// Answers in stages: a position outside the record gives neither offset nor bit, while a missing
// file or failed read still gives offset and mask but no bit. For x = 10 the mask is 0x20 in the
// line's second byte.
DotBit ProbeDot(ReadableFile* file, const RipHeader& header, int32_t channel, int64_t x,
                int64_t y) {
    DotBit probe;
    if (channel < 0 || channel >= header.Colors || x < 0 || y < 0 || x >= RecordDots(header) ||
        y >= header.Height) {
        return probe;
    }
    const int64_t offset = RecordByteOffset(header, y, channel, x / 8);
    if (offset < 0)
        return probe;
    probe.offset = offset;
    probe.mask = static_cast<uint8_t>(0x80 >> (x % 8));
    uint8_t byte = 0;
    if (file != nullptr && file->ReadAt(offset, &byte, 1) == 1)
        probe.bit = (byte & probe.mask) != 0 ? 1 : 0;
    return probe;
}

Readout ReadCursor(ReadableFile* file, const RipHeader& header, const ReadoutLayout& layout,
                   const ViewState& view, int32_t clientWidth, int32_t clientHeight, int32_t px,
                   int32_t py, PictureStart start) {
    const float zoom = SanitizeZoom(view.m_zoom);
    const DotMapping mapping(zoom);
    // The region the draw loads starts at the origin's byte and line.
    RegionSize region = MeasureRegion(header, view.m_originX, view.m_originY,
                                      std::max(clientWidth, 0), std::max(clientHeight, 0), zoom);
    int64_t regionDots = int64_t{8} * region.widthBytes;
    if (start == PictureStart::kOrigin) {
        // The difference picture keeps the dots past the last whole byte.
        const auto shown = static_cast<int64_t>(std::max(clientWidth, 0) / double{zoom});
        // Limited by both image and window: a Width of 2003 with origin 1000 and 1600 dots shown
        // leaves 1003. The byte width then rounds up to 126, since 125 bytes would lose the last 3
        // dots.
        regionDots = std::clamp<int64_t>(int64_t{header.Width} - view.m_originX, 0, shown);
        region.widthBytes = static_cast<int32_t>((regionDots + 7) / 8);
    }
    // The mapping below counts dots and rows from the region's start; adding these two turns them
    // into file positions.
    const int64_t firstDot = FirstShownDot(view, start);
    const int64_t firstLine = view.m_originY;

    Readout readout;
    // Below zoom 1 a pixel covers several dots, so set and total counts are gathered as well.
    readout.block = zoom < 1.0f;
    const ShownCell cell = CellUnderPixel(view, px, py, start);
    // The layout's channel offsets play no part in this position, so a shifted channel can report
    // a different x and y of its own.
    SetPosition(readout, header, cell.dots.first, cell.lines.first);

    // The bound also limits the index into the layout's per-channel arrays; a negative count gives
    // no channels.
    const int32_t colors = std::clamp(header.Colors, 0, MAX_CHANNELS);
    for (int32_t c = 0; c < colors; ++c) {
        ChannelReadout channel;
        channel.slot = c;
        channel.visible = layout.channelVisible[c] != 0;
        const int32_t offsetX = layout.viewOffsetX[c];
        const int32_t offsetY = layout.viewOffsetY[c];
        PixelDots under =
            mapping.DotsUnderPixel(px, py, offsetX, offsetY, region.widthBytes, region.height);
        // The mapping was given whole bytes, which can reach past the last dot: 126 bytes hold
        // 1008 dots where only 1003 may be shown.
        under.dots = Clip(under.dots, regionDots);
        if (zoom > 1.0f) {
            // Spread dots leave gaps: the pointer there names the dot whose cell it is in.
            under.dots = Clip(CellDots(mapping, int64_t{px} - offsetX), regionDots);
            under.rows = Clip(CellRows(mapping, offsetY, py), region.height);
        }
        // Empty means that the pointer is outside this channel's shifted picture. The channel is
        // still listed, without position or bit.
        channel.drawn = !under.dots.Empty() && !under.rows.Empty();
        if (channel.drawn) {
            channel.x = firstDot + under.dots.first;
            channel.y = firstLine + under.rows.first;
            // In block mode too, the bit is that of the block's first dot on its first row, not a
            // summary of the block.
            channel.dot = ProbeDot(file, header, c, channel.x, channel.y);
            if (readout.block) {
                // Counted after clipping, so a 4 x 4 block with 3 columns left in the region has
                // 12 dots.
                channel.blockDots =
                    (under.dots.end - under.dots.first) * (under.rows.end - under.rows.first);
                // Each row costs a separate read, because the rows of one channel are not adjacent
                // in the file.
                for (int64_t row = under.rows.first; file != nullptr && row < under.rows.end;
                     ++row) {
                    channel.setDots +=
                        CountSetDots(*file, header, c, firstLine + row, firstDot + under.dots.first,
                                     firstDot + under.dots.end);
                }
            }
        }
        readout.channels.push_back(channel);
    }
    return readout;
}

Readout ReadDotPosition(ReadableFile& file, const RipHeader& header, int64_t x, int64_t y) {
    Readout readout;
    SetPosition(readout, header, x, y);
    const int32_t colors = std::clamp(header.Colors, 0, MAX_CHANNELS);
    for (int32_t c = 0; c < colors; ++c) {
        ChannelReadout channel;
        channel.slot = c;
        // Holds even for a position outside the image: the coordinates are then printed, and the
        // empty offset and bit show that nothing is stored there.
        channel.drawn = true;
        channel.x = x;
        channel.y = y;
        channel.dot = ProbeDot(&file, header, c, x, y);
        readout.channels.push_back(channel);
    }
    return readout;
}

std::string ReadoutText(const Readout& readout, const ReadoutWords& words) {
    std::string text = Format("x %lld, y %lld", static_cast<long long>(readout.x),
                              static_cast<long long>(readout.y));
    if (readout.xMm)
        text += Format("; x %.2f mm, %.3f in", *readout.xMm, *readout.xInch);
    if (readout.yMm)
        text += Format("; y %.2f mm, %.3f in", *readout.yMm, *readout.yInch);
    text += '\n';
    for (const ChannelReadout& channel : readout.channels) {
        text += ChannelLabel(channel.slot);
        text += ' ';
        text += channel.visible ? words.visible : words.hidden;
        if (channel.drawn)
            text += Format(" (%lld, %lld)", static_cast<long long>(channel.x),
                           static_cast<long long>(channel.y));
        text += std::string(" ") + words.bit + ' ' +
                (channel.dot.bit ? std::to_string(*channel.dot.bit) : std::string(words.none));
        text += std::string(" ") + words.offset + ' ' + Number(channel.dot.offset, words.none);
        // The mask has no empty state of its own, so the offset decides whether it means anything.
        text += std::string(" ") + words.mask + ' ' +
                (channel.dot.offset ? Format("0x%02X", channel.dot.mask) : std::string(words.none));
        if (readout.block && channel.drawn)
            text += Format(" %lld/%lld", static_cast<long long>(channel.setDots),
                           static_cast<long long>(channel.blockDots));
        text += '\n';
    }
    return text;
}

std::string ReadoutSummary(const Readout& readout, const char* none) {
    std::string text = Format("x %lld y %lld", static_cast<long long>(readout.x),
                              static_cast<long long>(readout.y));
    if (readout.xMm && readout.yMm)
        text += Format(" (%.2f, %.2f mm)", *readout.xMm, *readout.yMm);
    text += " |";
    for (const ChannelReadout& channel : readout.channels) {
        text += std::string("  ") + ChannelLabel(channel.slot) + ' ';
        // The count takes the place of the bit here, while ReadoutText prints both. A channel that
        // is not drawn shows `none` at any zoom.
        if (readout.block && channel.drawn) {
            text += Format("%lld/%lld", static_cast<long long>(channel.setDots),
                           static_cast<long long>(channel.blockDots));
        } else {
            text += channel.dot.bit ? std::to_string(*channel.dot.bit) : std::string(none);
        }
    }
    return text;
}

std::string ReadoutJson(const Readout& readout) {
    std::string json = std::string("{\"schema\":\"") + kReadoutSchema + "\"";
    json += ",\"x\":" + std::to_string(readout.x) + ",\"y\":" + std::to_string(readout.y);
    json += ",\"x_mm\":" + JsonNumber(readout.xMm) + ",\"y_mm\":" + JsonNumber(readout.yMm);
    json += ",\"channels\":[";
    for (size_t index = 0; index < readout.channels.size(); ++index) {
        const ChannelReadout& channel = readout.channels[index];
        if (index > 0)
            json += ',';
        json += Format("{\"slot\":%d,\"name\":\"%s\",\"visible\":%s", channel.slot,
                       ChannelLabel(channel.slot).c_str(), channel.visible ? "true" : "false");
        // The channel holds plain numbers, so a position that was not drawn has to be turned into
        // null here.
        const std::optional<int64_t> x = channel.drawn ? std::optional(channel.x) : std::nullopt;
        const std::optional<int64_t> y = channel.drawn ? std::optional(channel.y) : std::nullopt;
        json += ",\"x\":" + JsonNumber(x) + ",\"y\":" + JsonNumber(y);
        json += ",\"bit\":" + (channel.dot.bit ? std::to_string(*channel.dot.bit) : "null");
        json += ",\"offset\":" + JsonNumber(channel.dot.offset);
        // Written in decimal, as JSON has no hexadecimal numbers: 0x20 appears as 32.
        json += ",\"mask\":" +
                (channel.dot.offset ? std::to_string(channel.dot.mask) : std::string("null"));
        // In block mode these two keys appear for every channel, drawn or not; otherwise they are
        // absent rather than null.
        if (readout.block) {
            json += ",\"set_dots\":" + std::to_string(channel.setDots) +
                    ",\"block_dots\":" + std::to_string(channel.blockDots);
        }
        json += '}';
    }
    json += "]}";
    return json;
}

// Splits at the first comma, so "12,34" gives x 12 and y 34. The range is not checked against an
// image; ProbeDot answers a position outside with an empty result.
std::optional<DotPosition> ParseDotPosition(std::string_view text) {
    const size_t comma = text.find(',');
    if (comma == std::string_view::npos)
        return std::nullopt;
    const std::optional<int32_t> x = ParseInt32Text(text.substr(0, comma));
    const std::optional<int32_t> y = ParseInt32Text(text.substr(comma + 1));
    if (!x || !y)
        return std::nullopt;
    return DotPosition{*x, *y};
}

}  // namespace velmora
