#include "view/plot_channel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/zoom.h"
#include "view/compose.h"

namespace velmora {
namespace {

int64_t LineOf(int32_t offsetY, int64_t row, float zoom) {
    return static_cast<int64_t>(offsetY + static_cast<double>(row) * zoom);
}

// The canvas lines a call draws on: first <= line < end, inside the canvas.
struct Band {
    int32_t first;
    int32_t end;
};

Band ClipBand(const PixelCanvas& canvas, int32_t firstLine, int32_t endLine) {
    return {std::max(firstLine, 0), std::min(endLine, canvas.Height())};
}

// Calls draw(row, line) for the rows of 0..height-1 that land on a line of the band, in
// order. Lines grow with the row, so the rows above the band are skipped by arithmetic and
// the loop stops at its bottom.
template <class Draw>
void ForEachRowInBand(int32_t offsetY, int32_t height, float zoom, Band band, Draw draw) {
    int64_t row = 0;
    const double above = static_cast<double>(band.first) - offsetY - 1.0;
    if (above > 0) {
        row = std::clamp<int64_t>(static_cast<int64_t>(above / zoom) - 1, 0, height);
    }
    for (; row < height; ++row) {
        const int64_t line = LineOf(offsetY, row, zoom);
        if (line >= band.end)
            break;
        if (line >= band.first)
            draw(row, static_cast<int32_t>(line));
    }
}

// The screen column of a dot at zoom 1 and above.
class Columns {
  public:
    explicit Columns(float zoom) : m_zoom(zoom), m_step(static_cast<int64_t>(zoom)) {
        if (m_step != zoom)
            m_step = 0;
    }
    // The zoom when it is a whole number, else 0.
    int64_t Step() const { return m_step; }
    int64_t Of(int64_t dot) const {
        return m_step != 0 ? dot * m_step : static_cast<int64_t>(dot * static_cast<double>(m_zoom));
    }

  private:
    float m_zoom;
    int64_t m_step;
};

int64_t LastColumnOf(int32_t widthBytes, float zoom) {
    return widthBytes >= 1
               ? static_cast<int64_t>((int64_t{8} * widthBytes - 1) * static_cast<double>(zoom))
               : 0;
}

void PlotMarkers(int32_t offsetX, int32_t offsetY, int32_t widthBytes, int32_t height, float zoom,
                 PixelCanvas& canvas, Band band) {
    const int64_t x = offsetX + LastColumnOf(widthBytes, zoom);
    if (x < 0 || x >= canvas.Width())
        return;
    ForEachRowInBand(offsetY, height, zoom, band, [&](int64_t, int32_t line) {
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

// Zoom 1 and above: the dots of a row land on distinct columns, so every dot is tested. The
// layers share their offsets and are drawn as if one after another, a dot taking the colour
// of the last layer that sets it; every layer's marker stands on the same pixel.
void PlotSpread(int32_t offsetX, int32_t offsetY, const ByteLayer* layers, int32_t count,
                int32_t widthBytes, int32_t height, float zoom, PixelCanvas& canvas, Band band) {
    const BitMasks& masks = Masks();
    const Columns columns(zoom);
    const int64_t step = columns.Step();
    const int64_t markerX = offsetX + columns.Of(int64_t{8} * widthBytes - 1);
    const uint32_t grey = PixelCanvas::ToStored(kMarkerGrey);
    const int64_t width = canvas.Width();
    // Bytes whose dots may land inside the canvas; each pixel is still clipped.
    const double bytePixels = 8.0 * zoom;
    const int64_t firstByte = std::clamp<int64_t>(
        static_cast<int64_t>(std::floor(-static_cast<double>(offsetX) / bytePixels)) - 1, 0,
        widthBytes);
    const int64_t endByte = std::clamp<int64_t>(
        static_cast<int64_t>(std::ceil((width - static_cast<double>(offsetX)) / bytePixels)) + 1,
        firstByte, widthBytes);
    // At a whole-number zoom, the bytes from insideFirst to insideEnd - 1 land wholly inside
    // the canvas and are painted eight dots at a time without clipping.
    int64_t insideFirst = endByte;
    int64_t insideEnd = endByte;
    if (step != 0) {
        const int64_t bytePitch = 8 * step;
        insideFirst = std::clamp<int64_t>(
            (std::max<int64_t>(-int64_t{offsetX}, 0) + bytePitch - 1) / bytePitch, firstByte,
            endByte);
        const int64_t room = width - 7 * step - offsetX;  // x of a byte's first dot must be below
        insideEnd = room <= 0 ? insideFirst
                              : std::clamp<int64_t>((room + bytePitch - 1) / bytePitch, insideFirst,
                                                    endByte);
    }
    const uint8_t* rows[MAX_CHANNELS];
    auto paintClipped = [&](uint32_t* pixels, int64_t first, int64_t end) {
        for (int32_t k = 0; k < count; ++k) {
            for (int64_t j = first; j < end; ++j) {
                const uint8_t value = rows[k][j];
                for (int b = 0; value != 0 && b < 8; ++b) {
                    const int64_t x = offsetX + columns.Of(8 * j + b);
                    if ((value & (0x80 >> b)) && x >= 0 && x < width)
                        pixels[x] = layers[k].stored;
                }
            }
        }
    };
    // Neighbouring pixels: eight at a time in vector registers, every layer blended in turn
    // before they are stored once.
    auto paintAdjacent = [&](uint32_t* eight, int64_t j) {
        Pixels4 low = Load4(eight);
        Pixels4 high = Load4(eight + 4);
        for (int32_t k = 0; k < count; ++k) {
            const uint32_t* mask = masks.msbFirst[rows[k][j]];
            const Pixels4 colour = {layers[k].stored, layers[k].stored, layers[k].stored,
                                    layers[k].stored};
            const Pixels4 lowMask = Load4(mask);
            const Pixels4 highMask = Load4(mask + 4);
            low = (low & ~lowMask) | (colour & lowMask);
            high = (high & ~highMask) | (colour & highMask);
        }
        std::memcpy(eight, &low, sizeof low);
        std::memcpy(eight + 4, &high, sizeof high);
    };
    // Pixels `step` apart: the eight are gathered, given every layer's colour where its bit
    // is set, and stored once.
    auto paintSpread = [&](uint32_t* eight, int64_t j) {
        uint32_t pixels[8];
        for (int b = 0; b < 8; ++b)
            pixels[b] = eight[b * step];
        for (int32_t k = 0; k < count; ++k) {
            const uint32_t* mask = masks.msbFirst[rows[k][j]];
            const uint32_t stored = layers[k].stored;
            for (int b = 0; b < 8; ++b)
                pixels[b] = (pixels[b] & ~mask[b]) | (stored & mask[b]);
        }
        for (int b = 0; b < 8; ++b)
            eight[b * step] = pixels[b];
    };
    ForEachRowInBand(offsetY, height, zoom, band, [&](int64_t row, int32_t line) {
        for (int32_t k = 0; k < count; ++k)
            rows[k] = layers[k].data + row * widthBytes;
        uint32_t* pixels = canvas.Row(line);
        paintClipped(pixels, firstByte, insideFirst);
        if (insideFirst < insideEnd) {
            // Eight pixels of each byte at a time, from the pixel of the byte's first dot.
            uint32_t* eight = pixels + offsetX + columns.Of(8 * insideFirst);
            if (step == 1) {
                for (int64_t j = insideFirst; j < insideEnd; ++j, eight += 8) {
                    uint8_t any = 0;
                    for (int32_t k = 0; k < count; ++k)
                        any |= rows[k][j];
                    if (any != 0)
                        paintAdjacent(eight, j);
                }
            } else {
                for (int64_t j = insideFirst; j < insideEnd; ++j, eight += 8 * step) {
                    uint8_t any = 0;
                    for (int32_t k = 0; k < count; ++k)
                        any |= rows[k][j];
                    if (any != 0)
                        paintSpread(eight, j);
                }
            }
        }
        paintClipped(pixels, insideEnd, endByte);
        if (markerX >= 0 && markerX < width)
            pixels[markerX] = grey;
    });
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
        // Group g's whole-number rows land on offsetY + g; its other rows there too, or one
        // line lower when offsetY + g is negative, so line 0 also takes the other rows of
        // the group before.
        const int64_t group = int64_t{line} - offsetY;
        const uint64_t* sources[3];
        int count = 0;
        auto take = [&](int64_t g, ReducedChannel::Part part) {
            if (g >= 0 && g < reduced.Groups() && reduced.HasRows(static_cast<int32_t>(g), part)) {
                sources[count++] = reduced.Bits(static_cast<int32_t>(g), part);
            }
        };
        take(group, ReducedChannel::kExactRows);
        if (group + offsetY >= 0)
            take(group, ReducedChannel::kOtherRows);
        if (line == 0 && group - 1 + offsetY < 0)
            take(group - 1, ReducedChannel::kOtherRows);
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
               int32_t height, float zoom, PixelCanvas& canvas, Band band, COLORREF colour) {
    zoom = SanitizeZoom(zoom);
    if (widthBytes <= 0) {
        PlotMarkers(offsetX, offsetY, widthBytes, height, zoom, canvas, band);
    } else if (zoom >= 1.0f) {
        const ByteLayer layer{data, PixelCanvas::ToStored(colour)};
        PlotSpread(offsetX, offsetY, &layer, 1, widthBytes, height, zoom, canvas, band);
    } else {
        ReducedChannel reduced(widthBytes, height, zoom);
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
    PlotBytes(offsetX, offsetY, data, widthBytes, height, zoom, *canvas,
              ClipBand(*canvas, 0, canvas->Height()), colour);
}

void PlotChannel(int32_t offsetX, int32_t offsetY, const ChannelBuffer* data, int32_t widthBytes,
                 int32_t height, float zoom, PixelCanvas* canvas, COLORREF colour,
                 int32_t firstLine, int32_t endLine) {
    if (data == nullptr || canvas == nullptr || height <= 0)
        return;
    const Band band = ClipBand(*canvas, firstLine, endLine);
    if (const ReducedChannel* reduced = data->Reduced()) {
        PlotReduced(offsetX, offsetY, *reduced, *canvas, band, colour);
    } else if (data->IsBlank() || widthBytes <= 0) {
        PlotMarkers(offsetX, offsetY, widthBytes, height, SanitizeZoom(zoom), *canvas, band);
    } else if (static_cast<int64_t>(widthBytes) * height <=
               static_cast<int64_t>(data->WidthBytes()) * data->Height()) {
        PlotBytes(offsetX, offsetY, data->Bytes(), widthBytes, height, zoom, *canvas, band, colour);
    }
}

void PlotChannels(int32_t offsetX, int32_t offsetY, const ChannelLayer* layers, int32_t count,
                  int32_t widthBytes, int32_t height, float zoom, PixelCanvas* canvas,
                  int32_t firstLine, int32_t endLine) {
    if (canvas == nullptr || height <= 0)
        return;
    zoom = SanitizeZoom(zoom);
    ByteLayer bytes[MAX_CHANNELS];
    int32_t usable = 0;
    bool allRowsOfBytes = zoom >= 1.0f && widthBytes > 0 && count <= MAX_CHANNELS;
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
        PlotSpread(offsetX, offsetY, bytes, usable, widthBytes, height, zoom, *canvas,
                   ClipBand(*canvas, firstLine, endLine));
    }
}

}  // namespace velmora
