#include "view/plot_channel.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "view/compose.h"

namespace velmora {
namespace {

int64_t LineOf(int32_t offsetY, int64_t row, float zoom) {
    return static_cast<int64_t>(offsetY + static_cast<double>(row) * zoom);
}

// Calls draw(row, line) for the rows of 0..height-1 that land on a line of the canvas, in
// order. Lines grow with the row, so the rows above the canvas are skipped by arithmetic and
// the loop stops at its bottom.
template <class Draw>
void ForEachRowOnCanvas(int32_t offsetY, int32_t height, float zoom, const PixelCanvas& canvas,
                        Draw draw) {
    int64_t row = 0;
    if (offsetY < 0) {
        row = std::clamp<int64_t>(
            static_cast<int64_t>((-static_cast<double>(offsetY) - 1.0) / zoom) - 1, 0, height);
    }
    for (; row < height; ++row) {
        const int64_t line = LineOf(offsetY, row, zoom);
        if (line >= canvas.Height())
            break;
        if (line >= 0)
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
    int64_t Of(int64_t dot) const {
        return m_step != 0 ? dot * m_step : static_cast<int64_t>(dot * static_cast<double>(m_zoom));
    }

  private:
    float m_zoom;
    int64_t m_step;  // the zoom when it is a whole number, else 0
};

int64_t LastColumnOf(int32_t widthBytes, float zoom) {
    return widthBytes >= 1
               ? static_cast<int64_t>((int64_t{8} * widthBytes - 1) * static_cast<double>(zoom))
               : 0;
}

void PlotMarkers(int32_t offsetX, int32_t offsetY, int32_t widthBytes, int32_t height, float zoom,
                 PixelCanvas& canvas) {
    const int64_t x = offsetX + LastColumnOf(widthBytes, zoom);
    if (x < 0 || x >= canvas.Width())
        return;
    ForEachRowOnCanvas(offsetY, height, zoom, canvas, [&](int64_t, int32_t line) {
        canvas.SetPixel(static_cast<int32_t>(x), line, kMarkerGrey);
    });
}

// Zoom 1 and above: the dots of a row land on distinct columns, so every dot is tested.
void PlotSpread(int32_t offsetX, int32_t offsetY, const uint8_t* data, int32_t widthBytes,
                int32_t height, float zoom, PixelCanvas& canvas, COLORREF colour) {
    const Columns columns(zoom);
    const int64_t markerX = offsetX + columns.Of(int64_t{8} * widthBytes - 1);
    const uint32_t stored = PixelCanvas::ToStored(colour);
    const int64_t width = canvas.Width();
    // Bytes whose dots may land inside the canvas; each pixel is still clipped.
    const double bytePixels = 8.0 * zoom;
    const int64_t firstByte = std::clamp<int64_t>(
        static_cast<int64_t>(std::floor(-static_cast<double>(offsetX) / bytePixels)) - 1, 0,
        widthBytes);
    const int64_t endByte = std::clamp<int64_t>(
        static_cast<int64_t>(std::ceil((width - static_cast<double>(offsetX)) / bytePixels)) + 1,
        firstByte, widthBytes);
    ForEachRowOnCanvas(offsetY, height, zoom, canvas, [&](int64_t row, int32_t line) {
        const uint8_t* bytes = data + row * widthBytes;
        uint32_t* pixels = canvas.Row(line);
        for (int64_t j = firstByte; j < endByte; ++j) {
            for (unsigned value = bytes[j]; value != 0;) {
                const int top = std::bit_width(value) - 1;
                value &= ~(1u << top);
                const int64_t x = offsetX + columns.Of(8 * j + 7 - top);
                if (x >= 0 && x < width)
                    pixels[x] = stored;
            }
        }
        if (markerX >= 0 && markerX < width)
            pixels[markerX] = PixelCanvas::ToStored(kMarkerGrey);
    });
}

void PlotReduced(int32_t offsetX, int32_t offsetY, const ReducedChannel& reduced,
                 PixelCanvas& canvas, COLORREF colour) {
    const int64_t lastColumn = reduced.LastColumn();
    const int64_t markerX = offsetX + lastColumn;
    const uint32_t stored = PixelCanvas::ToStored(colour);
    const int64_t firstColumn = std::max<int64_t>(0, -int64_t{offsetX});
    const int64_t endColumn = std::min<int64_t>(lastColumn + 1, int64_t{canvas.Width()} - offsetX);
    // Group g's whole-number rows land on offsetY + g; its other rows there too, or one line
    // lower when offsetY + g is negative.
    const int64_t firstGroup = std::max<int64_t>(0, -int64_t{offsetY} - 1);
    const int64_t endGroup =
        std::min<int64_t>(reduced.Groups(), int64_t{canvas.Height()} - offsetY);
    for (int64_t group = firstGroup; group < endGroup; ++group) {
        for (const auto part : {ReducedChannel::kExactRows, ReducedChannel::kOtherRows}) {
            if (!reduced.HasRows(static_cast<int32_t>(group), part))
                continue;
            int64_t line = offsetY + group;
            if (part == ReducedChannel::kOtherRows && line < 0)
                ++line;
            if (line < 0 || line >= canvas.Height())
                continue;
            uint32_t* pixels = canvas.Row(static_cast<int32_t>(line));
            const uint64_t* bits = reduced.Bits(static_cast<int32_t>(group), part);
            for (int64_t word = firstColumn >> 6; word * 64 < endColumn; ++word) {
                for (uint64_t value = bits[word]; value != 0; value &= value - 1) {
                    const int64_t column = word * 64 + std::countr_zero(value);
                    if (column >= firstColumn && column < endColumn) {
                        pixels[offsetX + column] = stored;
                    }
                }
            }
            if (markerX >= 0 && markerX < canvas.Width()) {
                pixels[markerX] = PixelCanvas::ToStored(kMarkerGrey);
            }
        }
    }
}

}  // namespace

float SanitizeZoom(float zoom) {
    if (std::isnan(zoom))
        return 1.0f;
    return std::clamp(zoom, kMinZoom, kMaxZoom);
}

void PlotChannel(int32_t offsetX, int32_t offsetY, const uint8_t* data, int32_t widthBytes,
                 int32_t height, float zoom, PixelCanvas* canvas, COLORREF colour) {
    if (data == nullptr || canvas == nullptr || height <= 0)
        return;
    zoom = SanitizeZoom(zoom);
    if (widthBytes <= 0) {
        PlotMarkers(offsetX, offsetY, widthBytes, height, zoom, *canvas);
    } else if (zoom >= 1.0f) {
        PlotSpread(offsetX, offsetY, data, widthBytes, height, zoom, *canvas, colour);
    } else {
        ReducedChannel reduced(widthBytes, height, zoom);
        for (int32_t row = 0; row < height; ++row) {
            reduced.AddRow(row, data + static_cast<int64_t>(row) * widthBytes);
        }
        PlotReduced(offsetX, offsetY, reduced, *canvas, colour);
    }
}

void PlotChannel(int32_t offsetX, int32_t offsetY, const ChannelBuffer* data, int32_t widthBytes,
                 int32_t height, float zoom, PixelCanvas* canvas, COLORREF colour) {
    if (data == nullptr || canvas == nullptr || height <= 0)
        return;
    if (const ReducedChannel* reduced = data->Reduced()) {
        PlotReduced(offsetX, offsetY, *reduced, *canvas, colour);
    } else if (data->IsBlank() || widthBytes <= 0) {
        PlotMarkers(offsetX, offsetY, widthBytes, height, SanitizeZoom(zoom), *canvas);
    } else if (static_cast<int64_t>(widthBytes) * height <=
               static_cast<int64_t>(data->WidthBytes()) * data->Height()) {
        PlotChannel(offsetX, offsetY, data->Bytes(), widthBytes, height, zoom, canvas, colour);
    }
}

}  // namespace velmora
