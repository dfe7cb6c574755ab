#include "compare/difference_compose.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "base/zoom.h"
#include "res/messages.h"
#include "rip/channel_buffer.h"
#include "rip/region_reader.h"
#include "view/plot_channel.h"

namespace velmora {
namespace {

// Region bytes of one file read per band of lines.
constexpr int64_t kBandBytes = int64_t{1} << 20;

enum Layer { kCommon = 0, kOnlyA = 1, kOnlyB = 2 };

// One slot's three layers, filled row by row: bytes at zoom 1 and above, reduced below.
class LayerSet {
  public:
    LayerSet(int32_t widthBytes, int32_t height, float zoom) : m_widthBytes(widthBytes) {
        m_reduce = zoom < 1.0f && widthBytes > 0 && height > 0;
        for (int layer = 0; layer < 3; ++layer) {
            if (m_reduce) {
                m_reduced[layer].emplace(widthBytes, height, zoom);
            } else {
                m_buffers[layer] = ChannelBuffer::Zeroed(widthBytes, height);
            }
        }
    }

    void AddRow(int32_t row, const uint8_t* a, const uint8_t* b, std::vector<uint8_t>& scratch) {
        scratch.resize(static_cast<size_t>(m_widthBytes) * 3);
        uint8_t* out[3] = {scratch.data(), scratch.data() + m_widthBytes,
                           scratch.data() + 2 * m_widthBytes};
        if (!m_reduce) {
            for (int layer = 0; layer < 3; ++layer)
                out[layer] = m_buffers[layer]->Bytes() + static_cast<size_t>(row) * m_widthBytes;
        }
        for (int32_t i = 0; i < m_widthBytes; ++i) {
            out[kCommon][i] = a[i] & b[i];
            out[kOnlyA][i] = a[i] & ~b[i];
            out[kOnlyB][i] = b[i] & ~a[i];
        }
        if (m_reduce) {
            for (int layer = 0; layer < 3; ++layer)
                m_reduced[layer]->AddRow(row, out[layer]);
        }
    }

    const ChannelBuffer* Buffer(int layer) {
        if (m_reduce && !m_buffers[layer])
            m_buffers[layer] = ChannelBuffer::FromReduced(std::move(*m_reduced[layer]));
        return m_buffers[layer].get();
    }

  private:
    int32_t m_widthBytes;
    bool m_reduce = false;
    std::optional<ReducedChannel> m_reduced[3];
    std::unique_ptr<ChannelBuffer> m_buffers[3];
};

// Rows first to first + count - 1 of the region of every slot of one file into `rows`
// (slot-major, count rows of widthBytes each), with its dots outside the image cleared.
void ReadBand(ReadableFile& file, const RipHeader& header, int32_t x, int32_t y, int32_t first,
              int32_t count, int32_t widthBytes, std::vector<uint8_t>& rows) {
    std::fill(rows.begin(), rows.end(), 0);
    const size_t slotBytes = static_cast<size_t>(count) * widthBytes;
    RegionReader reader(file, header, x, static_cast<int32_t>(int64_t{y} + first),
                        RegionSize{widthBytes, count});
    // Region bit k is dot 8 x trunc(x / 8) + k of the line; dots from DotsPerLine on are
    // padding.
    const int64_t firstDot = int64_t{x / 8} * 8;
    const int64_t keep =
        std::clamp<int64_t>(int64_t{header.Width} - firstDot, 0, int64_t{widthBytes} * 8);
    reader.ForEachRecord([&](int32_t row, int32_t c, const uint8_t* bytes) {
        const int64_t line = int64_t{y} + first + row;
        if (bytes == nullptr || line < 0 || line >= header.Height)
            return;
        uint8_t* out = rows.data() + c * slotBytes + static_cast<size_t>(row) * widthBytes;
        std::copy(bytes, bytes + keep / 8, out);
        if (keep % 8 != 0)
            out[keep / 8] = bytes[keep / 8] & static_cast<uint8_t>(0xFF00 >> (keep % 8));
    });
}

}  // namespace

const char* OpenComparedFile(FileSystem& fileSystem, const std::string& path, ComparedFile& file,
                             RipHeader* asRead) {
    auto opened = fileSystem.OpenRead(path);
    if (!opened)
        return kMsgOpenRipFailed;
    uint8_t bytes[RIP_HEADER_SIZE];
    const HeaderCheck check = CheckRipHeader(bytes, opened->ReadAt(0, bytes, RIP_HEADER_SIZE));
    if (check.refusal != nullptr)
        return check.refusal;
    file.path = path;
    file.header = check.withDots;
    if (asRead != nullptr)
        *asRead = check.asRead;
    return nullptr;
}

bool ComposeDifferenceView(FileSystem& fileSystem, const ComparedFile& a, const ComparedFile& b,
                           const ChannelLayout& layout, const ViewState& view,
                           PixelCanvas& canvas) {
    canvas.FillSolidRect(0, 0, canvas.Width(), canvas.Height(), kWhite);
    auto fileA = fileSystem.OpenRead(a.path);
    auto fileB = fileSystem.OpenRead(b.path);
    if (!fileA || !fileB)
        return false;
    const float zoom = SanitizeZoom(view.m_zoom);
    RipHeader both;
    both.Colors = std::max(a.header.Colors, b.header.Colors);
    both.Width = std::max(a.header.Width, b.header.Width);
    both.Height = std::max(a.header.Height, b.header.Height);
    const RegionSize size =
        MeasureRegion(both, view.m_originX, view.m_originY, canvas.Width(), canvas.Height(), zoom);
    const int32_t slots = both.Colors;
    std::vector<std::unique_ptr<LayerSet>> layers(static_cast<size_t>(slots));
    for (int32_t c = 0; c < slots; ++c) {
        if (layout.visible[c] != 0)
            layers[c] = std::make_unique<LayerSet>(size.widthBytes, size.height, zoom);
    }
    const int64_t lineBytes = std::max<int64_t>(int64_t{size.widthBytes} * slots, 1);
    const int32_t bandLines = static_cast<int32_t>(
        std::clamp<int64_t>(kBandBytes / lineBytes, 1, std::max(size.height, 1)));
    std::vector<uint8_t> rowsA(static_cast<size_t>(bandLines) * lineBytes);
    std::vector<uint8_t> rowsB(rowsA.size());
    std::vector<uint8_t> scratch;
    const size_t widthBytes = static_cast<size_t>(size.widthBytes);
    for (int32_t first = 0; first < size.height && size.widthBytes > 0; first += bandLines) {
        const int32_t count = std::min(bandLines, size.height - first);
        const size_t slotBytes = static_cast<size_t>(count) * widthBytes;
        ReadBand(*fileA, a.header, view.m_originX, view.m_originY, first, count, size.widthBytes,
                 rowsA);
        ReadBand(*fileB, b.header, view.m_originX, view.m_originY, first, count, size.widthBytes,
                 rowsB);
        for (int32_t c = 0; c < slots; ++c) {
            if (!layers[c])
                continue;
            for (int32_t row = 0; row < count; ++row) {
                const size_t at = c * slotBytes + row * widthBytes;
                layers[c]->AddRow(first + row, rowsA.data() + at, rowsB.data() + at, scratch);
            }
        }
    }
    auto plot = [&](int32_t c, int layer, COLORREF colour) {
        PlotChannel(layout.offsetX[c], layout.offsetY[c], layers[c]->Buffer(layer), size.widthBytes,
                    size.height, zoom, &canvas, colour);
    };
    for (int32_t c = 0; c < slots; ++c) {
        if (layers[c])
            plot(c, kCommon, kCommonColour);
    }
    for (int32_t c = 0; c < slots; ++c) {
        if (layers[c]) {
            plot(c, kOnlyA, kOnlyAColour);
            plot(c, kOnlyB, kOnlyBColour);
        }
    }
    return true;
}

}  // namespace velmora
