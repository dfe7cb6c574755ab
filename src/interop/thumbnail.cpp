#include "interop/thumbnail.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "rip/region_reader.h"
#include "rip/velmora_doc.h"
#include "view/compose.h"
#include "view/overview_cache.h"
#include "view/tone_compose.h"
#include "view/tone_overview.h"
#include "view/view_mode.h"

namespace velmora {
namespace {

// Longer lines are sampled a span per block: a whole line is read into each worker's buffer.
constexpr int64_t kWholeLineBytes = int64_t{4} << 20;
// A page whose image data (or, of a short file, whose lines) takes more is sampled.
constexpr int64_t kExactLines = int64_t{1} << 22;

// How a page is sampled: blocks of blockSize dots, in each row of them linesPerRow lines spread
// over it (fewer where the row has fewer), each read whole when spanBytes is 0, else as one span
// of at most spanBytes bytes from the middle of each block and channel.
struct SamplePlan {
    int64_t blockSize;
    int64_t linesPerRow;
    int64_t spanBytes;
};

int64_t CeilDiv(int64_t a, int64_t b) {
    return (a + b - 1) / b;
}

// The coarsest blocks are made no larger than needed: from `blockSize` up, the first size at
// which every block gets its own sample within the budget.
SamplePlan PlanSample(const RipHeader& header, int64_t blockSize, const ThumbnailBudget& budget) {
    const int64_t lineBytes = int64_t{header.Colors} * header.BytesPerLine;
    for (int64_t size = blockSize;; size *= 2) {
        const int64_t columns = CeilDiv(header.Width, size);
        const int64_t rows = CeilDiv(header.Height, size);
        if (lineBytes <= kWholeLineBytes) {
            const int64_t lines =
                std::min({size, budget.bytes / (rows * lineBytes), budget.reads / rows});
            if (lines >= 1)
                return {size, lines, 0};
        }
        const int64_t pieces = rows * columns * header.Colors;
        if (pieces <= budget.reads && budget.bytes / pieces >= 1)
            return {size, 1, budget.bytes / pieces};
        if (rows == 1 && columns == 1)
            return {size, 1, 1};
    }
}

// The set dots firstDot to endDot - 1 of a record whose byte 0 is at `bytes` (dot 0 of a byte
// is its top bit).
uint64_t CountDots(const uint8_t* bytes, int64_t firstDot, int64_t endDot) {
    if (firstDot >= endDot)
        return 0;
    const int64_t first = firstDot / 8;
    const int64_t last = (endDot - 1) / 8;
    const auto head = static_cast<uint8_t>(0xFFu >> (firstDot % 8));
    const auto tail = static_cast<uint8_t>(0xFFu << (7 - (endDot - 1) % 8));
    if (first == last)
        return std::popcount(static_cast<uint8_t>(bytes[first] & head & tail));
    uint64_t set = std::popcount(static_cast<uint8_t>(bytes[first] & head)) +
                   std::popcount(static_cast<uint8_t>(bytes[last] & tail));
    int64_t i = first + 1;
    for (; i + 8 <= last; i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes + i, sizeof word);
        set += std::popcount(word);
    }
    for (; i < last; ++i)
        set += std::popcount(bytes[i]);
    return set;
}

// Reads `count` bytes at `offset` into `into`, what the file does not hold as zero; false when
// it holds none of them (past the end of a short file, `length` long), which leaves `into` as
// it was and needs no read.
bool ReadOrZero(ReadableFile& file, int64_t length, int64_t offset, uint8_t* into, int64_t count) {
    if (offset < 0 || offset >= length)
        return false;
    const int64_t got = std::max<int64_t>(file.ReadAt(offset, into, count), 0);
    if (got == 0)
        return false;
    std::memset(into + got, 0, static_cast<size_t>(count - got));
    return true;
}

// The counts of a tone page estimated from the sample of `plan`: each block's sampled share of
// set dots times its dots inside the image.
class SampledCounts {
  public:
    SampledCounts(ReadableFile& file, const RipHeader& header, const SamplePlan& plan)
        : m_file(file),
          m_length(file.Length() >= 0 ? file.Length() : INT64_MAX),
          m_header(header),
          m_plan(plan) {}

    void operator()(const BlockGeometry& geometry, int64_t firstRow, int64_t endRow,
                    int64_t firstColumn, int64_t endColumn, const std::vector<int32_t>& channels,
                    std::vector<BlockCounts>& out) const {
        firstRow = std::max<int64_t>(firstRow, 0);
        endRow = std::max(std::min(endRow, geometry.Rows()), firstRow);
        firstColumn = std::max<int64_t>(firstColumn, 0);
        endColumn = std::max(std::min(endColumn, geometry.Columns()), firstColumn);
        const int64_t columns = endColumn - firstColumn;
        out.resize(channels.size());
        for (BlockCounts& counts : out) {
            counts.firstRow = firstRow;
            counts.firstColumn = firstColumn;
            counts.rows = endRow - firstRow;
            counts.columns = columns;
            counts.counts.assign(static_cast<size_t>(counts.rows * columns), 0);
        }
        std::vector<uint64_t> set(channels.size() * static_cast<size_t>(columns));
        std::vector<uint64_t> seen(static_cast<size_t>(columns));
        std::vector<uint8_t> buffer;
        for (int64_t row = firstRow; row < endRow; ++row) {
            std::fill(set.begin(), set.end(), 0);
            std::fill(seen.begin(), seen.end(), 0);
            const int64_t top = row * m_plan.blockSize;
            const int64_t rowLines = std::min(m_plan.blockSize, geometry.height - top);
            const int64_t lines = std::min(m_plan.linesPerRow, rowLines);
            for (int64_t i = 0; i < lines; ++i) {
                const int64_t line = top + (2 * i + 1) * rowLines / (2 * lines);
                SampleLine(line, firstColumn, endColumn, channels, buffer, set, seen);
            }
            for (size_t k = 0; k < channels.size(); ++k) {
                for (int64_t c = 0; c < columns; ++c) {
                    const auto inside =
                        static_cast<double>(geometry.InsideDots(row, firstColumn + c));
                    const auto sampled = static_cast<double>(seen[static_cast<size_t>(c)]);
                    if (sampled == 0)
                        continue;
                    const double share =
                        static_cast<double>(set[k * static_cast<size_t>(columns) + c]) / sampled;
                    out[k].counts[static_cast<size_t>((row - firstRow) * columns + c)] =
                        static_cast<uint64_t>(std::min(std::round(share * inside), inside));
                }
            }
        }
    }

  private:
    // Adds the set dots of `line` in each block column to `set` (channel by channel) and the
    // dots looked at to `seen`.
    void SampleLine(int64_t line, int64_t firstColumn, int64_t endColumn,
                    const std::vector<int32_t>& channels, std::vector<uint8_t>& buffer,
                    std::vector<uint64_t>& set, std::vector<uint64_t>& seen) const {
        const int64_t size = m_plan.blockSize;
        const int64_t columns = endColumn - firstColumn;
        const int64_t bytesPerLine = m_header.BytesPerLine;
        // A line the file does not hold has no set dot.
        bool held = true;
        if (m_plan.spanBytes == 0) {
            const int64_t lineBytes = m_header.Colors * bytesPerLine;
            buffer.resize(static_cast<size_t>(lineBytes));
            held = ReadOrZero(m_file, m_length, RecordByteOffset(m_header, line, 0, 0),
                              buffer.data(), lineBytes);
        } else {
            buffer.resize(static_cast<size_t>(m_plan.spanBytes));
        }
        for (int64_t c = 0; c < columns; ++c) {
            int64_t firstDot = (firstColumn + c) * size;
            int64_t endDot = std::min(firstDot + size, int64_t{m_header.Width});
            int64_t firstByte = 0;
            if (m_plan.spanBytes > 0) {
                const int64_t blockFirst = firstDot / 8;
                const int64_t blockBytes = CeilDiv(endDot, 8) - blockFirst;
                const int64_t span = std::min(m_plan.spanBytes, blockBytes);
                firstByte = blockFirst + (blockBytes - span) / 2;
                firstDot = std::max(firstDot, firstByte * 8);
                endDot = std::min(endDot, (firstByte + span) * 8);
            }
            seen[static_cast<size_t>(c)] += static_cast<uint64_t>(endDot - firstDot);
            for (size_t k = 0; held && k < channels.size(); ++k) {
                const uint8_t* record = nullptr;
                if (m_plan.spanBytes == 0) {
                    record = buffer.data() + channels[k] * bytesPerLine;
                } else {
                    const int64_t span = CeilDiv(endDot, 8) - firstByte;
                    if (!ReadOrZero(m_file, m_length,
                                    RecordByteOffset(m_header, line, channels[k], firstByte),
                                    buffer.data(), span))
                        continue;
                    record = buffer.data() - firstByte;
                }
                set[k * static_cast<size_t>(columns) + c] += CountDots(record, firstDot, endDot);
            }
        }
    }

    ReadableFile& m_file;
    int64_t m_length;
    const RipHeader& m_header;
    SamplePlan m_plan;
};

// A page in tone of blocks of at least `blockSize` dots, from the cheapest source that keeps
// within the budget.
PixelCanvas ComposePage(CVELMORADoc& doc, int64_t blockSize, const ThumbnailBudget& budget) {
    const RipHeader& header = doc.m_header;
    const auto canvasFor = [&](int64_t size) {
        return PixelCanvas(static_cast<int32_t>(CeilDiv(header.Width, size)),
                           static_cast<int32_t>(CeilDiv(header.Height, size)));
    };
    const auto file = doc.m_fileSystem.OpenRead(doc.m_ripPath);
    // Only an overview that serves the block size is looked for: below its base size the
    // cache would read every level.
    const int64_t base = ToneOverview::BaseBlockSizeFor(header);
    if (file && base != 0 && blockSize >= base) {
        const std::unique_ptr<ToneOverview> cached =
            LoadExportCachedOverview(*file, header, blockSize);
        if (cached && cached->Serves(blockSize)) {
            PixelCanvas page = canvasFor(blockSize);
            ComposeTonePageFrom(
                doc, page,
                [&](const BlockGeometry& geometry, int64_t firstRow, int64_t endRow,
                    int64_t firstColumn, int64_t endColumn, const std::vector<int32_t>& channels,
                    std::vector<BlockCounts>& out) {
                    cached->Count(geometry, firstRow, endRow, firstColumn, endColumn, channels,
                                  out);
                });
            return page;
        }
    }
    // Checked in this order, the product stays below 2^35 x 2^22.
    if (!file || (header.Height <= kExactLines &&
                  int64_t{header.Colors} * header.BytesPerLine * header.Height <= budget.bytes)) {
        PixelCanvas page = canvasFor(blockSize);
        ComposeTonePage(doc, page);
        return page;
    }
    const SamplePlan plan = PlanSample(header, blockSize, budget);
    PixelCanvas page = canvasFor(plan.blockSize);
    ComposeTonePageFrom(doc, page, SampledCounts(*file, header, plan));
    return page;
}

}  // namespace

PixelCanvas ComposeThumbnail(CVELMORADoc& doc, int32_t size, const ThumbnailBudget& budget) {
    size = std::clamp(size, 1, kMaxThumbnailSize);
    const int64_t width = std::max(doc.m_header.Width, 0);  // DotsPerLine
    const int64_t height = std::max(doc.m_header.Height, 0);
    if (width == 0 || height == 0)
        return PixelCanvas(1, 1);
    const int64_t longer = std::max(width, height);
    float zoom = kMaxZoom;
    while (zoom > kMinZoom && static_cast<double>(longer) * zoom > size)
        zoom /= 2;
    if (zoom >= 1) {
        // At most kMaxThumbnailSize dots each way: the file is read as it is.
        PixelCanvas drawn(static_cast<int32_t>(width * zoom), static_cast<int32_t>(height * zoom));
        ViewState view;
        view.m_zoom = zoom;
        ComposeView(doc, view, ViewMode::Tone, drawn);
        return drawn;
    }
    // The picture at the zoom, scaled down to fit where even the smallest zoom is too large.
    const auto blocks = static_cast<int64_t>(std::lround(1 / zoom));
    int64_t fittedWidth = CeilDiv(width, blocks);
    int64_t fittedHeight = CeilDiv(height, blocks);
    if (const int64_t drawnLonger = std::max(fittedWidth, fittedHeight); drawnLonger > size) {
        const double scale = static_cast<double>(size) / static_cast<double>(drawnLonger);
        fittedWidth = std::max<int64_t>(1, static_cast<int64_t>(fittedWidth * scale));
        fittedHeight = std::max<int64_t>(1, static_cast<int64_t>(fittedHeight * scale));
    }
    const PixelCanvas page =
        ComposePage(doc,
                    TonePageBlockSize(doc.m_header, static_cast<int32_t>(fittedWidth),
                                      static_cast<int32_t>(fittedHeight)),
                    budget);
    if (page.Width() == fittedWidth && page.Height() == fittedHeight)
        return page;
    PixelCanvas fitted(static_cast<int32_t>(fittedWidth), static_cast<int32_t>(fittedHeight));
    std::vector<int32_t> sourceX(static_cast<size_t>(fitted.Width()));
    for (int32_t x = 0; x < fitted.Width(); ++x)
        sourceX[static_cast<size_t>(x)] =
            static_cast<int32_t>(int64_t{x} * page.Width() / fitted.Width());
    for (int32_t y = 0; y < fitted.Height(); ++y) {
        const uint32_t* from =
            page.Row(static_cast<int32_t>(int64_t{y} * page.Height() / fitted.Height()));
        uint32_t* into = fitted.Row(y);
        for (int32_t x = 0; x < fitted.Width(); ++x)
            into[x] = from[sourceX[static_cast<size_t>(x)]];
    }
    return fitted;
}

}  // namespace velmora
