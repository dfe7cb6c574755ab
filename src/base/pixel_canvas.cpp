#include "base/pixel_canvas.h"

#include <algorithm>

namespace velmora {

PixelCanvas::PixelCanvas(int32_t width, int32_t height)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)), m_stride(m_width) {
    m_owned.assign(static_cast<size_t>(m_width) * static_cast<size_t>(m_height), ToStored(kWhite));
    m_pixels = m_owned.data();
}

PixelCanvas::PixelCanvas(uint32_t* pixels, int32_t width, int32_t height, int32_t stride)
    : m_pixels(pixels),
      m_width(std::max(width, 0)),
      m_height(std::max(height, 0)),
      m_stride(stride) {}

COLORREF PixelCanvas::GetPixel(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 0xFFFFFFFFu;
    return FromStored(Row(y)[x]);
}

void PixelCanvas::FillSolidRect(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                COLORREF colour) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, m_width);
    bottom = std::min(bottom, m_height);
    if (left >= right || top >= bottom)
        return;
    const uint32_t stored = ToStored(colour);
    for (int32_t y = top; y < bottom; ++y)
        std::fill(Row(y) + left, Row(y) + right, stored);
}

}  // namespace velmora
