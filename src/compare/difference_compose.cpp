#include "compare/difference_compose.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <vector>

#include "base/dot_mapping.h"
#include "base/zoom.h"
#include "res/messages.h"
#include "rip/region_reader.h"

namespace velmora {
namespace {

// Region dots of one file held per band of rows.
constexpr int64_t kBandBytes = int64_t{1} << 20;

// What lands on a pixel, over every visible slot.
enum Landed : uint8_t { kLandedBoth = 1, kLandedA = 2, kLandedB = 4, kLandedMarker = 8 };
constexpr uint8_t kKinds[3] = {kLandedBoth, kLandedA, kLandedB};

// The region: dots x to x + width - 1 of lines y to y + height - 1, rows of `words` 64-bit
// words whose top bit is dot x.
struct Region {
    int64_t x = 0;
    int64_t y = 0;
    int64_t width = 0;
    int64_t height = 0;
    int64_t words = 0;
};

// Lines that the file's length leaves room for: past them every dot is clear, so a short file
// whose header claims a huge image costs what its bytes cost.
int64_t LinesWithData(ReadableFile& file, const RipHeader& header) {
    const int64_t lineBytes = int64_t{header.Colors} * header.BytesPerLine;
    const int64_t data = file.Length() - RIP_HEADER_SIZE;
    if (header.Width <= 0 || data <= 0)
        return 0;
    if (lineBytes <= 0)
        return header.Height;
    return std::min<int64_t>(header.Height, (data + lineBytes - 1) / lineBytes);
}

// One file's rows of a band of the region: per row, then slot, the region's words, of which
// those that the file's image reaches hold its dots and the rest stay clear.
class BandRows {
  public:
    BandRows(ReadableFile& file, const RipHeader& header, const Region& region, int64_t dataEnd,
             int32_t slots, int32_t rows)
        : m_file(file),
          m_header(header),
          m_region(region),
          m_slots(slots),
          m_dataEnd(dataEnd),
          m_valid(std::clamp<int64_t>(int64_t{header.Width} - region.x, 0, region.width)),
          m_rows(static_cast<size_t>(rows) * slots * region.words, 0) {}

    const uint64_t* Row(int32_t row, int32_t slot) const {
        return m_rows.data() + (static_cast<size_t>(row) * m_slots + slot) * m_region.words;
    }

    // Reads rows first to first + count - 1 of the region; the words of a row that may hold a
    // dot, 0 when the band lies past the file's data.
    int64_t Read(int64_t first, int32_t count, std::vector<uint8_t>& scratch) {
        const int64_t validWords = (m_valid + 63) / 64;
        if (m_written) {
            for (size_t at = 0; at < m_rows.size(); at += m_region.words)
                std::fill_n(m_rows.begin() + static_cast<ptrdiff_t>(at), validWords, 0);
            m_written = false;
        }
        const int64_t lastRow = std::min<int64_t>(count, m_dataEnd - (m_region.y + first));
        if (lastRow <= 0 || validWords == 0)
            return 0;
        m_written = true;
        // Whole bytes from the one holding dot x; dot x is bit `lead` of the first.
        const int64_t x = m_region.x;
        const int64_t firstByte = x >= 0 ? x / 8 : -((7 - x) / 8);
        const int32_t lead = static_cast<int32_t>(x - 8 * firstByte);
        const int64_t widthBytes = (lead + m_valid + 7) / 8;
        scratch.assign(static_cast<size_t>(8 * m_region.words + 16), 0);
        RegionReader reader(
            m_file, m_header, static_cast<int32_t>(8 * firstByte),
            static_cast<int32_t>(m_region.y + first),
            RegionSize{static_cast<int32_t>(widthBytes), static_cast<int32_t>(lastRow)});
        reader.ForEachRecord([&](int32_t row, int32_t c, const uint8_t* bytes) {
            const int64_t line = m_region.y + first + row;
            if (bytes == nullptr || line < 0 || line >= m_header.Height)
                return;
            std::memcpy(scratch.data(), bytes, static_cast<size_t>(widthBytes));
            uint64_t* out =
                m_rows.data() + (static_cast<size_t>(row) * m_slots + c) * m_region.words;
            for (int64_t q = 0; q < validWords; ++q) {
                uint64_t w;
                std::memcpy(&w, scratch.data() + 8 * q, 8);
                if constexpr (std::endian::native == std::endian::little)
                    w = __builtin_bswap64(w);
                if (lead != 0)
                    w = w << lead | scratch[static_cast<size_t>(8 * q + 8)] >> (8 - lead);
                const int64_t keep = m_valid - 64 * q;
                if (keep < 64)
                    w &= ~uint64_t{0} << (64 - keep);
                out[q] = w;
            }
        });
        return validWords;
    }

  private:
    ReadableFile& m_file;
    const RipHeader& m_header;
    const Region& m_region;
    int32_t m_slots;
    int64_t m_dataEnd;
    int64_t m_valid;  // dots of the file's image past x that the region holds
    std::vector<uint64_t> m_rows;
    bool m_written = false;  // some word may be set
};

// The pixels that one slot's rows land on. The rows of a screen line are gathered, each kind
// of dot ORed over them, and put on the line when the next line begins: below zoom 1 a pixel
// then stands for every dot of its block, whatever the number of rows.
class SlotPlotter {
  public:
    SlotPlotter(const DotMapping& mapping, int32_t offsetX, int32_t offsetY, int64_t words,
                std::vector<uint8_t>& landed, int32_t width, int32_t firstLine, int32_t endLine)
        : m_words(static_cast<size_t>(words)),
          m_mapping(mapping),
          m_offsetX(offsetX),
          m_offsetY(offsetY),
          m_landed(landed),
          m_width(width),
          m_firstLine(firstLine),
          m_endLine(endLine) {
        const int32_t shift = mapping.RunShift();
        if (shift >= 1) {
            m_runShift = shift;
            for (int32_t bit = 63; bit >= 0; bit -= 1 << shift)
                m_runTops |= uint64_t{1} << bit;
        }
    }

    // Row `row` of the region, from the two files' words, of which the first `words` may hold
    // a dot.
    void AddRow(int64_t row, const uint64_t* a, const uint64_t* b, int64_t words) {
        const int64_t line = m_mapping.LineOfRow(m_offsetY, row);
        if (line != m_line) {
            Flush();
            m_line = line;
        }
        if (line < m_firstLine || line >= m_endLine)
            return;
        // Most rows of a band beside the file's ink never need the buffers.
        if (m_kinds[0].empty()) {
            for (std::vector<uint64_t>& kind : m_kinds)
                kind.assign(m_words, 0);
        }
        for (int64_t q = 0; q < words; ++q) {
            if ((a[q] | b[q]) == 0)
                continue;
            m_kinds[0][q] |= a[q] & b[q];
            m_kinds[1][q] |= a[q] & ~b[q];
            m_kinds[2][q] |= b[q] & ~a[q];
            m_pending = true;
        }
    }

    void Flush() {
        if (!m_pending)
            return;
        m_pending = false;
        uint8_t* line = m_landed.data() + static_cast<size_t>(m_line - m_firstLine) * m_width;
        for (int kind = 0; kind < 3; ++kind) {
            for (size_t q = 0; q < m_kinds[kind].size(); ++q) {
                uint64_t bits = m_kinds[kind][q];
                if (bits == 0)
                    continue;
                m_kinds[kind][q] = 0;
                if (m_runShift != 0) {
                    // Each run's first dot takes the OR of the run.
                    for (int32_t t = 1; t < (1 << m_runShift); t <<= 1)
                        bits |= bits << t;
                    bits &= m_runTops;
                }
                for (; bits != 0; bits &= bits - 1) {
                    const int64_t dot = 64 * static_cast<int64_t>(q) + 63 - std::countr_zero(bits);
                    const int64_t x = m_offsetX + (m_runShift != 0 ? dot >> m_runShift
                                                                   : m_mapping.ColumnOfDot(dot));
                    if (x >= 0 && x < m_width)
                        line[x] |= kKinds[kind];
                }
            }
        }
    }

  private:
    size_t m_words;
    const DotMapping& m_mapping;
    int32_t m_offsetX;
    int32_t m_offsetY;
    std::vector<uint8_t>& m_landed;
    int32_t m_width;
    int32_t m_firstLine;
    int32_t m_endLine;
    int32_t m_runShift = 0;
    uint64_t m_runTops = 0;
    int64_t m_line = 0;
    bool m_pending = false;
    std::vector<uint64_t> m_kinds[3];
};

COLORREF ColourOf(uint8_t landed) {
    if ((landed & kLandedA) != 0 && (landed & kLandedB) != 0)
        return kBothKindsColour;
    if ((landed & kLandedA) != 0)
        return kOnlyAColour;
    if ((landed & kLandedB) != 0)
        return kOnlyBColour;
    if ((landed & kLandedMarker) != 0)
        return kMarkerGrey;
    if ((landed & kLandedBoth) != 0)
        return kCommonColour;
    return kWhite;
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
    const DotMapping mapping(view.m_zoom);
    const double zoom = mapping.Zoom();
    const int32_t width = canvas.Width();
    const int32_t firstLine = canvas.FirstLine();
    const int32_t endLine = canvas.EndLine();
    const int32_t slots = std::max(a.header.Colors, b.header.Colors);
    auto fit = [](double v) { return static_cast<int64_t>(std::clamp(v, 0.0, double{INT32_MAX})); };
    Region region;
    region.x = view.m_originX;
    region.y = view.m_originY;
    region.width = std::clamp<int64_t>(std::max(a.header.Width, b.header.Width) - region.x, 0,
                                       fit(width / zoom));
    region.height = std::clamp<int64_t>(std::max(a.header.Height, b.header.Height) - region.y, 0,
                                        fit(canvas.Height() / zoom));
    region.words = (region.width + 63) / 64;

    std::vector<uint8_t> landed(static_cast<size_t>(width) * std::max(endLine - firstLine, 0), 0);
    std::vector<std::unique_ptr<SlotPlotter>> plotters(static_cast<size_t>(slots));
    for (int32_t c = 0; c < slots; ++c) {
        if (layout.visible[c] != 0)
            plotters[c] =
                std::make_unique<SlotPlotter>(mapping, layout.offsetX[c], layout.offsetY[c],
                                              region.words, landed, width, firstLine, endLine);
    }
    // Rows past both files' data hold no dot: only their markers are drawn. Of the others
    // only those that land on the canvas's lines in some visible slot are read.
    const int64_t dataEndA = LinesWithData(*fileA, a.header);
    const int64_t dataEndB = LinesWithData(*fileB, b.header);
    const int64_t dataRows =
        std::clamp<int64_t>(std::max(dataEndA, dataEndB) - region.y, 0, region.height);
    int64_t rowsFirst = dataRows;
    int64_t rowsEnd = 0;
    for (int32_t c = 0; c < slots; ++c) {
        if (!plotters[c])
            continue;
        const IndexRange rows = mapping.RowsOnLines(layout.offsetY[c], firstLine, endLine);
        rowsFirst = std::min(rowsFirst, rows.first);
        rowsEnd = std::max(rowsEnd, rows.end);
    }
    rowsEnd = std::min(rowsEnd, dataRows);
    const int64_t rowWords = std::max<int64_t>(region.words * slots, 1);
    const int32_t bandRows = static_cast<int32_t>(std::clamp<int64_t>(
        kBandBytes / 8 / rowWords, 1, std::max<int64_t>(rowsEnd - rowsFirst, 1)));
    BandRows rowsA(*fileA, a.header, region, dataEndA, slots, bandRows);
    BandRows rowsB(*fileB, b.header, region, dataEndB, slots, bandRows);
    std::vector<uint8_t> scratch;
    for (int64_t first = rowsFirst; first < rowsEnd; first += bandRows) {
        const int32_t count = static_cast<int32_t>(std::min<int64_t>(bandRows, rowsEnd - first));
        const int64_t words =
            std::max(rowsA.Read(first, count, scratch), rowsB.Read(first, count, scratch));
        for (int32_t row = 0; row < count && words > 0; ++row) {
            for (int32_t c = 0; c < slots; ++c) {
                if (plotters[c])
                    plotters[c]->AddRow(first + row, rowsA.Row(row, c), rowsB.Row(row, c), words);
            }
        }
    }
    const int64_t markerColumn = mapping.ColumnOfDot(std::max<int64_t>(region.width - 1, 0));
    for (int32_t c = 0; c < slots; ++c) {
        if (!plotters[c])
            continue;
        plotters[c]->Flush();
        // The marker stands on every line that a row of the slot lands on.
        const int64_t x = layout.offsetX[c] + markerColumn;
        for (int32_t line = firstLine; line < endLine && x >= 0 && x < width; ++line) {
            const IndexRange rows = mapping.RowsOnLine(layout.offsetY[c], line);
            if (rows.first < std::min(rows.end, region.height))
                landed[static_cast<size_t>(line - firstLine) * width + x] |= kLandedMarker;
        }
    }
    for (int32_t line = firstLine; line < endLine; ++line) {
        const uint8_t* from = landed.data() + static_cast<size_t>(line - firstLine) * width;
        for (int32_t x = 0; x < width; ++x) {
            const uint8_t what = from[x];
            if (what != 0)
                canvas.SetPixel(x, line, ColourOf(what));
        }
    }
    return true;
}

}  // namespace velmora
