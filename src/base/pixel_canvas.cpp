/*
 * Draws and reads through one pointer, m_pixels, which leads either into the canvas's own vector
 * or into the caller's memory. Coordinates are those of the whole picture; Row subtracts the first
 * line held without checking, so GetPixel and FillSolidRect clip before they call it. Both
 * assignments build a temporary and swap it in, leaving the old pixels to its destructor.
 */
#include "base/pixel_canvas.h"

#include <algorithm>
#include <utility>

namespace velmora {

PixelCanvas::PixelCanvas(int32_t width, int32_t height)
    : m_width(std::max(width, 0)),
      m_height(std::max(height, 0)),
      m_stride(m_width),
      m_endLine(m_height) {
    m_owned.assign(static_cast<size_t>(m_width) * static_cast<size_t>(m_height), ToStored(kWhite));
    m_pixels = m_owned.data();
}

PixelCanvas::PixelCanvas(uint32_t* pixels, int32_t width, int32_t height, int32_t stride)
    : m_pixels(pixels),
      m_width(std::max(width, 0)),
      m_height(std::max(height, 0)),
      m_stride(stride),
      m_endLine(m_height) {}

PixelCanvas PixelCanvas::Band(uint32_t* pixels, int32_t width, int32_t height, int32_t stride,
                              int32_t firstLine, int32_t lines) {
    PixelCanvas band(pixels, width, height, stride);
    band.m_firstLine = std::clamp(firstLine, 0, band.m_height);
    // Summed in 64 bits so that it cannot overflow before the clamp: firstLine 8 with 5 lines of a
    // picture 10 high ends at 10.
    band.m_endLine = static_cast<int32_t>(std::clamp<int64_t>(
        int64_t{firstLine} + std::max(lines, 0), band.m_firstLine, band.m_height));
    return band;
}

// Allocates only the lines held, packed without row padding. m_owned is declared before m_pixels,
// so the vector exists when its address is taken.
PixelCanvas::PixelCanvas(const PixelCanvas& other)
    : m_owned(static_cast<size_t>(other.m_width) *
              static_cast<size_t>(other.m_endLine - other.m_firstLine)),
      m_pixels(m_owned.empty() ? nullptr : m_owned.data()),
      m_width(other.m_width),
      m_height(other.m_height),
      m_stride(other.m_width),
      m_firstLine(other.m_firstLine),
      m_endLine(other.m_endLine) {
    // Copied row by row, because the source's stride may differ from its width.
    for (int32_t y = m_firstLine; y < m_endLine; ++y)
        std::copy_n(other.Row(y), m_width, Row(y));
}

PixelCanvas& PixelCanvas::operator=(const PixelCanvas& other) {
    // The copy is complete before this canvas changes, so a failed allocation leaves it as it was.
    PixelCanvas copy(other);
    Swap(copy);
    return *this;
}

PixelCanvas::PixelCanvas(PixelCanvas&& other) noexcept
    : m_owned(std::move(other.m_owned)),
      m_pixels(std::exchange(other.m_pixels, nullptr)),
      m_width(std::exchange(other.m_width, 0)),
      m_height(std::exchange(other.m_height, 0)),
      m_stride(std::exchange(other.m_stride, 0)),
      m_firstLine(std::exchange(other.m_firstLine, 0)),
      m_endLine(std::exchange(other.m_endLine, 0)) {
    other.m_owned.clear();
}

PixelCanvas& PixelCanvas::operator=(PixelCanvas&& other) noexcept {
    PixelCanvas taken(std::move(other));
    Swap(taken);
    return *this;
}

void PixelCanvas::Swap(PixelCanvas& other) noexcept {
    // Swapping vectors exchanges their buffers without moving elements, so each m_pixels stays
    // valid beside the vector it travels with.
    std::swap(m_owned, other.m_owned);
    std::swap(m_pixels, other.m_pixels);
    std::swap(m_width, other.m_width);
    std::swap(m_height, other.m_height);
    std::swap(m_stride, other.m_stride);
    std::swap(m_firstLine, other.m_firstLine);
    std::swap(m_endLine, other.m_endLine);
}

COLORREF PixelCanvas::GetPixel(int32_t x, int32_t y) const {
    // The result for a miss equals no stored colour, since FromStored leaves the top byte 0.
    if (x < 0 || y < m_firstLine || x >= m_width || y >= m_endLine)
        return 0xFFFFFFFFu;
    return FromStored(Row(y)[x]);
}

void PixelCanvas::FillSolidRect(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                COLORREF colour) {
    left = std::max(left, 0);
    top = std::max(top, m_firstLine);
    right = std::min(right, m_width);
    bottom = std::min(bottom, m_endLine);
    // Catches inverted rectangles too, for which std::fill would get an end before its start.
    if (left >= right || top >= bottom)
        return;
    const uint32_t stored = ToStored(colour);
    for (int32_t y = top; y < bottom; ++y)
        std::fill(Row(y) + left, Row(y) + right, stored);
}

}  // namespace velmora
