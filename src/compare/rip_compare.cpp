#include "compare/rip_compare.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <mutex>
#include <tuple>

#include "res/messages.h"

namespace velmora {
namespace {

// Record bytes of one file that a band holds at most, so that a worker's buffers stay a few
// MiB whatever the files' size.
constexpr int64_t kBandBytes = int64_t{1} << 20;

struct FileShape {
    ReadableFile* file = nullptr;
    int32_t colors = 0;
    int64_t bytesPerLine = 0;
    int32_t height = 0;
    int64_t imageDots = 0;   // DotsPerLine
    int64_t recordBits = 0;  // BytesPerLine x 8
    int64_t dots = 0;        // the bits compared as dots: imageDots, or recordBits with padding
    int64_t lineBytes = 0;   // Colors x BytesPerLine
    // The file's bytes past the header; unbounded when its length is unknown.
    int64_t dataBytes = std::numeric_limits<int64_t>::max();
    // The lines, dots and record bits that the file's length leaves room for: past them every
    // bit is clear, so a short file with a huge header costs what its bytes cost.
    int64_t extentLines = 0;
    int64_t extentDots = 0;
    int64_t extentRecordBits = 0;
};

// A record's part in a band: dots x0 onward at `bytes`, the compared ones below `limit` (bits
// from the record's start: the file's compared dots, cut where the file ends), all its bits
// below `recordLimit` (BytesPerLine x 8, cut likewise); 0 for a record that is missing.
struct RecordPart {
    const uint8_t* bytes = nullptr;
    int64_t x0 = 0;
    int64_t limit = 0;
    int64_t recordLimit = 0;
};

// The 64 bits from x0 + 64 q, the leftmost in the top bit; bits outside 0..limit-1 clear.
// Bytes are loaded only where a bit is valid, so a load reaches at most 7 bytes past the valid
// ones.
inline uint64_t Word(const RecordPart& r, int64_t q, int64_t limit) {
    const int64_t s = r.x0 + 64 * q;
    if (s < 0 || s >= limit)
        return 0;
    uint64_t w;
    std::memcpy(&w, r.bytes + 8 * q, 8);
    if constexpr (std::endian::native == std::endian::little)
        w = __builtin_bswap64(w);
    const int64_t keep = limit - s;
    if (keep < 64)
        w &= ~uint64_t{0} << (64 - keep);
    return w;
}

// The compared dots.
inline uint64_t Word(const RecordPart& r, int64_t q) {
    return Word(r, q, r.limit);
}

// The 64 dots from x0 + 64 q - dx of a record, |dx| <= kMaxShiftSearch, from its words q - 1,
// q and q + 1.
inline uint64_t ShiftedWord(uint64_t before, uint64_t here, uint64_t after, int32_t dx) {
    if (dx > 0)
        return (here >> dx) | (before << (64 - dx));
    if (dx < 0)
        return (here << -dx) | (after >> (64 + dx));
    return here;
}

// File offset of byte `byte` of record (line, channel), or -1 past any 64-bit offset.
int64_t RecordOffset(const FileShape& f, int64_t line, int32_t channel, int64_t byte) {
    const __int128 offset = RIP_HEADER_SIZE +
                            (static_cast<__int128>(line) * f.colors + channel) * f.bytesPerLine +
                            byte;
    return offset > std::numeric_limits<int64_t>::max() ? -1 : static_cast<int64_t>(offset);
}

// One file's records of a band of lines, bytes b0 to b1 - 1 of each (b0 and b1 multiples of
// 8), with 8 bytes either side where the record has them, for shifted words.
class BandReader {
  public:
    // Whole lines are read with one read when `wholeLines` (then b0 is 0); otherwise each
    // record's part with one read. False on a read error.
    bool Fetch(const FileShape& f, int32_t slots, int64_t firstLine, int64_t endLine, int64_t b0,
               int64_t b1, bool wholeLines) {
        m_shape = f;
        m_slots = slots;
        m_first = firstLine;
        m_end = endLine;
        m_b0 = b0;
        m_wholeLines = wholeLines;
        // The lines of the band that the file's image and data hold.
        const int64_t lo = std::clamp<int64_t>(firstLine, 0, f.extentLines);
        const int64_t hi = std::clamp<int64_t>(endLine, 0, f.extentLines);
        m_fileFirst = lo;
        m_fileEnd = hi;
        if (wholeLines) {
            // The last line may end early in the file.
            int64_t before = 0;
            const int64_t left =
                __builtin_mul_overflow(lo, f.lineBytes, &before) ? 0 : f.dataBytes - before;
            const int64_t count = std::clamp<int64_t>(left, 0, (hi - lo) * f.lineBytes);
            m_buffer.resize(static_cast<size_t>(count + 24));
            m_delivered = 0;
            if (count > 0) {
                m_delivered = f.file->ReadAt(RecordOffset(f, lo, 0, 0), m_buffer.data() + 8, count);
                if (m_delivered < 0)
                    return false;
            }
            return true;
        }
        m_stride = (b1 - b0) + 24;
        const int64_t records = (endLine - firstLine) * slots;
        m_buffer.resize(static_cast<size_t>(records * m_stride));
        m_limits.assign(static_cast<size_t>(records), 0);
        m_recordLimits.assign(static_cast<size_t>(records), 0);
        const int64_t start = b0 >= 8 ? b0 - 8 : 0;
        const int64_t stop = std::min(b1 + 8, f.bytesPerLine);
        for (int64_t line = lo; line < hi && start < stop; ++line) {
            for (int32_t c = 0; c < std::min(slots, f.colors); ++c) {
                const int64_t index = (line - firstLine) * slots + c;
                const int64_t offset = RecordOffset(f, line, c, start);
                if (offset < 0)
                    continue;
                uint8_t* base = m_buffer.data() + index * m_stride + 8;
                const int64_t got = f.file->ReadAt(offset, base - (b0 - start), stop - start);
                if (got < 0)
                    return false;
                m_limits[static_cast<size_t>(index)] = std::min(f.dots, (start + got) * 8);
                m_recordLimits[static_cast<size_t>(index)] = (start + got) * 8;
            }
        }
        return true;
    }

    RecordPart Record(int64_t line, int32_t channel) const {
        if (line < m_fileFirst || line >= m_fileEnd || channel >= m_shape.colors)
            return {};
        if (m_wholeLines) {
            const int64_t start =
                (line - m_fileFirst) * m_shape.lineBytes + int64_t{channel} * m_shape.bytesPerLine;
            const int64_t valid = std::clamp<int64_t>(m_delivered - start, 0, m_shape.bytesPerLine);
            return {m_buffer.data() + 8 + start, 0, std::min(m_shape.dots, valid * 8), valid * 8};
        }
        const int64_t index = (line - m_first) * m_slots + channel;
        return {m_buffer.data() + index * m_stride + 8, m_b0 * 8,
                m_limits[static_cast<size_t>(index)], m_recordLimits[static_cast<size_t>(index)]};
    }

  private:
    FileShape m_shape;
    int32_t m_slots = 0;
    int64_t m_first = 0;
    int64_t m_end = 0;
    int64_t m_fileFirst = 0;
    int64_t m_fileEnd = 0;
    int64_t m_b0 = 0;
    bool m_wholeLines = false;
    int64_t m_delivered = 0;
    int64_t m_stride = 0;
    std::vector<uint8_t> m_buffer;
    std::vector<int64_t> m_limits;
    std::vector<int64_t> m_recordLimits;
};

// One channel's figures over part of the image.
struct ChannelTally {
    int64_t onlyA = 0;
    int64_t onlyB = 0;
    int64_t common = 0;
    int64_t padding = 0;
    int64_t x0 = std::numeric_limits<int64_t>::max();
    int64_t x1 = -1;
    int64_t y0 = std::numeric_limits<int64_t>::max();
    int64_t y1 = -1;
    std::vector<DotPlace> first;
    // Per shift: dots set in A and in the shifted B; empty in a band's tally until a shift
    // finds B's record, so that a slot that B lacks costs nothing per band.
    std::vector<int64_t> overlap;

    // No dot yet; the buffers are kept for the next band.
    void Reset() {
        onlyA = onlyB = common = padding = 0;
        x0 = y0 = std::numeric_limits<int64_t>::max();
        x1 = y1 = -1;
        first.clear();
        std::fill(overlap.begin(), overlap.end(), 0);
    }
};

bool LineOrder(const DotPlace& l, const DotPlace& r) {
    return l.y != r.y ? l.y < r.y : l.x < r.x;
}

void MergeInto(ChannelTally& total, const ChannelTally& part, size_t maxDots) {
    total.onlyA += part.onlyA;
    total.onlyB += part.onlyB;
    total.common += part.common;
    total.padding += part.padding;
    total.x0 = std::min(total.x0, part.x0);
    total.x1 = std::max(total.x1, part.x1);
    total.y0 = std::min(total.y0, part.y0);
    total.y1 = std::max(total.y1, part.y1);
    if (!part.first.empty()) {
        std::vector<DotPlace> merged;
        std::merge(total.first.begin(), total.first.end(), part.first.begin(), part.first.end(),
                   std::back_inserter(merged), LineOrder);
        if (merged.size() > maxDots)
            merged.resize(maxDots);
        total.first = std::move(merged);
    }
    for (size_t i = 0; i < part.overlap.size(); ++i)
        total.overlap[i] += part.overlap[i];
}

// Words 0 to reachWords - 1 (dots x0 onward) of two records' parts into the tally of line y,
// leaving out the `skip` dots before the first compared one; the dots both set are counted
// only for a shift search. The differing dots go to `cells` as well, when given, as `slot`'s.
[[gnu::always_inline]] inline void CompareWordsBody(const RecordPart& ra, const RecordPart& rb,
                                                    int64_t skip, int64_t reachWords, int64_t x0,
                                                    int64_t y, bool countCommon, size_t maxDots,
                                                    ChannelTally& t, RegionCells* cells,
                                                    int32_t slot) {
    // Words that lie wholly in both records are compared as they stand first: equal ones,
    // most of any two files worth comparing, need nothing more.
    const int64_t whole = std::min({reachWords, std::max<int64_t>((ra.limit - x0) / 64, 0),
                                    std::max<int64_t>((rb.limit - x0) / 64, 0)});
    for (int64_t q = std::max<int64_t>(skip / 64, 0); q < reachWords; ++q) {
        if (!countCommon && q < whole && 64 * q >= skip) {
            uint64_t rawA;
            uint64_t rawB;
            std::memcpy(&rawA, ra.bytes + 8 * q, 8);
            std::memcpy(&rawB, rb.bytes + 8 * q, 8);
            if (rawA == rawB)
                continue;
        }
        const int64_t before = skip - 64 * q;
        const uint64_t keep = before <= 0    ? ~uint64_t{0}
                              : before >= 64 ? 0
                                             : ~uint64_t{0} >> before;
        const uint64_t wa = Word(ra, q) & keep;
        const uint64_t wb = Word(rb, q) & keep;
        uint64_t d = wa ^ wb;
        if (countCommon)
            t.common += std::popcount(wa & wb);
        if (d == 0)
            continue;
        t.onlyA += std::popcount(wa & d);
        t.onlyB += std::popcount(wb & d);
        const int64_t base = x0 + 64 * q;
        if (cells != nullptr)
            cells->Add(slot, y, base, wa & d, wb & d);
        t.x0 = std::min<int64_t>(t.x0, base + std::countl_zero(d));
        t.x1 = std::max<int64_t>(t.x1, base + 63 - std::countr_zero(d));
        t.y0 = std::min(t.y0, y);
        t.y1 = y;
        while (d != 0 && t.first.size() < maxDots) {
            const int lead = std::countl_zero(d);
            t.first.push_back({base + lead, static_cast<int32_t>(y)});
            d &= ~(uint64_t{1} << (63 - lead));
        }
    }
}

// The popcount instruction, where the processor has it, is worth a version of its own; the
// choice is made at run time without an indirect function, which the sanitizers' start-up
// cannot resolve.
[[gnu::target("popcnt")]] void CompareWordsWithPopcount(const RecordPart& ra, const RecordPart& rb,
                                                        int64_t skip, int64_t reachWords,
                                                        int64_t x0, int64_t y, bool countCommon,
                                                        size_t maxDots, ChannelTally& t,
                                                        RegionCells* cells, int32_t slot) {
    CompareWordsBody(ra, rb, skip, reachWords, x0, y, countCommon, maxDots, t, cells, slot);
}

void CompareWords(const RecordPart& ra, const RecordPart& rb, int64_t skip, int64_t reachWords,
                  int64_t x0, int64_t y, bool countCommon, size_t maxDots, ChannelTally& t,
                  RegionCells* cells, int32_t slot) {
    static const bool hasPopcount = __builtin_cpu_supports("popcnt");
    if (hasPopcount) {
        CompareWordsWithPopcount(ra, rb, skip, reachWords, x0, y, countCommon, maxDots, t, cells,
                                 slot);
    } else {
        CompareWordsBody(ra, rb, skip, reachWords, x0, y, countCommon, maxDots, t, cells, slot);
    }
}

// The bits from `start` on (a dot of the line) of two records' parts, words 0 to words - 1
// (dots x0 onward), that differ as the records hold them.
int64_t CountDifferingBits(const RecordPart& ra, const RecordPart& rb, int64_t start, int64_t words,
                           int64_t x0) {
    const int64_t end = std::min(words, (std::max(ra.recordLimit, rb.recordLimit) - x0 + 63) / 64);
    int64_t count = 0;
    for (int64_t q = std::max<int64_t>((start - x0) / 64, 0); q < end; ++q) {
        uint64_t d = Word(ra, q, ra.recordLimit) ^ Word(rb, q, rb.recordLimit);
        const int64_t before = start - (x0 + 64 * q);
        if (before > 0)
            d &= before >= 64 ? 0 : ~uint64_t{0} >> before;
        count += std::popcount(d);
    }
    return count;
}

// Adds to overlap[dx + reach] the dots set both in A's record part and in B's `shifted` one
// moved by dx, for every dx from -reach to reach, over A's words 0 to aWords - 1.
[[gnu::always_inline]] inline void AddOverlapsBody(const RecordPart& ra, const RecordPart& shifted,
                                                   int64_t aWords, int32_t reach,
                                                   int64_t* overlap) {
    for (int64_t q = 0; q < aWords; ++q) {
        const uint64_t wa = Word(ra, q);
        if (wa == 0)
            continue;
        const uint64_t before = Word(shifted, q - 1);
        const uint64_t here = Word(shifted, q);
        const uint64_t after = Word(shifted, q + 1);
        for (int32_t dx = -reach; dx <= reach; ++dx)
            overlap[dx + reach] += std::popcount(wa & ShiftedWord(before, here, after, dx));
    }
}

[[gnu::target("popcnt")]] void AddOverlapsWithPopcount(const RecordPart& ra,
                                                       const RecordPart& shifted, int64_t aWords,
                                                       int32_t reach, int64_t* overlap) {
    AddOverlapsBody(ra, shifted, aWords, reach, overlap);
}

void AddOverlaps(const RecordPart& ra, const RecordPart& shifted, int64_t aWords, int32_t reach,
                 int64_t* overlap) {
    static const bool hasPopcount = __builtin_cpu_supports("popcnt");
    if (hasPopcount) {
        AddOverlapsWithPopcount(ra, shifted, aWords, reach, overlap);
    } else {
        AddOverlapsBody(ra, shifted, aWords, reach, overlap);
    }
}

FileShape ShapeOf(ReadableFile* file, const RipHeader& withDots, bool padding) {
    FileShape f;
    f.file = file;
    f.colors = withDots.Colors;
    f.bytesPerLine = withDots.BytesPerLine;
    f.height = withDots.Height;
    f.imageDots = withDots.Width;
    f.recordBits = 8 * f.bytesPerLine;
    f.dots = padding ? f.recordBits : f.imageDots;
    f.lineBytes = int64_t{f.colors} * f.bytesPerLine;
    // Without a bit per record, no line holds one.
    f.extentLines = f.recordBits > 0 ? f.height : 0;
    f.extentDots = f.dots;
    f.extentRecordBits = f.recordBits;
    const int64_t length = file->Length();
    if (length >= RIP_HEADER_SIZE) {
        const int64_t data = length - RIP_HEADER_SIZE;
        f.dataBytes = data;
        if (f.lineBytes > 0)
            f.extentLines = std::min<int64_t>(f.height, (data + f.lineBytes - 1) / f.lineBytes);
        f.extentDots = std::min<int64_t>(f.dots, data * 8);
        f.extentRecordBits = std::min<int64_t>(f.recordBits, data * 8);
    }
    return f;
}

// The most bytes of a record that the file holds in lines first to end - 1.
int64_t RecordBytesIn(const FileShape& f, int64_t first, int64_t end) {
    return first < f.extentLines && end > 0 ? std::min(f.bytesPerLine, f.dataBytes) : 0;
}

// The words of the header by offset, 0 to 44.
std::array<uint32_t, 12> HeaderWordValues(const RipHeader& header) {
    uint8_t bytes[RIP_HEADER_SIZE];
    header.ToBytes(bytes);
    std::array<uint32_t, 12> words{};
    for (size_t i = 0; i < words.size(); ++i) {
        words[i] = static_cast<uint32_t>(bytes[4 * i]) |
                   static_cast<uint32_t>(bytes[4 * i + 1]) << 8 |
                   static_cast<uint32_t>(bytes[4 * i + 2]) << 16 |
                   static_cast<uint32_t>(bytes[4 * i + 3]) << 24;
    }
    return words;
}

const char* HeaderWordName(int32_t word) {
    static const char* const kNames[12] = {"Signature",    "XDPI",    "YDPI",    "BytesPerLine",
                                           "Height",       "Width",   "word 24", "Colors",
                                           "BitsPerPixel", "word 36", "word 40", "word 44"};
    return word >= 0 && word < 12 ? kNames[word] : "";
}

}  // namespace

bool CompareResult::Identical() const {
    return failure == CompareFailure::kNone && header.empty() &&
           std::all_of(channels.begin(), channels.end(), [](const ChannelDifference& c) {
               return c.differing == 0 && c.paddingDiffering == 0;
           });
}

CompareResult CompareRipFiles(FileSystem& fileSystem, const std::string& pathA,
                              const std::string& pathB, const CompareOptions& options,
                              JobControl* control) {
    CompareResult result;
    std::unique_ptr<ReadableFile> files[2];
    RipHeader withDots[2];
    for (int side = 0; side < 2; ++side) {
        const CompareFailure refused =
            side == 0 ? CompareFailure::kRefusedA : CompareFailure::kRefusedB;
        files[side] = fileSystem.OpenRead(side == 0 ? pathA : pathB);
        if (!files[side]) {
            result.failure = refused;
            result.message = kMsgOpenRipFailed;
            return result;
        }
        uint8_t bytes[RIP_HEADER_SIZE];
        const HeaderCheck check =
            CheckRipHeader(bytes, files[side]->ReadAt(0, bytes, RIP_HEADER_SIZE));
        if (check.refusal != nullptr) {
            result.failure = refused;
            result.message = check.refusal;
            return result;
        }
        (side == 0 ? result.headerA : result.headerB) = check.asRead;
        withDots[side] = check.withDots;
    }
    result.dotsPerLineA = withDots[0].Width;
    result.dotsPerLineB = withDots[1].Width;
    const auto wordsA = HeaderWordValues(result.headerA);
    const auto wordsB = HeaderWordValues(result.headerB);
    for (int32_t i = 0; i < 12; ++i) {
        if (wordsA[i] != wordsB[i])
            result.header.push_back({HeaderWordName(i), i != 0, wordsA[i], wordsB[i]});
    }

    const FileShape a = ShapeOf(files[0].get(), withDots[0], options.padding);
    const FileShape b = ShapeOf(files[1].get(), withDots[1], options.padding);
    const int32_t slots = std::max(a.colors, b.colors);
    const int64_t height = std::max(a.extentLines, b.extentLines);
    const int64_t dots = std::max(a.extentDots, b.extentDots);
    // The padding bits counted apart: past both DotsPerLine, up to the longer record's end.
    const int64_t paddingStart = std::max(a.imageDots, b.imageDots);
    const int64_t bits = std::max({dots, a.extentRecordBits, b.extentRecordBits});
    const bool searchShifts = options.shiftSearch && !options.from && !options.endLine;
    const int32_t reach = searchShifts ? std::clamp(*options.shiftSearch, 0, kMaxShiftSearch) : 0;
    const int32_t side = 2 * reach + 1;
    const size_t shifts = searchShifts ? static_cast<size_t>(side) * side : 0;
    const int64_t firstLine = options.from ? std::max(options.from->y, 0) : 0;
    const int64_t endLine = std::min(height, options.endLine.value_or(height));
    const int64_t firstDot = options.from ? options.from->x : 0;
    const size_t maxDots = static_cast<size_t>(std::max(options.maxDots, 0));

    // Bands of whole lines where a band of the longer line (with the lines a shift reaches)
    // fits the budget, and enough of them to keep every worker busy, since a shift search
    // costs hundreds of passes over a band; otherwise single lines cut into columns that fit
    // it. A file holds no more of a line than its data, so a huge line of a small file still
    // goes in bands of whole lines.
    const int64_t longestLine =
        std::max(std::min(a.lineBytes, a.dataBytes), std::min(b.lineBytes, b.dataBytes));
    const int64_t rowBytes = ((bits + 63) / 64) * 8;
    const bool wholeLines = longestLine * side <= kBandBytes;
    const int64_t lines = std::max<int64_t>(endLine - firstLine, 0);
    const int64_t linesPerWorker = (lines + 4 * WorkerCount() - 1) / (4 * WorkerCount());
    const int64_t bandLines =
        wholeLines ? std::max<int64_t>(
                         1, std::min(kBandBytes / std::max<int64_t>(longestLine, 1) - 2 * reach,
                                     linesPerWorker))
                   : 1;
    const int64_t chunkBytes =
        wholeLines ? std::max<int64_t>(rowBytes, 8)
                   : std::max<int64_t>(64, (kBandBytes / (int64_t{slots} * side)) / 8 * 8);
    const int64_t chunks = (rowBytes + chunkBytes - 1) / chunkBytes;
    const int64_t bands = bits == 0 ? 0 : (lines + bandLines - 1) / bandLines * chunks;
    if (control)
        control->SetTotal(bands);

    const int32_t regionCell = std::clamp(options.regionCell, 0, kMaxRegionCell);
    std::optional<RegionCells> cells;
    if (regionCell > 0)
        cells.emplace(regionCell);
    std::vector<ChannelTally> totals(static_cast<size_t>(slots));
    for (ChannelTally& t : totals)
        t.overlap.assign(shifts, 0);
    std::mutex totalsMutex;
    std::atomic<int> failure{static_cast<int>(CompareFailure::kNone)};
    auto fail = [&](CompareFailure why) {
        int expected = static_cast<int>(CompareFailure::kNone);
        failure.compare_exchange_strong(expected, static_cast<int>(why));
    };

    const int64_t grain = std::clamp<int64_t>(bands / (int64_t{WorkerCount()} * 8), 1, 64);
    ParallelFor(bands, grain, [&](int64_t firstBand, int64_t endBand) {
        BandReader readerA;
        BandReader readerB;
        std::vector<ChannelTally> part(static_cast<size_t>(slots));
        std::optional<RegionCells> partCells;
        if (regionCell > 0)
            partCells.emplace(regionCell);
        for (int64_t band = firstBand; band < endBand; ++band) {
            if (failure.load(std::memory_order_relaxed) != static_cast<int>(CompareFailure::kNone))
                return;
            if (control && control->Cancelled()) {
                fail(CompareFailure::kCancelled);
                return;
            }
            const int64_t y0 = firstLine + band / chunks * bandLines;
            const int64_t y1 = std::min(endLine, y0 + bandLines);
            const int64_t b0 = band % chunks * chunkBytes;
            const int64_t b1 = std::min(rowBytes, b0 + chunkBytes);
            // Columns past every record that either file holds in the band's lines compare
            // nothing: a long record of a few lines makes no work for the other lines.
            if (b0 >=
                std::max(RecordBytesIn(a, y0, y1), RecordBytesIn(b, y0 - reach, y1 + reach))) {
                if (control)
                    control->Advance(1);
                continue;
            }
            if (!readerA.Fetch(a, slots, y0, y1, b0, b1, wholeLines)) {
                fail(CompareFailure::kReadA);
                return;
            }
            if (!readerB.Fetch(b, slots, y0 - reach, y1 + reach, b0, b1, wholeLines)) {
                fail(CompareFailure::kReadB);
                return;
            }
            const int64_t words = (b1 - b0) / 8;
            for (ChannelTally& t : part)
                t.Reset();
            for (int64_t y = y0; y < y1; ++y) {
                for (int32_t c = 0; c < slots; ++c) {
                    const RecordPart ra = readerA.Record(y, c);
                    const RecordPart rb = readerB.Record(y, c);
                    ChannelTally& t = part[static_cast<size_t>(c)];
                    const int64_t reachWords =
                        std::min(words, (std::max(ra.limit, rb.limit) - b0 * 8 + 63) / 64);
                    // On the line of `from`, the dots before it are left out.
                    const int64_t skip = y == firstLine ? firstDot - b0 * 8 : 0;
                    CompareWords(ra, rb, skip, reachWords, b0 * 8, y, shifts > 0, maxDots, t,
                                 partCells ? &*partCells : nullptr, c);
                    if (std::max(ra.recordLimit, rb.recordLimit) > paddingStart)
                        t.padding += CountDifferingBits(
                            ra, rb, std::max(paddingStart, skip + b0 * 8), words, b0 * 8);
                    if (shifts == 0 || ra.limit == 0)
                        continue;
                    const int64_t aWords = std::min(words, (ra.limit - b0 * 8 + 63) / 64);
                    for (int32_t dy = -reach; dy <= reach; ++dy) {
                        const RecordPart shifted = readerB.Record(y - dy, c);
                        if (shifted.limit == 0)
                            continue;
                        if (t.overlap.empty())
                            t.overlap.assign(shifts, 0);
                        AddOverlaps(ra, shifted, aWords, reach,
                                    t.overlap.data() + static_cast<size_t>(dy + reach) * side);
                    }
                }
            }
            {
                const std::lock_guard lock(totalsMutex);
                for (int32_t c = 0; c < slots; ++c)
                    MergeInto(totals[static_cast<size_t>(c)], part[static_cast<size_t>(c)],
                              maxDots);
            }
            if (control)
                control->Advance(1);
        }
        if (partCells) {
            const std::lock_guard lock(totalsMutex);
            cells->Merge(std::move(*partCells));
        }
    });
    result.failure = static_cast<CompareFailure>(failure.load());
    if (result.failure != CompareFailure::kNone)
        return result;

    for (int32_t c = 0; c < slots; ++c) {
        const ChannelTally& t = totals[static_cast<size_t>(c)];
        ChannelDifference d;
        d.slot = c;
        d.onlyA = t.onlyA;
        d.onlyB = t.onlyB;
        d.differing = t.onlyA + t.onlyB;
        if (t.x1 >= 0) {
            d.bbox = std::array<int64_t, 4>{t.x0, t.y0, t.x1, t.y1};
        }
        d.first = t.first;
        d.paddingDiffering = t.padding;
        if (shifts > 0) {
            const int64_t setA = t.common + t.onlyA;
            const int64_t setB = t.common + t.onlyB;
            for (int32_t dy = -reach; dy <= reach; ++dy) {
                for (int32_t dx = -reach; dx <= reach; ++dx) {
                    const ChannelShift candidate{
                        dx, dy,
                        setA + setB -
                            2 * t.overlap[static_cast<size_t>(dy + reach) * side + dx + reach]};
                    auto key = [](const ChannelShift& s) {
                        return std::make_tuple(s.differing, std::abs(s.dx) + std::abs(s.dy), s.dy,
                                               s.dx);
                    };
                    if (!d.shift || key(candidate) < key(*d.shift))
                        d.shift = candidate;
                }
            }
        }
        result.channels.push_back(std::move(d));
    }
    if (cells)
        result.regions = cells->Regions();
    return result;
}

std::optional<DifferencePlace> FindNextDifference(FileSystem& fileSystem, const std::string& pathA,
                                                  const std::string& pathB, DotPlace after,
                                                  uint32_t slots, JobControl* control) {
    CompareOptions options;
    options.maxDots = 1;
    options.regionCell = 0;
    options.from = after.x < std::numeric_limits<int32_t>::max() ? DotPlace{after.x + 1, after.y}
                                                                 : DotPlace{0, after.y + 1};
    for (int64_t window = 64;; window *= 2) {
        options.endLine = int64_t{options.from->y} + window;
        const CompareResult result = CompareRipFiles(fileSystem, pathA, pathB, options, control);
        if (result.failure != CompareFailure::kNone)
            return std::nullopt;
        std::optional<DifferencePlace> best;
        for (const ChannelDifference& c : result.channels) {
            if (c.first.empty() || c.slot >= 32 || ((slots >> c.slot) & 1) == 0)
                continue;
            if (!best || LineOrder(c.first[0], best->place))
                best = DifferencePlace{c.slot, c.first[0]};
        }
        if (best)
            return best;
        if (*options.endLine >= std::max(result.headerA.Height, result.headerB.Height))
            return std::nullopt;
        options.from = DotPlace{0, static_cast<int32_t>(*options.endLine)};
    }
}

}  // namespace velmora
