#include "view/plot_channel.h"

#include <algorithm>
#include <cstring>

#include "base/dot_mapping.h"
#include "view/compose.h"

namespace velmora {
namespace {

// The canvas lines a call draws on: first <= line < end, inside the canvas.
struct Band {
    int32_t first;
    int32_t end;
};

Band ClipBand(const PixelCanvas& canvas, int32_t firstLine, int32_t endLine) {
    return {std::max(firstLine, 0), std::min(endLine, canvas.Height())};
}

// Calls draw(row, line) for the rows of 0..height-1 that land on a line of the band, in order.
template <class Draw>
void ForEachRowInBand(const DotMapping& mapping, int32_t offsetY, int32_t height, Band band,
                      Draw draw) {
    const IndexRange rows = mapping.RowsOnLines(offsetY, band.first, band.end);
    for (int64_t row = rows.first; row < std::min<int64_t>(rows.end, height); ++row)
        draw(row, static_cast<int32_t>(mapping.LineOfRow(offsetY, row)));
}

void PlotMarkers(int32_t offsetX, int32_t offsetY, int32_t widthBytes, int32_t height,
                 const DotMapping& mapping, PixelCanvas& canvas, Band band) {
    const int64_t x = offsetX + mapping.LastColumn(widthBytes);
    if (x < 0 || x >= canvas.Width())
        return;
    ForEachRowInBand(mapping, offsetY, height, band, [&](int64_t, int32_t line) {
        canvas.SetPixel(static_cast<int32_t>(x), line, kMarkerGrey);
    });
}

// Per byte value, a mask for each of its eight bits (all ones where set), most significant
// bit first and least significant bit first, so that eight pixels are painted without a
// branch per dot.
struct BitMasks {
    uint32_t msbFirst[256][8];
    uint32_t lsbFirst[256][8];

    BitMasks() {
        for (int value = 0; value < 256; ++value) {
            for (int b = 0; b < 8; ++b) {
                msbFirst[value][b] = (value & (0x80 >> b)) ? 0xFFFFFFFFu : 0;
                lsbFirst[value][b] = (value & (1 << b)) ? 0xFFFFFFFFu : 0;
            }
        }
    }
};

const BitMasks& Masks() {
    static const BitMasks masks;
    return masks;
}

using Pixels4 = uint32_t __attribute__((vector_size(16)));

Pixels4 Load4(const uint32_t* from) {
    Pixels4 four;
    std::memcpy(&four, from, sizeof four);
    return four;
}

// Paints `stored` at the eight neighbouring pixels where mask[b] is set, four at a time.
[[gnu::always_inline]] inline void PaintEightAdjacent(uint32_t* pixels, const uint32_t* mask,
                                                      uint32_t stored) {
    const Pixels4 colour = {stored, stored, stored, stored};
    for (int half = 0; half < 8; half += 4) {
        const Pixels4 where = Load4(mask + half);
        const Pixels4 four = (Load4(pixels + half) & ~where) | (colour & where);
        std::memcpy(pixels + half, &four, sizeof four);
    }
}

// Rows of bytes at zoom 1 and above, with the colour they are drawn in.
struct ByteLayer {
    const uint8_t* data;
    uint32_t stored;
};

// Paints rows of layers that share their offsets, at zoom 1 and above: the dots of a row land
// on distinct columns, so every dot is tested. The layers are drawn as if one after another, a
// dot taking the colour of the last layer that sets it; every layer's marker stands on the
// same pixel. Of a row, the bytes whose dots land on the canvas are painted: at a whole-number
// zoom those wholly inside it eight dots at a time without clipping, the others dot by dot.
class SpreadPainter {
  public:
    SpreadPainter(int32_t offsetX, const ByteLayer* layers, int32_t count, int32_t widthBytes,
                  const DotMapping& mapping, int64_t width)
        : m_mapping(mapping),
          m_layers(layers),
          m_count(count),
          m_widthBytes(widthBytes),
          m_offsetX(offsetX),
          m_width(width),
          m_step(mapping.WholeZoom()),
          m_markerX(offsetX + mapping.LastColumn(widthBytes)) {
        const IndexRange dots = mapping.DotsOnColumns(-int64_t{offsetX}, width - offsetX);
        m_visible.first = std::min<int64_t>(dots.first / 8, widthBytes);
        m_visible.end = std::clamp<int64_t>((dots.end + 7) / 8, m_visible.first, widthBytes);
        m_inside = {m_visible.end, m_visible.end};
        if (m_step != 0) {
            m_inside.first =
                std::clamp<int64_t>((dots.first + 7) / 8, m_visible.first, m_visible.end);
            m_inside.end = std::clamp<int64_t>(dots.end / 8, m_inside.first, m_visible.end);
        }
    }

    void PaintRow(int64_t row, uint32_t* pixels) {
        for (int64_t k = 0; k < m_count; ++k)
            m_rows[k] = m_layers[k].data + row * m_widthBytes;
        PaintClipped(pixels, m_visible.first, m_inside.first);
        if (m_step == 1) {
            PaintInside<&SpreadPainter::PaintAdjacent>(pixels);
        } else {
            PaintInside<&SpreadPainter::PaintStepped>(pixels);
        }
        PaintClipped(pixels, m_inside.end, m_visible.end);
        if (m_markerX >= 0 && m_markerX < m_width)
            pixels[m_markerX] = m_grey;
    }

  private:
    using EightPainter = void (SpreadPainter::*)(uint32_t* eight, int64_t j) const;

    // Bytes first to end - 1, dot by dot, each pixel clipped.
    void PaintClipped(uint32_t* pixels, int64_t first, int64_t end) const {
        for (int64_t k = 0; k < m_count; ++k) {
            for (int64_t j = first; j < end; ++j) {
                const uint8_t value = m_rows[k][j];
                for (int b = 0; value != 0 && b < 8; ++b) {
                    const int64_t x = m_offsetX + m_mapping.ColumnOfDot(8 * j + b);
                    if ((value & (0x80 >> b)) && x >= 0 && x < m_width)
                        pixels[x] = m_layers[k].stored;
                }
            }
        }
    }

    // The bytes wholly inside the canvas, each with ink painted by `paint` from the pixel of
    // its first dot.
    template <EightPainter paint>
    [[gnu::always_inline]] void PaintInside(uint32_t* pixels) const {
        if (m_inside.Empty())
            return;
        uint32_t* eight = pixels + m_offsetX + m_mapping.ColumnOfDot(8 * m_inside.first);
        for (int64_t j = m_inside.first; j < m_inside.end; ++j, eight += 8 * m_step) {
            uint8_t any = 0;
            for (int64_t k = 0; k < m_count; ++k)
                any |= m_rows[k][j];
            if (any != 0)
                (this->*paint)(eight, j);
        }
    }

    // Zoom 1: byte j's eight neighbouring pixels, in vector registers, every layer blended in
    // turn before they are stored once.
    [[gnu::always_inline]] void PaintAdjacent(uint32_t* eight, int64_t j) const {
        Pixels4 low = Load4(eight);
        Pixels4 high = Load4(eight + 4);
        for (int64_t k = 0; k < m_count; ++k) {
            const uint32_t* mask = m_masks.msbFirst[m_rows[k][j]];
            const uint32_t stored = m_layers[k].stored;
            const Pixels4 colour = {stored, stored, stored, stored};
            const Pixels4 lowMask = Load4(mask);
            const Pixels4 highMask = Load4(mask + 4);
            low = (low & ~lowMask) | (colour & lowMask);
            high = (high & ~highMask) | (colour & highMask);
        }
        std::memcpy(eight, &low, sizeof low);
        std::memcpy(eight + 4, &high, sizeof high);
    }

    // Whole zooms above 1: byte j's eight pixels `step` apart, gathered, given every layer's
    // colour where its bit is set, and stored once.
    [[gnu::always_inline]] void PaintStepped(uint32_t* eight, int64_t j) const {
        uint32_t pixels[8];
        for (int b = 0; b < 8; ++b)
            pixels[b] = eight[b * m_step];
        for (int64_t k = 0; k < m_count; ++k) {
            const uint32_t* mask = m_masks.msbFirst[m_rows[k][j]];
            const uint32_t stored = m_layers[k].stored;
            for (int b = 0; b < 8; ++b)
                pixels[b] = (pixels[b] & ~mask[b]) | (stored & mask[b]);
        }
        for (int b = 0; b < 8; ++b)
            eight[b * m_step] = pixels[b];
    }

    const DotMapping& m_mapping;
    const BitMasks& m_masks = Masks();
    const ByteLayer* m_layers;
    // 64-bit, as no pixel store may alias them: they stay in registers across the stores.
    int64_t m_count;
    int64_t m_widthBytes;
    int64_t m_offsetX;
    int64_t m_width;
    int64_t m_step;
    int64_t m_markerX;
    uint32_t m_grey = PixelCanvas::ToStored(kMarkerGrey);
    IndexRange m_visible{};                    // bytes whose dots may land on the canvas
    IndexRange m_inside{};                     // whole zooms: bytes whose eight dots all do
    const uint8_t* m_rows[MAX_CHANNELS] = {};  // each layer's bytes of the row being painted
};

void PlotSpread(int32_t offsetX, int32_t offsetY, const ByteLayer* layers, int32_t count,
                int32_t widthBytes, int32_t height, const DotMapping& mapping, PixelCanvas& canvas,
                Band band) {
    SpreadPainter painter(offsetX, layers, count, widthBytes, mapping, canvas.Width());
    ForEachRowInBand(mapping, offsetY, height, band,
                     [&](int64_t row, int32_t line) { painter.PaintRow(row, canvas.Row(line)); });
}

void PlotReduced(int32_t offsetX, int32_t offsetY, const ReducedChannel& reduced,
                 PixelCanvas& canvas, Band band, COLORREF colour) {
    const BitMasks& masks = Masks();
    const int64_t lastColumn = reduced.LastColumn();
    const int64_t markerX = offsetX + lastColumn;
    const uint32_t stored = PixelCanvas::ToStored(colour);
    const uint32_t grey = PixelCanvas::ToStored(kMarkerGrey);
    const int64_t width = canvas.Width();
    const int64_t firstColumn = std::max<int64_t>(0, -int64_t{offsetX});
    const int64_t endColumn = std::min<int64_t>(lastColumn + 1, width - offsetX);
    for (int32_t line = band.first; line < band.end; ++line) {
        // The rows of a group land on one line, or its other rows one line lower: the line's
        // rows are of its own group and the one before.
        const int64_t group = int64_t{line} - offsetY;
        const uint64_t* sources[4];
        int count = 0;
        for (const int64_t g : {group - 1, group}) {
            if (g < 0 || g >= reduced.Groups())
                continue;
            for (const auto part : {ReducedChannel::kExactRows, ReducedChannel::kOtherRows}) {
                if (DotMapping::LineOfGroup(offsetY, g, part == ReducedChannel::kExactRows) ==
                        line &&
                    reduced.HasRows(static_cast<int32_t>(g), part)) {
                    sources[count++] = reduced.Bits(static_cast<int32_t>(g), part);
                }
            }
        }
        if (count == 0)
            continue;
        uint32_t* pixels = canvas.Row(line);
        // Eight columns at a time: byte t of the bits holds columns 8t to 8t + 7.
        for (int64_t t = firstColumn / 8; t * 8 < endColumn; ++t) {
            uint64_t word = 0;
            for (int k = 0; k < count; ++k)
                word |= sources[k][t / 8];
            const auto value = static_cast<uint8_t>(word >> (8 * (t % 8)));
            if (value == 0)
                continue;
            if (8 * t >= firstColumn && 8 * t + 8 <= endColumn) {
                PaintEightAdjacent(pixels + offsetX + 8 * t, masks.lsbFirst[value], stored);
                continue;
            }
            for (int b = 0; b < 8; ++b) {
                const int64_t column = 8 * t + b;
                if ((value & (1 << b)) && column >= firstColumn && column < endColumn) {
                    pixels[offsetX + column] = stored;
                }
            }
        }
        if (markerX >= 0 && markerX < width)
            pixels[markerX] = grey;
    }
}

void PlotBytes(int32_t offsetX, int32_t offsetY, const uint8_t* data, int32_t widthBytes,
               int32_t height, const DotMapping& mapping, PixelCanvas& canvas, Band band,
               COLORREF colour) {
    if (widthBytes <= 0) {
        PlotMarkers(offsetX, offsetY, widthBytes, height, mapping, canvas, band);
    } else if (mapping.Zoom() >= 1.0f) {
        const ByteLayer layer{data, PixelCanvas::ToStored(colour)};
        PlotSpread(offsetX, offsetY, &layer, 1, widthBytes, height, mapping, canvas, band);
    } else {
        ReducedChannel reduced(widthBytes, height, mapping.Zoom());
        for (int32_t row = 0; row < height; ++row) {
            reduced.AddRow(row, data + static_cast<int64_t>(row) * widthBytes);
        }
        reduced.Finish();
        PlotReduced(offsetX, offsetY, reduced, canvas, band, colour);
    }
}

}  // namespace

void PlotChannel(int32_t offsetX, int32_t offsetY, const uint8_t* data, int32_t widthBytes,
                 int32_t height, float zoom, PixelCanvas* canvas, COLORREF colour) {
    if (data == nullptr || canvas == nullptr || height <= 0)
        return;
    PlotBytes(offsetX, offsetY, data, widthBytes, height, DotMapping(zoom), *canvas,
              ClipBand(*canvas, 0, canvas->Height()), colour);
}

void PlotChannel(int32_t offsetX, int32_t offsetY, const ChannelBuffer* data, int32_t widthBytes,
                 int32_t height, float zoom, PixelCanvas* canvas, COLORREF colour,
                 int32_t firstLine, int32_t endLine) {
    if (data == nullptr || canvas == nullptr || height <= 0)
        return;
    const Band band = ClipBand(*canvas, firstLine, endLine);
    const DotMapping mapping(zoom);
    if (const ReducedChannel* reduced = data->Reduced()) {
        PlotReduced(offsetX, offsetY, *reduced, *canvas, band, colour);
    } else if (data->IsBlank() || widthBytes <= 0) {
        PlotMarkers(offsetX, offsetY, widthBytes, height, mapping, *canvas, band);
    } else if (static_cast<int64_t>(widthBytes) * height <=
               static_cast<int64_t>(data->WidthBytes()) * data->Height()) {
        PlotBytes(offsetX, offsetY, data->Bytes(), widthBytes, height, mapping, *canvas, band,
                  colour);
    }
}

void PlotChannels(int32_t offsetX, int32_t offsetY, const ChannelLayer* layers, int32_t count,
                  int32_t widthBytes, int32_t height, float zoom, PixelCanvas* canvas,
                  int32_t firstLine, int32_t endLine) {
    if (canvas == nullptr || height <= 0)
        return;
    const DotMapping mapping(zoom);
    ByteLayer bytes[MAX_CHANNELS];
    int32_t usable = 0;
    bool allRowsOfBytes = mapping.Zoom() >= 1.0f && widthBytes > 0 && count <= MAX_CHANNELS;
    for (int32_t k = 0; k < count && allRowsOfBytes; ++k) {
        const ChannelBuffer* data = layers[k].data;
        if (data == nullptr)
            continue;
        allRowsOfBytes = data->Bytes() != nullptr &&
                         static_cast<int64_t>(widthBytes) * height <=
                             static_cast<int64_t>(data->WidthBytes()) * data->Height();
        bytes[usable++] = {data->Bytes(), PixelCanvas::ToStored(layers[k].colour)};
    }
    if (!allRowsOfBytes) {
        for (int32_t k = 0; k < count; ++k) {
            PlotChannel(offsetX, offsetY, layers[k].data, widthBytes, height, zoom, canvas,
                        layers[k].colour, firstLine, endLine);
        }
    } else if (usable > 0) {
        PlotSpread(offsetX, offsetY, bytes, usable, widthBytes, height, mapping, *canvas,
                   ClipBand(*canvas, firstLine, endLine));
    }
}

}  // namespace velmora
