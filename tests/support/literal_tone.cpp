#include "literal_tone.h"

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <map>
#include <vector>

namespace velmora::test {
namespace {

// floor(a / b) for b > 0.
int64_t FloorDiv(int64_t a, int64_t b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

class BitFile {
  public:
    explicit BitFile(const std::string& path) : m_fd(::open(path.c_str(), O_RDONLY)) {
        const off_t length = m_fd >= 0 ? ::lseek(m_fd, 0, SEEK_END) : -1;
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
    std::map<int64_t, uint8_t> m_bytes;
};

}  // namespace

PixelCanvas ReferenceTone(const std::string& ripPath, const ReferenceDocSettings& settings,
                          const ViewState& view, int32_t width, int32_t height) {
    PixelCanvas canvas(width, height);
    BitFile file(ripPath);
    if (!file.IsOpen())
        return canvas;
    uint8_t headerBytes[RIP_HEADER_SIZE];
    for (int i = 0; i < RIP_HEADER_SIZE; ++i)
        headerBytes[i] = file.ByteAt(i);
    RipHeader header = RipHeader::FromBytes(headerBytes);
    const auto dots = DeriveDotsPerLine(header.BytesPerLine, header.Width);
    if (!dots)
        return canvas;
    header.Width = *dots;
    if (!IsHeaderAccepted(header))
        return canvas;
    const double zoom = view.m_zoom;
    const int64_t f = zoom < 1.0 ? static_cast<int64_t>(std::lround(1.0 / zoom)) : 1;
    const int64_t s = zoom < 1.0 ? 1 : static_cast<int64_t>(std::lround(zoom));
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
                    xFirst = x0 + (px - ox) * f;
                    yFirst = y0 + (py - oy) * f;
                } else {
                    xFirst = view.m_originX + FloorDiv(px - ox, s);
                    yFirst = view.m_originY + FloorDiv(py - oy, s);
                }
                int64_t inside = 0;
                int64_t set = 0;
                for (int64_t y = yFirst; y < yFirst + f; ++y) {
                    for (int64_t x = xFirst; x < xFirst + f; ++x) {
                        if (x < 0 || x >= header.Width || y < 0 || y >= header.Height)
                            continue;
                        ++inside;
                        if (x / 8 >= header.BytesPerLine)
                            continue;
                        const int64_t offset =
                            RIP_HEADER_SIZE +
                            (y * header.Colors + c) * int64_t{header.BytesPerLine} + x / 8;
                        set += (file.ByteAt(offset) >> (7 - x % 8)) & 1;
                    }
                }
                const double a = inside == 0 ? 0.0 : static_cast<double>(set) / inside;
                const COLORREF k = kChannelColors[c];
                for (int i = 0; i < 3; ++i) {
                    const double component = static_cast<double>((k >> (8 * i)) & 0xFF);
                    product[i] *= 1.0 - a * (1.0 - component / 255.0);
                }
            }
            COLORREF colour = 0;
            for (int i = 0; i < 3; ++i)
                colour |= static_cast<COLORREF>(std::lround(255.0 * product[i])) << (8 * i);
            canvas.SetPixel(px, py, colour);
        }
    }
    return canvas;
}

}  // namespace velmora::test
