#pragma once

#include <cstdint>
#include <vector>

namespace velmora {

// Colours as the system keeps them: 0x00BBGGRR.
using COLORREF = uint32_t;

inline constexpr COLORREF kWhite = 0x00FFFFFF;
inline constexpr COLORREF kMarkerGrey = 0x00C0C0C0;

// A 32-bit picture of our own, stored as 0xFFRRGGBB per pixel (QImage's RGB32, so the Qt
// layer wraps it without copying). Colours are converted only when a pixel is written.
// Every write is clipped: pixels outside the picture are dropped silently.
class PixelCanvas {
  public:
    // Empty: 0 x 0, no pixels.
    PixelCanvas() = default;
    // Owns its pixels, all white. Negative sizes count as 0.
    PixelCanvas(int32_t width, int32_t height);
    // Draws into caller-owned pixels (`stride` in pixels per row), which must outlive it.
    PixelCanvas(uint32_t* pixels, int32_t width, int32_t height, int32_t stride);
    // A band of a taller picture: lines firstLine to firstLine + lines - 1 of a picture of
    // width x height, held in caller-owned pixels (`pixels` is line firstLine, `stride` pixels
    // per row), which must outlive it. Width and Height are the whole picture's, so a draw
    // computes every position as on the whole picture; writes outside the band are dropped
    // like writes outside the picture, and Row takes only the band's lines.
    static PixelCanvas Band(uint32_t* pixels, int32_t width, int32_t height, int32_t stride,
                            int32_t firstLine, int32_t lines);

    // A copy owns a copy of the source's width x height pixels (stride = width), also when
    // the source draws into caller-owned pixels: a copy never writes to another's memory. A
    // band's copy is a band of the same lines.
    PixelCanvas(const PixelCanvas& other);
    PixelCanvas& operator=(const PixelCanvas& other);
    // The pixels change hands without a copy (caller-owned ones stay where they are); the
    // source is left an empty canvas.
    PixelCanvas(PixelCanvas&& other) noexcept;
    PixelCanvas& operator=(PixelCanvas&& other) noexcept;
    ~PixelCanvas() = default;

    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }
    int32_t Stride() const { return m_stride; }
    // The lines held: 0 to Height() - 1, or a band's.
    int32_t FirstLine() const { return m_firstLine; }
    int32_t EndLine() const { return m_endLine; }
    // The first line held.
    uint32_t* Pixels() { return m_pixels; }
    const uint32_t* Pixels() const { return m_pixels; }
    uint32_t* Row(int32_t y) { return m_pixels + static_cast<int64_t>(y - m_firstLine) * m_stride; }
    const uint32_t* Row(int32_t y) const {
        return m_pixels + static_cast<int64_t>(y - m_firstLine) * m_stride;
    }

    void SetPixel(int32_t x, int32_t y, COLORREF colour) {
        if (x >= 0 && y >= m_firstLine && x < m_width && y < m_endLine)
            Row(y)[x] = ToStored(colour);
    }
    // The COLORREF at (x, y); 0xFFFFFFFF outside the picture or the band.
    COLORREF GetPixel(int32_t x, int32_t y) const;
    // Fills left <= x < right, top <= y < bottom, clipped.
    void FillSolidRect(int32_t left, int32_t top, int32_t right, int32_t bottom, COLORREF colour);

    static constexpr uint32_t ToStored(COLORREF c) {
        return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
    }
    static constexpr COLORREF FromStored(uint32_t p) {
        return ((p >> 16) & 0xFFu) | (p & 0xFF00u) | ((p & 0xFFu) << 16);
    }

  private:
    void Swap(PixelCanvas& other) noexcept;

    // Empty when the pixels are the caller's.
    std::vector<uint32_t> m_owned;
    uint32_t* m_pixels = nullptr;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_stride = 0;
    int32_t m_firstLine = 0;
    int32_t m_endLine = 0;
};

}  // namespace velmora
