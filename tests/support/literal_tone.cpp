/*
 * Computes expected pictures straight from the bits of a RIP file, one pixel and one dot at a
 * time. Both entry points open the file, pass its header through the same acceptance step and hand
 * back the untouched canvas when either fails. For each pixel they walk the visible channels and
 * read dots by file offset; for tone, the dots become a coverage per channel, and the coverages
 * multiply into one product that is rounded to the pixel's colour. The byte reader lives as long
 * as one picture and remembers what it read, so neighbouring pixels can share dots cheaply.
 */
#include "literal_tone.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

namespace velmora::test {
namespace {

// floor(a / b) for b > 0.
int64_t FloorDiv(int64_t a, int64_t b) {
    // Integer division rounds toward zero, so a negative a is negated, divided rounding up and
    // negated back: a = -5, b = 4 gives -((5 + 3) / 4) = -2, where -5 / 4 would give -1.
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// Owns the descriptor, hence no copies: a second owner would close it again. A failed open leaves
// m_fd negative, which callers test through IsOpen before they read.
class BitFile {
  public:
    explicit BitFile(const std::string& path) : m_fd(::open(path.c_str(), O_RDONLY)) {
        const off_t length = m_fd >= 0 ? ::lseek(m_fd, 0, SEEK_END) : -1;
        // The contents count as held only when one pread delivers the full length. A short read, a
        // failed seek or a larger file leaves m_held false, and ByteAt then fetches single bytes.
        if (length >= 0 && length <= kWholeFileBytes) {
            m_whole.resize(static_cast<size_t>(length));
            m_held = ::pread(m_fd, m_whole.data(), m_whole.size(), 0) == length;
        }
    }
    BitFile(const BitFile&) = delete;
    BitFile& operator=(const BitFile&) = delete;
    ~BitFile() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool IsOpen() const { return m_fd >= 0; }
    // The byte at `offset`, 0 past the end; remembered, since blocks are read again and again.
    uint8_t ByteAt(int64_t offset) {
        if (m_held)
            return offset < static_cast<int64_t>(m_whole.size()) ? m_whole[offset] : 0;
        const auto known = m_bytes.find(offset);
        if (known != m_bytes.end())
            return known->second;
        uint8_t byte = 0;
        // Past the end pread returns 0, on an error -1; both give a clear byte, which is
        // remembered like a real one.
        if (::pread(m_fd, &byte, 1, offset) != 1)
            byte = 0;
        m_bytes[offset] = byte;
        return byte;
    }

  private:
    // Small files are held whole; larger ones (sparse ones beyond 4 GiB) byte by byte.
    static constexpr int64_t kWholeFileBytes = int64_t{64} << 20;

    int m_fd;
    bool m_held = false;
    std::vector<uint8_t> m_whole;
    // Filled only while m_held is false, with one entry per distinct offset asked for.
    std::map<int64_t, uint8_t> m_bytes;
};

// The header as the RIP open takes it, DotsPerLine in word 20; empty when it refuses it.
std::optional<RipHeader> AcceptedHeader(BitFile& file) {
    uint8_t headerBytes[RIP_HEADER_SIZE];
    for (int i = 0; i < RIP_HEADER_SIZE; ++i)
        headerBytes[i] = file.ByteAt(i);
    RipHeader header = RipHeader::FromBytes(headerBytes);
    // The derived count replaces Width before the acceptance check, so that the check and the
    // later bounds use the same number of dots.
    const auto dots = DeriveDotsPerLine(header.BytesPerLine, header.Width);
    if (!dots)
        return std::nullopt;
    header.Width = *dots;
    if (!IsHeaderAccepted(header))
        return std::nullopt;
    return header;
}

// Dot x of line y of channel c, read by its own offset; clear where the record or file ends.
int Dot(BitFile& file, const RipHeader& header, int32_t c, int64_t x, int64_t y) {
    // Without this, a dot beyond the record's bytes would be read from the record that follows.
    if (x / 8 >= header.BytesPerLine)
        return 0;
    const int64_t offset =
        RIP_HEADER_SIZE + (y * header.Colors + c) * int64_t{header.BytesPerLine} + x / 8;
    return (file.ByteAt(offset) >> (7 - x % 8)) & 1;
}

// Multiplies what channel colour k leaves of white at coverage a into `product`.
void DarkenBy(double product[3], COLORREF k, double a) {
    // A component of 255 leaves the light whole, one of 0 leaves 1 - a of it. A component of 51 at
    // a = 0.5 leaves 1 - 0.5 x (1 - 0.2) = 0.6.
    for (int i = 0; i < 3; ++i) {
        const double component = static_cast<double>((k >> (8 * i)) & 0xFF);
        product[i] *= 1.0 - a * (1.0 - component / 255.0);
    }
}

// Rounds once, after the last channel, so rounding errors do not build up from channel to channel.
// Three factors of 0.6 give 153 each, the colour 0x00999999.
COLORREF ToneColour(const double product[3]) {
    COLORREF colour = 0;
    for (int i = 0; i < 3; ++i)
        colour |= static_cast<COLORREF>(std::lround(255.0 * product[i])) << (8 * i);
    return colour;
}

// The length of [from, to) on [0, limit).
double InsideLength(double from, double to, double limit) {
    // A span that misses the range comes out negative and is raised to 0; [-0.5, 1.5) on [0, 10)
    // gives 1.5.
    return std::max(0.0, std::min(to, limit) - std::max(from, 0.0));
}

}  // namespace

PixelCanvas ReferenceTone(const std::string& ripPath, const ReferenceDocSettings& settings,
                          const ViewState& view, int32_t width, int32_t height) {
    PixelCanvas canvas(width, height);
    BitFile file(ripPath);
    if (!file.IsOpen())
        return canvas;
    const std::optional<RipHeader> accepted = AcceptedHeader(file);
    if (!accepted)
        return canvas;
    const RipHeader& header = *accepted;
    const double zoom = view.m_zoom;
    // f is the dots per pixel each way below zoom 1, s the pixels per dot from zoom 1 up: zoom
    // 0.25 gives f = 4, zoom 8 gives s = 8. With f = 1 the block loops below visit exactly one
    // dot.
    const int64_t f = zoom < 1.0 ? static_cast<int64_t>(std::lround(1.0 / zoom)) : 1;
    const int64_t s = zoom < 1.0 ? 1 : static_cast<int64_t>(std::lround(zoom));
    // Blocks start at multiples of f, so origins within one block give the same picture: with f =
    // 4, origins -4 to -1 all start at -4.
    const int64_t x0 = FloorDiv(view.m_originX, f) * f;
    const int64_t y0 = FloorDiv(view.m_originY, f) * f;

    for (int32_t py = 0; py < height; ++py) {
        for (int32_t px = 0; px < width; ++px) {
            double product[3] = {1.0, 1.0, 1.0};
            for (int32_t c = 0; c < header.Colors && c < MAX_CHANNELS; ++c) {
                if (settings.channelVisible[c] == 0)
                    continue;
                const int64_t ox = settings.viewOffsetX[c];
                const int64_t oy = settings.viewOffsetY[c];
                int64_t xFirst, yFirst;
                if (zoom < 1.0) {
                    // Below zoom 1 the offset counts whole blocks: x0 = 8, f = 4, px = 3 and ox =
                    // 1 give dots 16 to 19.
                    xFirst = x0 + (px - ox) * f;
                    yFirst = y0 + (py - oy) * f;
                } else {
                    // Pixels before the channel's offset make px - ox negative and must round
                    // down: at s = 2, -1 means dot -1, not a second copy of dot 0.
                    xFirst = view.m_originX + FloorDiv(px - ox, s);
                    yFirst = view.m_originY + FloorDiv(py - oy, s);
                }
                int64_t inside = 0;
                int64_t set = 0;
                for (int64_t y = yFirst; y < yFirst + f; ++y) {
                    for (int64_t x = xFirst; x < xFirst + f; ++x) {
                        // Dots outside the image enter neither count, so a block across the edge
                        // takes its coverage from the part inside alone.
                        if (x < 0 || x >= header.Width || y < 0 || y >= header.Height)
                            continue;
                        ++inside;
                        set += Dot(file, header, c, x, y);
                    }
                }
                const double a = inside == 0 ? 0.0 : static_cast<double>(set) / inside;
                DarkenBy(product, kChannelColors[c], a);
            }
            canvas.SetPixel(px, py, ToneColour(product));
        }
    }
    return canvas;
}

PixelCanvas ReferenceScaledPicture(const std::string& ripPath, const ReferenceDocSettings& settings,
                                   ViewMode mode, const ReferenceScale& scale, int64_t left,
                                   int64_t top, int32_t width, int32_t height) {
    PixelCanvas canvas(width, height);
    BitFile file(ripPath);
    if (!file.IsOpen())
        return canvas;
    const std::optional<RipHeader> accepted = AcceptedHeader(file);
    if (!accepted)
        return canvas;
    const RipHeader& header = *accepted;
    const double imageWidth = header.Width;
    const double imageHeight = header.Height;
    for (int32_t cy = 0; cy < height; ++cy) {
        for (int32_t cx = 0; cx < width; ++cx) {
            const int64_t px = left + cx;
            const int64_t py = top + cy;
            if (px < 0 || py < 0 || px >= scale.pictureWidth || py >= scale.pictureHeight)
                continue;
            COLORREF dotColour = kWhite;
            double product[3] = {1.0, 1.0, 1.0};
            for (int32_t c = 0; c < header.Colors && c < MAX_CHANNELS; ++c) {
                if (settings.channelVisible[c] == 0)
                    continue;
                const double ox = settings.viewOffsetX[c];
                const double oy = settings.viewOffsetY[c];
                if (mode == ViewMode::Dots) {
                    const auto x = static_cast<int64_t>(
                        std::floor(static_cast<double>(px) * scale.dotsPerPixelX) - ox);
                    const auto y = static_cast<int64_t>(
                        std::floor(static_cast<double>(py) * scale.dotsPerPixelY) - oy);
                    if (x >= 0 && x < header.Width && y >= 0 && y < header.Height &&
                        Dot(file, header, c, x, y) != 0)
                        dotColour = kChannelColors[c];
                    // One dot decides the dot view; the area arithmetic below serves the tone
                    // view.
                    continue;
                }
                // The pixel's area on the channel's own dots, and every dot it touches.
                const double x0 = static_cast<double>(px) * scale.dotsPerPixelX - ox;
                const double x1 = static_cast<double>(px + 1) * scale.dotsPerPixelX - ox;
                const double y0 = static_cast<double>(py) * scale.dotsPerPixelY - oy;
                const double y1 = static_cast<double>(py + 1) * scale.dotsPerPixelY - oy;
                // Only the part of the pixel over the image counts: columns 2.5 to 5 of an image 4
                // wide give a length of 1.5.
                const double inside =
                    InsideLength(x0, x1, imageWidth) * InsideLength(y0, y1, imageHeight);
                double covered = 0.0;
                // Rounding outward takes in partly touched dots: a span from 2.5 to 5 visits dots
                // 2, 3 and 4, with lengths 0.5, 1 and 1.
                for (auto y = static_cast<int64_t>(std::floor(y0)); y < std::ceil(y1); ++y) {
                    for (auto x = static_cast<int64_t>(std::floor(x0)); x < std::ceil(x1); ++x) {
                        if (x < 0 || x >= header.Width || y < 0 || y >= header.Height)
                            continue;
                        const double area =
                            (std::min<double>(x + 1, x1) - std::max<double>(x, x0)) *
                            (std::min<double>(y + 1, y1) - std::max<double>(y, y0));
                        covered += area * Dot(file, header, c, x, y);
                    }
                }
                DarkenBy(product, kChannelColors[c], inside > 0.0 ? covered / inside : 0.0);
            }
            canvas.SetPixel(cx, cy, mode == ViewMode::Dots ? dotColour : ToneColour(product));
        }
    }
    return canvas;
}

}  // namespace velmora::test
