#include "stats/ink_stats.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <numeric>
#include <tuple>

#include "base/parallel.h"
#include "res/messages.h"
#include "stats/bit_count.h"

namespace velmora {
namespace {

// Each read brings at most this much, so a band's buffer stays small whatever the header
// claims.
constexpr int64_t kReadBytes = 4 << 20;
// Whole lines are read about this much at a time, so that they are still in the processor's
// cache when they are counted.
constexpr int64_t kLineReadBytes = 160 << 10;
// The lines of a piece of work: about this many bytes of records each.
constexpr int64_t kPieceBytes = 2 << 20;
// Pieces gathered before their window rows are finished and their sums let go.
constexpr int64_t kBatchPieces = 256;
constexpr int32_t kMaxLevelBits = 16;
// The window height of the count of the whole image that a region's checks come from.
constexpr int64_t kCheckWindowLines = 1024;
// Records up to this long are summed dot by dot for narrow windows.
constexpr int64_t kSlicedRecordBytes = 64 << 10;

template <typename... Args>
std::string Format(const char* format, Args... args) {
    const int size = std::snprintf(nullptr, 0, format, args...);
    std::string text(static_cast<size_t>(std::max(size, 0)), '\0');
    std::snprintf(text.data(), text.size() + 1, format, args...);
    return text;
}

// The lines [first, end) of one window row that one worker counts.
struct Piece {
    int64_t windowRow = 0;
    int64_t first = 0;
    int64_t end = 0;
};

// What a piece found: its channels' figures and the dots of each window column of its row.
struct PieceResult {
    std::vector<ChannelCount> channels;
    std::vector<int64_t> windowDots;  // by window column counted from the region's first
    int64_t firstPaddingOffset = -1;
    int64_t readErrorOffset = -1;
};

// The fixed facts of one count, shared read-only by every piece.
class Counter {
  public:
    Counter(ReadableFile& file, const InkCounts& counts, const InkSettings& settings)
        : m_file(file),
          m_colors(counts.header.Colors),
          m_bytesPerLine(counts.header.BytesPerLine),
          m_lineBytes(int64_t{counts.header.Colors} * counts.header.BytesPerLine),
          m_dotsPerLine(counts.dotsPerLine),
          m_bits(counts.bitsPerPixel),
          m_fileLength(counts.fileLength),
          m_x0(counts.region.x),
          m_x1(counts.region.x + counts.region.width),
          m_windowWidth(counts.tacWindow[0]),
          m_firstWindowColumn(counts.region.x / counts.tacWindow[0]),
          m_tacChannels(settings.tacChannels) {
        const int64_t recordBits = m_bytesPerLine * 8;
        m_paddingEnd = m_dotsPerLine < recordBits ? recordBits : m_dotsPerLine;
        m_spanFirstByte = m_x0 / 8;
        m_spanEndByte = m_paddingEnd > m_dotsPerLine ? m_bytesPerLine : (m_x1 + 7) / 8;
        m_levelCount = m_bits == 1                              ? 1
                       : m_bits >= 2 && m_bits <= kMaxLevelBits ? (int64_t{1} << m_bits) - 1
                                                                : 0;
        // A pixel never straddles two reads of one record.
        const int64_t unit = m_bits >= 2 && m_bits <= kMaxLevelBits ? m_bits : 1;
        m_chunkBytes = std::max<int64_t>(kReadBytes / unit, 1) * unit;
        m_wholeLines =
            m_spanFirstByte == 0 && m_spanEndByte == m_bytesPerLine && m_lineBytes <= kReadBytes;
        for (int32_t c = 0; c < m_colors; ++c)
            m_tacChannelCount += m_tacChannels[static_cast<size_t>(c)] ? 1 : 0;
        m_sliced = m_wholeLines && m_windowWidth < 64 && m_bytesPerLine <= kSlicedRecordBytes;
    }

    int64_t SpanBytes() const { return std::max<int64_t>(m_spanEndByte - m_spanFirstByte, 1); }
    int64_t LineBytes() const { return m_lineBytes; }
    // The lines before the first that no read found any byte of: all of them until a read finds
    // the file ending early.
    int64_t LinesRead() const {
        const int64_t end = m_readEnd.load(std::memory_order_relaxed);
        if (end == INT64_MAX || m_lineBytes <= 0)
            return INT64_MAX;
        return (end - RIP_HEADER_SIZE + m_lineBytes - 1) / m_lineBytes;
    }

    PieceResult Count(const Piece& piece, JobControl* control) const {
        PieceResult result;
        result.channels.resize(static_cast<size_t>(m_colors));
        for (ChannelCount& channel : result.channels)
            channel.levels.assign(static_cast<size_t>(m_bits == 1 ? 0 : m_levelCount), 0);
        if (!m_wholeLines) {
            CountRecordSpans(piece, result, control);
        } else if (!m_sliced) {
            CountWholeLines(piece, result, control, nullptr);
        } else {
            // Narrow windows: the records of the piece are summed dot by dot first, and the
            // windows once from those sums.
            const int64_t records = (piece.end - piece.first) * m_tacChannelCount;
            DotColumnCounter columns((m_bytesPerLine + 7) / 8,
                                     static_cast<int32_t>(std::bit_width(
                                         static_cast<uint64_t>(std::max<int64_t>(records, 1)))));
            CountWholeLines(piece, result, control, &columns);
            // Lines that held nothing (past where the file ends, or clear) add to no window.
            if (m_x0 < m_x1 && !columns.Empty()) {
                const int64_t lastColumn = (m_x1 - 1) / m_windowWidth - m_firstWindowColumn;
                if (static_cast<int64_t>(result.windowDots.size()) <= lastColumn)
                    result.windowDots.resize(static_cast<size_t>(lastColumn + 1), 0);
                columns.AddToWindows(m_x0, m_x1, m_firstWindowColumn * m_windowWidth, m_windowWidth,
                                     result.windowDots.data());
            }
        }
        return result;
    }

  private:
    int64_t RecordOffset(int64_t line, int32_t channel) const {
        return RIP_HEADER_SIZE + line * m_lineBytes + int64_t{channel} * m_bytesPerLine;
    }
    // Past the file's length, or past where a read found the file ending before it (a file that
    // shrinks, or claims more than it holds): nothing more is read there.
    bool PastEnd(int64_t offset) const {
        return (m_fileLength >= 0 && offset >= m_fileLength) ||
               offset >= m_readEnd.load(std::memory_order_relaxed);
    }
    void EndedAt(int64_t offset) const {
        int64_t known = m_readEnd.load(std::memory_order_relaxed);
        while (offset < known &&
               !m_readEnd.compare_exchange_weak(known, offset, std::memory_order_relaxed)) {
        }
    }

    // Records of consecutive lines lie back to back, so a run of lines is one read.
    void CountWholeLines(const Piece& piece, PieceResult& result, JobControl* control,
                         DotColumnCounter* columns) const {
        const int64_t linesPerRead = std::clamp<int64_t>(
            kLineReadBytes / std::max<int64_t>(m_lineBytes, 1), 1, piece.end - piece.first);
        // Kept by each worker from piece to piece: a fresh buffer would cost the system a page
        // fault for every 4 KiB of it.
        thread_local std::vector<uint8_t> buffer;
        thread_local std::vector<const uint8_t*> loadRecords;
        const auto size = static_cast<size_t>(linesPerRead * m_lineBytes + kBitCountSlack);
        if (buffer.size() < size)
            buffer.resize(size);
        for (int64_t line = piece.first; line < piece.end; line += linesPerRead) {
            if (control != nullptr && control->Cancelled())
                return;
            const int64_t offset = RecordOffset(line, 0);
            if (PastEnd(offset))
                return;
            const int64_t lines = std::min(linesPerRead, piece.end - line);
            const int64_t want = lines * m_lineBytes;
            const int64_t got = m_file.ReadAt(offset, buffer.data(), want);
            if (got < 0) {
                result.readErrorOffset = offset;
                return;
            }
            std::memset(buffer.data() + got, 0, static_cast<size_t>(want - got + kBitCountSlack));
            loadRecords.clear();
            for (int64_t row = 0; row < lines; ++row) {
                for (int32_t c = 0; c < m_colors; ++c) {
                    const int64_t at = row * m_lineBytes + int64_t{c} * m_bytesPerLine;
                    if (at >= got)
                        break;
                    // A clear record (the holes of a sparse file) adds nothing anywhere.
                    if (AllClear(buffer.data() + at, std::min(m_bytesPerLine, got - at)))
                        continue;
                    CountSpan(buffer.data() + at, 0, m_bytesPerLine * 8, line + row, c, result,
                              columns != nullptr ? &loadRecords : nullptr);
                }
            }
            if (columns != nullptr)
                columns->Add(loadRecords.data(), static_cast<int64_t>(loadRecords.size()));
            if (got < want) {
                EndedAt(offset + got);
                return;
            }
        }
    }

    // Only the part of each record that the region and the padding need, read by itself.
    void CountRecordSpans(const Piece& piece, PieceResult& result, JobControl* control) const {
        const int64_t spanBytes = m_spanEndByte - m_spanFirstByte;
        std::vector<uint8_t> buffer(
            static_cast<size_t>(std::min(m_chunkBytes, spanBytes) + kBitCountSlack));
        // Reads begin where a pixel begins: at a multiple of the chunk within the record.
        const int64_t firstChunk = m_spanFirstByte / m_chunkBytes * m_chunkBytes;
        for (int64_t line = piece.first; line < piece.end; ++line) {
            for (int32_t c = 0; c < m_colors; ++c) {
                if (control != nullptr && control->Cancelled())
                    return;
                for (int64_t byte = firstChunk; byte < m_spanEndByte;) {
                    const int64_t from = std::max(byte, m_spanFirstByte);
                    const int64_t to = std::min(byte + m_chunkBytes, m_spanEndByte);
                    const int64_t offset = RecordOffset(line, c) + from;
                    if (PastEnd(offset))
                        return;
                    const int64_t got = m_file.ReadAt(offset, buffer.data(), to - from);
                    if (got < 0) {
                        result.readErrorOffset = offset;
                        return;
                    }
                    std::memset(buffer.data() + got, 0, static_cast<size_t>(kBitCountSlack));
                    CountSpan(buffer.data(), from * 8, (from + got) * 8, line, c, result, nullptr);
                    if (got < to - from) {
                        EndedAt(offset + got);
                        return;
                    }
                    byte += m_chunkBytes;
                }
            }
        }
    }

    // Dots begin..end of a record, held in `bytes` from dot `begin` on (begin a multiple of 8).
    // With `loadRecords` (whole records only) the load's channels are listed there for the
    // column counter instead of going to the windows.
    void CountSpan(const uint8_t* bytes, int64_t begin, int64_t end, int64_t line, int32_t channel,
                   PieceResult& result, std::vector<const uint8_t*>* loadRecords) const {
        ChannelCount& counts = result.channels[static_cast<size_t>(channel)];
        const int64_t from = std::max(begin, m_x0);
        const int64_t to = std::min(end, m_x1);
        if (from < to) {
            if (m_tacChannels[static_cast<size_t>(channel)] && loadRecords != nullptr) {
                counts.dots += CountBitsInRange(bytes, from - begin, to - begin);
                loadRecords->push_back(bytes);
            } else if (m_tacChannels[static_cast<size_t>(channel)]) {
                counts.dots += AddWindowDots(bytes, begin, from, to, result.windowDots);
            } else {
                counts.dots += CountBitsInRange(bytes, from - begin, to - begin);
            }
            if (m_bits >= 2 && m_levelCount > 0) {
                // Whole pixels only: from the first pixel that starts at or after `from`.
                const int64_t firstPixel = (from + m_bits - 1) / m_bits;
                const int64_t endPixel = to / m_bits;
                if (firstPixel < endPixel) {
                    CountPixelLevels(bytes, firstPixel * m_bits - begin, endPixel - firstPixel,
                                     m_bits, counts.levels.data());
                }
            }
        }
        const int64_t padFrom = std::max(begin, int64_t{m_dotsPerLine});
        const int64_t padTo = std::min(end, m_paddingEnd);
        if (padFrom < padTo) {
            const int64_t padding = CountBitsInRange(bytes, padFrom - begin, padTo - begin);
            if (padding > 0) {
                counts.paddingDots += padding;
                if (result.firstPaddingOffset < 0) {
                    const int64_t bit = FirstSetBit(bytes, padFrom - begin, padTo - begin);
                    result.firstPaddingOffset = RecordOffset(line, channel) + (begin + bit) / 8;
                }
            }
        }
    }

    // Adds the dots of from..to to their window columns; returns their sum.
    int64_t AddWindowDots(const uint8_t* bytes, int64_t begin, int64_t from, int64_t to,
                          std::vector<int64_t>& windowDots) const {
        const int64_t firstColumn = from / m_windowWidth;
        const int64_t lastColumn = (to - 1) / m_windowWidth - m_firstWindowColumn;
        if (static_cast<int64_t>(windowDots.size()) <= lastColumn)
            windowDots.resize(static_cast<size_t>(lastColumn + 1), 0);
        return AddDotsToWindows(bytes, from - begin, to - begin,
                                firstColumn * m_windowWidth - begin, m_windowWidth,
                                windowDots.data() + (firstColumn - m_firstWindowColumn));
    }

    ReadableFile& m_file;
    int32_t m_colors;
    int64_t m_bytesPerLine;
    int64_t m_lineBytes;
    int32_t m_dotsPerLine;
    int32_t m_bits;
    int64_t m_fileLength;
    mutable std::atomic<int64_t> m_readEnd{INT64_MAX};
    int64_t m_x0;
    int64_t m_x1;
    int64_t m_windowWidth;
    int64_t m_firstWindowColumn;
    std::array<bool, MAX_CHANNELS> m_tacChannels;
    int64_t m_paddingEnd = 0;
    int64_t m_spanFirstByte = 0;
    int64_t m_spanEndByte = 0;
    int64_t m_levelCount = 0;
    int64_t m_chunkBytes = 0;
    bool m_wholeLines = false;
    int64_t m_tacChannelCount = 0;
    bool m_sliced = false;
};

void AddInto(ChannelCount& total, const ChannelCount& part) {
    total.dots += part.dots;
    total.paddingDots += part.paddingDots;
    if (total.levels.size() < part.levels.size())
        total.levels.resize(part.levels.size(), 0);
    for (size_t i = 0; i < part.levels.size(); ++i)
        total.levels[i] += part.levels[i];
}

// Joins the hot windows of each finished window row to the areas of the rows above. Only the
// areas that reach the last row are held: an area that the next row does not continue is
// finished and set aside, so the work for a row is that of its own runs and the row above.
class HotSpotMerger {
  public:
    // Adjacent hot windows of one row: window columns first..end - 1 and what they cover.
    struct RowRun {
        int64_t first = 0;
        int64_t end = 0;
        DotRect box;
        int64_t area = 0;
        double peak = 0;
    };

    // The runs of a row's windows over the limit, at window columns `columns`, left to right.
    // Needs nothing of the other rows, so rows can be taken apart at the same time.
    static std::vector<RowRun> Runs(const std::vector<int64_t>& columns,
                                    const std::vector<HotWindow>& windows) {
        std::vector<RowRun> runs;
        for (size_t i = 0; i < columns.size(); ++i) {
            const HotWindow& window = windows[i];
            const int64_t area = window.box.width * window.box.height;
            if (!runs.empty() && runs.back().end == columns[i]) {
                RowRun& run = runs.back();
                Grow(run.box, window.box);
                run.area += area;
                run.peak = std::max(run.peak, window.loadPercent);
                run.end = columns[i] + 1;
            } else {
                runs.push_back({columns[i], columns[i] + 1, window.box, area, window.loadPercent});
            }
        }
        return runs;
    }

    // The runs of window row `row`; rows come in order, each once.
    void AddRow(int64_t row, const std::vector<RowRun>& rowRuns) {
        if (row != m_lastRow + 1)
            FinishAll();
        // The areas of the row above come first, then one for each run of this row.
        const size_t above = m_areas.size();
        for (const RowRun& run : rowRuns)
            m_areas.push_back(
                {{run.box, run.area, run.peak}, static_cast<int64_t>(m_areas.size())});
        // Runs of adjacent rows that share a column belong together.
        size_t k = 0;
        for (size_t i = 0; i < rowRuns.size(); ++i) {
            while (k < m_previous.size() && m_previous[k].end <= rowRuns[i].first)
                ++k;
            for (size_t j = k; j < m_previous.size() && m_previous[j].first < rowRuns[i].end; ++j)
                Union(static_cast<int64_t>(above + i), m_previous[j].area);
        }
        // What this row continues is kept, renumbered in the order of its runs; the rest of
        // the row above is finished.
        // (The lists are kept from row to row, so that a row allocates nothing.)
        m_renumbered.assign(m_areas.size(), -1);
        m_kept.clear();
        m_runs.clear();
        for (size_t i = 0; i < rowRuns.size(); ++i) {
            const auto root = static_cast<size_t>(Find(static_cast<int64_t>(above + i)));
            if (m_renumbered[root] < 0) {
                m_renumbered[root] = static_cast<int64_t>(m_kept.size());
                m_kept.push_back({m_areas[root].spot, static_cast<int64_t>(m_kept.size())});
            }
            m_runs.push_back({rowRuns[i].first, rowRuns[i].end, m_renumbered[root]});
        }
        for (size_t j = 0; j < above; ++j) {
            if (m_areas[j].parent == static_cast<int64_t>(j) && m_renumbered[j] < 0)
                m_finished.back().push_back(m_areas[j].spot);
        }
        std::swap(m_areas, m_kept);
        std::swap(m_previous, m_runs);
        m_lastRow = row;
    }

    // Begins a new list of finished areas, so that none grows past a batch's.
    void EndBatch() {
        if (!m_finished.back().empty())
            m_finished.emplace_back();
    }

    std::vector<HotSpot> Ranked() {
        FinishAll();
        // Each list ranked by itself, then the lists merged two by two, each round's pairs at
        // the same time.
        ParallelFor(static_cast<int64_t>(m_finished.size()), 1, [&](int64_t first, int64_t end) {
            for (auto i = static_cast<size_t>(first); i < static_cast<size_t>(end); ++i)
                std::sort(m_finished[i].begin(), m_finished[i].end(), Before);
        });
        while (m_finished.size() > 1) {
            std::vector<std::vector<HotSpot>> merged((m_finished.size() + 1) / 2);
            ParallelFor(static_cast<int64_t>(merged.size()), 1, [&](int64_t first, int64_t end) {
                for (auto i = static_cast<size_t>(first); i < static_cast<size_t>(end); ++i) {
                    if (2 * i + 1 == m_finished.size()) {
                        merged[i] = std::move(m_finished[2 * i]);
                        continue;
                    }
                    const std::vector<HotSpot>& a = m_finished[2 * i];
                    const std::vector<HotSpot>& b = m_finished[2 * i + 1];
                    merged[i].resize(a.size() + b.size());
                    std::merge(a.begin(), a.end(), b.begin(), b.end(), merged[i].begin(), Before);
                }
            });
            m_finished = std::move(merged);
        }
        return std::move(m_finished.front());
    }

  private:
    struct Area {
        HotSpot spot;
        int64_t parent = 0;  // an index of m_areas; the area's own where it is a root
    };
    struct Run {
        int64_t first = 0;
        int64_t end = 0;
        int64_t area = 0;  // an index of m_areas
    };

    // Every field decides a tie, so the ranking does not depend on the order the areas were
    // finished in.
    static bool Before(const HotSpot& a, const HotSpot& b) {
        return std::make_tuple(-a.peakPercent, -a.areaDots, a.box.y, a.box.x, a.box.width,
                               a.box.height) < std::make_tuple(-b.peakPercent, -b.areaDots, b.box.y,
                                                               b.box.x, b.box.width, b.box.height);
    }
    static void Grow(DotRect& box, const DotRect& add) {
        const int64_t right = std::max(box.x + box.width, add.x + add.width);
        const int64_t bottom = std::max(box.y + box.height, add.y + add.height);
        box.x = std::min(box.x, add.x);
        box.y = std::min(box.y, add.y);
        box.width = right - box.x;
        box.height = bottom - box.y;
    }
    void FinishAll() {
        for (size_t j = 0; j < m_areas.size(); ++j) {
            if (m_areas[j].parent == static_cast<int64_t>(j))
                m_finished.back().push_back(m_areas[j].spot);
        }
        m_areas.clear();
        m_previous.clear();
    }
    int64_t Find(int64_t i) {
        while (m_areas[static_cast<size_t>(i)].parent != i) {
            Area& area = m_areas[static_cast<size_t>(i)];
            area.parent = m_areas[static_cast<size_t>(area.parent)].parent;
            i = area.parent;
        }
        return i;
    }
    void Union(int64_t a, int64_t b) {
        a = Find(a);
        b = Find(b);
        if (a == b)
            return;
        if (b < a)
            std::swap(a, b);
        m_areas[static_cast<size_t>(b)].parent = a;
        HotSpot& into = m_areas[static_cast<size_t>(a)].spot;
        const HotSpot& from = m_areas[static_cast<size_t>(b)].spot;
        Grow(into.box, from.box);
        into.areaDots += from.areaDots;
        into.peakPercent = std::max(into.peakPercent, from.peakPercent);
    }

    std::vector<Area> m_areas;
    std::vector<Run> m_previous;
    std::vector<int64_t> m_renumbered;
    std::vector<Area> m_kept;
    std::vector<Run> m_runs;
    std::vector<std::vector<HotSpot>> m_finished = std::vector<std::vector<HotSpot>>(1);
    int64_t m_lastRow = -2;
};

// The loads of one window row: their maximum, the windows over the limit and their runs.
struct RowWindows {
    double maxPercent = 0;
    std::vector<HotWindow> hot;
    std::vector<HotSpotMerger::RowRun> runs;
};

// The pieces of some window rows, counted at the same time: rowPieces[i] is the first piece
// of the batch's row i (the last entry the end), rows[i] its windows once weighed.
struct Batch {
    std::vector<Piece> pieces;
    std::vector<size_t> rowPieces;
    std::vector<PieceResult> results;
    std::vector<RowWindows> rows;
};

void AddFileChecks(InkCounts& counts, int64_t firstPaddingOffset, int64_t missingLines,
                   int64_t dataEnd) {
    const RipHeader& h = counts.header;
    const int64_t complete = CompleteLength(h);
    auto add = [&](const char* id, CheckSeverity severity, std::string message,
                   std::optional<int64_t> offset) {
        counts.checks.push_back({id, severity, std::move(message), offset});
    };
    if (counts.fileLength >= 0 && counts.fileLength < complete) {
        add("short-file", CheckSeverity::Error,
            Format(kMsgCheckShortFile, static_cast<long long>(missingLines), h.Height,
                   static_cast<long long>(dataEnd),
                   static_cast<long long>(complete - counts.fileLength)),
            dataEnd);
    }
    if (counts.fileLength > complete) {
        add("trailing-bytes", CheckSeverity::Warning,
            Format(kMsgCheckTrailingBytes, static_cast<long long>(counts.fileLength - complete)),
            complete);
    }
    int64_t padding = 0;
    for (const ChannelCount& channel : counts.channels)
        padding += channel.paddingDots;
    if (padding > 0) {
        add("padding-dots", CheckSeverity::Warning,
            Format(kMsgCheckPaddingDots, static_cast<long long>(padding), counts.dotsPerLine),
            firstPaddingOffset);
    }
    if (h.BitsPerPixel != counts.bitsPerPixel) {
        add("stored-bits-per-pixel", CheckSeverity::Info,
            Format(kMsgCheckStoredBitsPerPixel, h.BitsPerPixel, counts.bitsPerPixel), 32);
    }
    if (h.XDPI <= 0 || h.YDPI <= 0) {
        add("no-dpi", CheckSeverity::Warning, Format(kMsgCheckNoDpi, h.XDPI, h.YDPI), 4);
    } else {
        const int32_t high = std::max(h.XDPI, h.YDPI);
        const int32_t low = std::min(h.XDPI, h.YDPI);
        if (high % low != 0)
            add("dpi-ratio", CheckSeverity::Warning, Format(kMsgCheckDpiRatio, h.XDPI, h.YDPI), 4);
    }
    for (size_t c = 0; c < counts.channels.size(); ++c) {
        if (counts.channels[c].dots == 0) {
            add("empty-channel", CheckSeverity::Info,
                Format(kMsgCheckEmptyChannel, ChannelLabel(static_cast<int32_t>(c)).c_str()),
                std::nullopt);
        }
    }
}

InkCounts Refused(InkCounts counts, const char* message, std::optional<int64_t> offset) {
    InkCounts refused;
    refused.refused = true;
    refused.fileLength = counts.fileLength;
    refused.checks.push_back({"refused", CheckSeverity::Error, message, offset});
    return refused;
}

}  // namespace

int64_t CompleteLength(const RipHeader& h) {
    const int64_t lineBytes = int64_t{h.Colors} * h.BytesPerLine;
    if (lineBytes > 0 && h.Height > (INT64_MAX - RIP_HEADER_SIZE) / lineBytes)
        return INT64_MAX;
    return RIP_HEADER_SIZE + int64_t{h.Height} * lineBytes;
}

bool InkCounts::operator==(const InkCounts& other) const {
    uint8_t mine[RIP_HEADER_SIZE];
    uint8_t theirs[RIP_HEADER_SIZE];
    header.ToBytes(mine);
    other.header.ToBytes(theirs);
    return std::memcmp(mine, theirs, RIP_HEADER_SIZE) == 0 &&
           std::tie(refused, cancelled, bitsPerPixel, dotsPerLine, fileLength, region, channels,
                    tacWindow, tacLimitPercent, maxPercent, hotspots, hotWindows, checks) ==
               std::tie(other.refused, other.cancelled, other.bitsPerPixel, other.dotsPerLine,
                        other.fileLength, other.region, other.channels, other.tacWindow,
                        other.tacLimitPercent, other.maxPercent, other.hotspots, other.hotWindows,
                        other.checks);
}

const char* CheckSeverityName(CheckSeverity severity) {
    switch (severity) {
        case CheckSeverity::Error:
            return "error";
        case CheckSeverity::Warning:
            return "warning";
        case CheckSeverity::Info:
            break;
    }
    return "info";
}

std::array<int64_t, 2> DefaultTacWindow(const RipHeader& fileHeader) {
    if (fileHeader.XDPI <= 0 || fileHeader.YDPI <= 0)
        return {64, 64};
    const int32_t bits = DeriveBitsPerPixel(fileHeader.BytesPerLine, fileHeader.Width).value_or(1);
    const auto dotsPerMm = [](double perInch) {
        return std::max<int64_t>(std::llround(perInch / 25.4), 1);
    };
    return {dotsPerMm(DotsPerInch(fileHeader.XDPI, bits)),
            dotsPerMm(DotsPerInch(fileHeader.YDPI, 1))};
}

InkCounts CountInk(FileSystem& fileSystem, const std::string& path, const InkSettings& settings,
                   const std::optional<DotRect>& region, JobControl* control) {
    InkCounts counts;
    const std::unique_ptr<ReadableFile> file = fileSystem.OpenRead(path);
    if (!file)
        return Refused(counts, kMsgOpenRipFailed, std::nullopt);
    counts.fileLength = file->Length();
    uint8_t headerBytes[RIP_HEADER_SIZE];
    if (file->ReadAt(0, headerBytes, RIP_HEADER_SIZE) < RIP_HEADER_SIZE)
        return Refused(counts, kMsgRipHeadError, std::nullopt);
    counts.header = RipHeader::FromBytes(headerBytes);
    const RipHeader& h = counts.header;
    const std::optional<int32_t> bits = DeriveBitsPerPixel(h.BytesPerLine, h.Width);
    const std::optional<int32_t> dots = DeriveDotsPerLine(h.BytesPerLine, h.Width);
    RipHeader withDots = h;
    if (dots)
        withDots.Width = *dots;
    if (!bits || !dots || !IsHeaderAccepted(withDots))
        return Refused(counts, kMsgRipHeadNotSupport, 0);
    counts.bitsPerPixel = *bits;
    counts.dotsPerLine = *dots;

    const DotRect asked = region.value_or(DotRect{0, 0, *dots, h.Height});
    const int64_t x0 = std::clamp<int64_t>(asked.x, 0, *dots);
    const int64_t y0 = std::clamp<int64_t>(asked.y, 0, h.Height);
    const int64_t x1 = std::clamp<int64_t>(asked.x + std::max<int64_t>(asked.width, 0), x0, *dots);
    const int64_t y1 =
        std::clamp<int64_t>(asked.y + std::max<int64_t>(asked.height, 0), y0, h.Height);
    counts.region = {x0, y0, x1 - x0, y1 - y0};
    counts.tacWindow = settings.tacWindow.value_or(DefaultTacWindow(h));
    counts.tacWindow[0] = std::max<int64_t>(counts.tacWindow[0], 1);
    counts.tacWindow[1] = std::max<int64_t>(counts.tacWindow[1], 1);
    counts.tacLimitPercent = std::max(settings.tacLimitPercent, 0.0);
    counts.channels.resize(static_cast<size_t>(h.Colors));

    const int64_t lineBytes = int64_t{h.Colors} * h.BytesPerLine;
    const int64_t complete = CompleteLength(h);
    int64_t missingLines = 0;
    int64_t dataEnd = counts.fileLength;
    if (counts.fileLength >= 0 && counts.fileLength < complete) {
        const int64_t wholeLines =
            lineBytes > 0 ? (counts.fileLength - RIP_HEADER_SIZE) / lineBytes : int64_t{h.Height};
        missingLines = h.Height - wholeLines;
    }

    int64_t firstPaddingOffset = -1;
    int64_t readErrorOffset = -1;
    const bool empty = counts.region.width == 0 || counts.region.height == 0;
    if (!empty) {
        const Counter counter(*file, counts, settings);
        const int64_t windowHeight = counts.tacWindow[1];
        const int64_t piecesLines =
            std::max<int64_t>(kPieceBytes / (int64_t{h.Colors} * counter.SpanBytes()), 1);
        HotSpotMerger merger;
        const int64_t windowWidth = counts.tacWindow[0];
        const int64_t firstColumn = x0 / windowWidth;
        const int64_t columns = (x1 - 1) / windowWidth - firstColumn + 1;
        // The loads of window row `row` from the pieces that counted its lines.
        const auto WeighRow = [&](int64_t row, const PieceResult* parts, size_t first, size_t end) {
            std::vector<int64_t> summed;
            const std::vector<int64_t>* sums = &parts[first].windowDots;
            if (end - first > 1) {
                for (size_t i = first; i < end; ++i) {
                    const std::vector<int64_t>& dots = parts[i].windowDots;
                    if (summed.size() < dots.size())
                        summed.resize(dots.size(), 0);
                    for (size_t j = 0; j < dots.size(); ++j)
                        summed[j] += dots[j];
                }
                sums = &summed;
            }
            RowWindows weighed;
            std::vector<int64_t> hotColumns;
            const int64_t top = std::max(row * counts.tacWindow[1], y0);
            const int64_t bottom = std::min((row + 1) * counts.tacWindow[1], y1);
            const auto loadOf = [](int64_t dots, int64_t area) {
                return static_cast<double>(dots) * 100.0 / static_cast<double>(area);
            };
            // The load rises with the dots for one area, so the windows of the full width are
            // weighed by their dots alone: over the limit from `hotDots` on, the highest load
            // that of the most dots.
            const int64_t fullArea = windowWidth * (bottom - top);
            int64_t hotDots = 0;
            for (int64_t step = int64_t{1} << 62; step > 0; step >>= 1) {
                if (!(loadOf(hotDots + step - 1, fullArea) > counts.tacLimitPercent))
                    hotDots += step;
            }
            int64_t mostDots = 0;
            // Windows past the sums hold no dot: load 0, never over a limit of 0 or more.
            const int64_t count = std::min(static_cast<int64_t>(sums->size()), columns);
            for (int64_t j = 0; j < count; ++j) {
                const int64_t column = firstColumn + j;
                const int64_t left = std::max(column * windowWidth, x0);
                const int64_t right = std::min((column + 1) * windowWidth, x1);
                const int64_t dots = (*sums)[static_cast<size_t>(j)];
                const bool full = right - left == windowWidth;
                if (full) {
                    mostDots = std::max(mostDots, dots);
                    if (dots < hotDots)
                        continue;
                }
                const double load = loadOf(dots, (right - left) * (bottom - top));
                weighed.maxPercent = std::max(weighed.maxPercent, load);
                if (load > counts.tacLimitPercent) {
                    weighed.hot.push_back({{left, top, right - left, bottom - top}, load});
                    hotColumns.push_back(column);
                }
            }
            weighed.maxPercent = std::max(weighed.maxPercent, loadOf(mostDots, fullArea));
            weighed.runs = HotSpotMerger::Runs(hotColumns, weighed.hot);
            return weighed;
        };

        // Lines past the end of the file hold no dot, so their windows can neither raise the
        // maximum nor be over the limit: a header that claims more lines than the file holds
        // costs nothing.
        int64_t dataEndLine = y1;
        if (counts.fileLength >= 0 && lineBytes > 0) {
            dataEndLine =
                std::min(y1, (counts.fileLength - RIP_HEADER_SIZE + lineBytes - 1) / lineBytes);
        }
        if (control != nullptr)
            control->SetTotal(std::max<int64_t>(dataEndLine - y0, 1));
        int64_t nextRow = y0 / windowHeight;
        int64_t lastRow = dataEndLine > y0 ? (dataEndLine - 1) / windowHeight : -1;
        std::vector<std::vector<HotWindow>> hotRows;
        // Adds a counted batch to the totals, in order.
        const auto AddTotals = [&](Batch& batch) {
            for (const PieceResult& part : batch.results) {
                for (size_t c = 0; c < counts.channels.size(); ++c)
                    AddInto(counts.channels[c], part.channels[c]);
                if (part.firstPaddingOffset >= 0 &&
                    (firstPaddingOffset < 0 || part.firstPaddingOffset < firstPaddingOffset))
                    firstPaddingOffset = part.firstPaddingOffset;
                if (part.readErrorOffset >= 0 && readErrorOffset < 0)
                    readErrorOffset = part.readErrorOffset;
            }
            for (RowWindows& weighed : batch.rows) {
                counts.maxPercent = std::max(counts.maxPercent, weighed.maxPercent);
                hotRows.push_back(std::move(weighed.hot));
            }
        };
        // Weighs the batch's row `at` once its pieces are counted, and lets their sums go.
        const auto WeighInto = [&](Batch& batch, size_t at) {
            batch.rows[at] =
                WeighRow(batch.pieces[batch.rowPieces[at]].windowRow, batch.results.data(),
                         batch.rowPieces[at], batch.rowPieces[at + 1]);
            for (size_t j = batch.rowPieces[at]; j < batch.rowPieces[at + 1]; ++j)
                batch.results[j].windowDots = {};
        };
        // Joins a counted batch's rows to the rows above, in order.
        const auto JoinRows = [&](const Batch& batch) {
            for (size_t i = 0; i < batch.rows.size(); ++i)
                merger.AddRow(batch.pieces[batch.rowPieces[i]].windowRow, batch.rows[i].runs);
            merger.EndBatch();
        };
        Batch previous;
        while (nextRow <= lastRow && !(control != nullptr && control->Cancelled())) {
            Batch batch;
            int64_t row = nextRow;
            for (; row <= lastRow && static_cast<int64_t>(batch.pieces.size()) < kBatchPieces;
                 ++row) {
                const int64_t top = std::max(row * windowHeight, y0);
                const int64_t bottom = std::min((row + 1) * windowHeight, dataEndLine);
                batch.rowPieces.push_back(batch.pieces.size());
                for (int64_t line = top; line < bottom; line += piecesLines)
                    batch.pieces.push_back({row, line, std::min(line + piecesLines, bottom)});
            }
            batch.rowPieces.push_back(batch.pieces.size());
            batch.results.resize(batch.pieces.size());
            batch.rows.resize(batch.rowPieces.size() - 1);
            // The first two tasks take in the batch before while the others count this one,
            // so that what must be done in order costs no time of its own.
            constexpr int64_t kOrderedTasks = 2;
            ParallelFor(static_cast<int64_t>(batch.pieces.size()) + kOrderedTasks, 1,
                        [&](int64_t first, int64_t end) {
                            for (int64_t i = first; i < end; ++i) {
                                if (i == 0) {
                                    AddTotals(previous);
                                } else if (i == 1) {
                                    JoinRows(previous);
                                } else {
                                    const auto at = static_cast<size_t>(i - kOrderedTasks);
                                    const Piece& piece = batch.pieces[at];
                                    batch.results[at] = counter.Count(piece, control);
                                    if (control != nullptr)
                                        control->Advance(piece.end - piece.first);
                                    // A row counted by one piece is weighed at once, while its sums
                                    // are at hand.
                                    const auto rowAt =
                                        static_cast<size_t>(piece.windowRow - nextRow);
                                    if (batch.rowPieces[rowAt + 1] - batch.rowPieces[rowAt] == 1)
                                        WeighInto(batch, rowAt);
                                }
                            }
                        });
            if (batch.pieces.size() > batch.rows.size()) {
                ParallelFor(static_cast<int64_t>(batch.rows.size()), 1,
                            [&](int64_t first, int64_t end) {
                                for (auto at = static_cast<size_t>(first);
                                     at < static_cast<size_t>(end); ++at) {
                                    if (batch.rowPieces[at + 1] - batch.rowPieces[at] > 1)
                                        WeighInto(batch, at);
                                }
                            });
            }
            previous = std::move(batch);
            nextRow = row;
            // Where the file turned out to end early, the lines after hold nothing to count.
            if (counter.LinesRead() < dataEndLine) {
                dataEndLine = counter.LinesRead();
                lastRow = dataEndLine > y0 ? (dataEndLine - 1) / windowHeight : -1;
            }
        }
        AddTotals(previous);
        JoinRows(previous);
        counts.hotspots = merger.Ranked();
        // Every row's windows in one list, copied on the workers.
        std::vector<size_t> hotStart{0};
        for (const std::vector<HotWindow>& hot : hotRows)
            hotStart.push_back(hotStart.back() + hot.size());
        counts.hotWindows.resize(hotStart.back());
        ParallelFor(static_cast<int64_t>(hotRows.size()), 16, [&](int64_t first, int64_t end) {
            for (auto i = static_cast<size_t>(first); i < static_cast<size_t>(end); ++i)
                std::copy(hotRows[i].begin(), hotRows[i].end(),
                          counts.hotWindows.begin() + static_cast<ptrdiff_t>(hotStart[i]));
        });
        counts.cancelled = control != nullptr && control->Cancelled();
    }
    // Also where no line of the region is in the file, and for an empty region.
    for (ChannelCount& channel : counts.channels) {
        if (counts.bitsPerPixel == 1)
            channel.levels = {channel.dots};
        else if (counts.bitsPerPixel >= 2 && counts.bitsPerPixel <= kMaxLevelBits)
            channel.levels.resize((size_t{1} << counts.bitsPerPixel) - 1, 0);
    }
    if (readErrorOffset >= 0) {
        return Refused(counts,
                       Format(kMsgCheckReadError, static_cast<long long>(readErrorOffset)).c_str(),
                       readErrorOffset);
    }
    if (!settings.fileChecks)
        return counts;
    if (counts.region != DotRect{0, 0, *dots, h.Height}) {
        // The checks are about the file, whatever part of it is counted: its padding and its
        // empty channels come from a count of the whole image, in windows as wide as a line.
        InkSettings wholeImage;
        wholeImage.tacWindow = std::array<int64_t, 2>{std::max(*dots, 1), kCheckWindowLines};
        InkCounts whole = CountInk(fileSystem, path, wholeImage, std::nullopt, control);
        if (whole.refused)
            return whole;
        counts.cancelled = counts.cancelled || whole.cancelled;
        counts.checks = std::move(whole.checks);
        return counts;
    }
    if (dataEnd < 0)
        dataEnd = 0;
    AddFileChecks(counts, firstPaddingOffset, missingLines, dataEnd);
    return counts;
}

std::optional<double> ParseAmountText(std::string_view text) {
    const auto blank = [](char ch) { return ch == ' ' || ch == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        !std::isfinite(value) || value < 0)
        return std::nullopt;
    return value;
}

std::optional<int32_t> ParseDropVolumes(std::string_view text, InkSettings& settings) {
    const size_t equals = text.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    const std::string_view channel = text.substr(0, equals);
    std::optional<int32_t> slot;
    for (int32_t c = 0; c < MAX_CHANNELS; ++c) {
        if (channel == std::to_string(c) || (*ChannelName(c) != '\0' && channel == ChannelName(c)))
            slot = c;
    }
    if (!slot)
        return std::nullopt;
    std::vector<double> volumes;
    std::string_view rest = text.substr(equals + 1);
    while (true) {
        const size_t comma = rest.find(',');
        const std::optional<double> volume = ParseAmountText(rest.substr(0, comma));
        if (!volume)
            return std::nullopt;
        volumes.push_back(*volume);
        if (comma == std::string_view::npos)
            break;
        rest.remove_prefix(comma + 1);
    }
    settings.dropPicolitres[static_cast<size_t>(*slot)] = std::move(volumes);
    return slot;
}

std::string DropVolumesText(const InkSettings& settings) {
    std::string text;
    for (int32_t c = 0; c < MAX_CHANNELS; ++c) {
        const std::vector<double>& volumes = settings.dropPicolitres[static_cast<size_t>(c)];
        if (volumes.empty())
            continue;
        text += (text.empty() ? "" : " ") +
                (*ChannelName(c) == '\0' ? std::to_string(c) : std::string(ChannelName(c))) + "=";
        for (size_t i = 0; i < volumes.size(); ++i) {
            char number[64];
            const auto result = std::to_chars(number, number + sizeof number, volumes[i]);
            text += (i == 0 ? "" : ",") + std::string(number, result.ptr);
        }
    }
    return text;
}

namespace {

// The channel's ink in picolitres, calibration included.
std::optional<double> ChannelInkPicolitres(const InkCounts& counts, const InkSettings& settings,
                                           int32_t channel) {
    if (channel < 0 || channel >= static_cast<int32_t>(counts.channels.size()) ||
        channel >= MAX_CHANNELS)
        return std::nullopt;
    const std::vector<double>& drops = settings.dropPicolitres[static_cast<size_t>(channel)];
    const std::vector<int64_t>& levels = counts.channels[static_cast<size_t>(channel)].levels;
    if (drops.empty() || levels.empty())
        return std::nullopt;
    double picolitres = 0;
    for (size_t level = 0; level < levels.size(); ++level)
        picolitres += static_cast<double>(levels[level]) * drops[std::min(level, drops.size() - 1)];
    return picolitres * settings.calibration;
}

// Dividing by 1e9, which a double holds exactly, rounds once, to the double nearest the true
// quotient; multiplying by 1e-9, which it does not hold, writes 2867967 pl as
// 0.0028679670000000003 ml.
double PicolitresToMillilitres(double picolitres) {
    return picolitres / 1e9;
}

}  // namespace

std::optional<double> ChannelInkMillilitres(const InkCounts& counts, const InkSettings& settings,
                                            int32_t channel) {
    const std::optional<double> picolitres = ChannelInkPicolitres(counts, settings, channel);
    return picolitres ? std::optional(PicolitresToMillilitres(*picolitres)) : std::nullopt;
}

std::optional<double> TotalInkMillilitres(const InkCounts& counts, const InkSettings& settings) {
    // Summed in picolitres, so the total rounds once as each channel does.
    std::optional<double> total;
    for (int32_t c = 0; c < static_cast<int32_t>(counts.channels.size()); ++c) {
        if (const std::optional<double> ink = ChannelInkPicolitres(counts, settings, c))
            total = total.value_or(0.0) + *ink;
    }
    return total ? std::optional(PicolitresToMillilitres(*total)) : std::nullopt;
}

}  // namespace velmora
