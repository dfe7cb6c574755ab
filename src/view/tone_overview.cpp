/*
 * Keeps counts of an image's set dots for square blocks at several sizes, so that a zoomed-out
 * draw need not read the whole file. Build counts the finest level from the file and sums each
 * coarser level from the one before it; Count answers requests from the coarsest level that fits.
 * Serialize writes the levels as a byte form, and Parse and Load take it back through Read, which
 * refuses it unless its layout, checksums, key and header fields match. The key ties the counts to
 * one state of the image file. Work on the levels is spread over ParallelFor workers that write to
 * separate ranges.
 */
#include "view/tone_overview.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <optional>

namespace velmora {
namespace {

constexpr int64_t kFinestBlock = 32;
// A block of 128 x 128 dots has at most 16384 set, which is why a level can hold its counts in 16
// bits; a much coarser level would overflow them.
constexpr int64_t kCoarsestBlock = 128;
// Bounds the counts of all levels together, not of one level.
constexpr int64_t kMemoryCeiling = int64_t{512} << 20;
// Lines a worker counts at once while building: a few MiB of records.
constexpr int64_t kBuildBandBytes = int64_t{16} << 20;

constexpr char kMagic[8] = {'V', 'M', 'O', 'V', 'R', 'V', 'W', '1'};
// Read refuses a form with any other number, so a change to the layout or to a checksum needs a
// new one.
constexpr uint32_t kVersion = 3;
static_assert(std::endian::native == std::endian::little,
              "the cache form's counts are the machine's 16-bit words");
// The fields before the level table: magic, version, key, the header's four words, levels.
constexpr int64_t kFieldBytes = 8 + 4 + 6 * 8 + 4 * 4 + 4;
// A level's entry in the table: its block size and the checksum of its counts.
constexpr int64_t kLevelEntryBytes = 16;
// A level's counts are checksummed, and read, in pieces of this size on the workers.
constexpr int64_t kChecksumPiece = int64_t{1} << 20;
// Odd, so multiplying by it modulo 2^64 loses nothing; an even factor would break the one-to-one
// property Step relies on.
constexpr uint64_t kMix = 0x9E3779B97F4A7C15ull;

// The key's fields that one fstat of the open file gives.
std::optional<OverviewKey> TimesOf(ReadableFile& file) {
    const std::optional<FileStatus> status = file.Status();
    if (!status)
        return std::nullopt;
    // The content hash stays 0 here, so Build compares such a key just with another one from this
    // function, not with the full key it was given.
    return OverviewKey{status->device,     status->inode,     status->size,
                       status->modifiedNs, status->changedNs, 0};
}

// Rounds up without forming a + b - 1, which could overflow: 100 dots in blocks of 32 give 99 / 32
// + 1 = 4. Zero or a negative `a` gives 0.
int64_t CeilDiv(int64_t a, int64_t b) {
    return a > 0 ? (a - 1) / b + 1 : 0;
}

// A base of 32 gives 3 levels (32, 64, 128), 64 gives 2 and 128 gives 1.
int64_t LevelCount(int64_t baseBlockSize) {
    int64_t levels = 0;
    for (int64_t block = baseBlockSize; block <= kCoarsestBlock; block *= 2)
        ++levels;
    return levels;
}

constexpr uint64_t kFnvBasis = 0xcbf29ce484222325ull;
constexpr int64_t kContentPiece = OverviewKey::kContentPieceBytes;
constexpr int64_t kContentPieces = OverviewKey::kContentPieces;

// FNV-1a over the bytes, 64 bits, on from `hash`: the fields' checksum and the key's content
// hash.
uint64_t Checksum(const uint8_t* bytes, size_t size, uint64_t hash = kFnvBasis) {
    for (size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= 0x100000001b3ull;
    }
    return hash;
}

// One step of the counts' checksum: a one-to-one map of `hash` for each word and of the word
// for each hash, so that a change to any one word changes the result.
uint64_t Step(uint64_t hash, uint64_t word) {
    return std::rotl(hash ^ word, 31) * kMix;
}

// A piece's checksum: words 4i + j through lane j, the last short word padded with zeros,
// then the lanes and the length folded in.
uint64_t PieceChecksum(const uint8_t* bytes, int64_t size) {
    uint64_t lanes[4] = {1, 2, 3, 4};
    int64_t at = 0;
    // Each lane depends on its own earlier words alone, so the processor can work on the four
    // chains side by side.
    for (; at + 32 <= size; at += 32) {
        for (int j = 0; j < 4; ++j) {
            uint64_t word;
            std::memcpy(&word, bytes + at + 8 * j, 8);
            lanes[j] = Step(lanes[j], word);
        }
    }
    // What is left after the 32-byte rounds goes through lane 0: of 45 bytes, 32 go to the lanes,
    // then come one full word and one of 5 bytes and 3 zeros.
    for (; at < size; at += 8) {
        uint64_t word = 0;
        std::memcpy(&word, bytes + at, static_cast<size_t>(std::min<int64_t>(8, size - at)));
        lanes[0] = Step(lanes[0], word);
    }
    // Starting from the length tells a padded short word from one that really ends in zeros.
    uint64_t hash = static_cast<uint64_t>(size);
    for (uint64_t lane : lanes)
        hash = Step(hash, lane);
    return hash;
}

// A level's checksum: its pieces' checksums in order. `fill(at, count)` puts the piece of
// `count` bytes at `bytes + at` in place first (a read, or nothing for bytes already there);
// false from any call gives nullopt.
std::optional<uint64_t> LevelChecksum(const uint8_t* bytes, int64_t size,
                                      const std::function<bool(int64_t at, int64_t count)>& fill) {
    const int64_t pieces = CeilDiv(size, kChecksumPiece);
    // Each sum has a slot by piece number, so the result does not depend on the order in which the
    // workers finish.
    std::vector<uint64_t> sums(static_cast<size_t>(pieces));
    std::atomic<bool> failed{false};
    ParallelFor(pieces, 1, [&](int64_t first, int64_t end) {
        for (int64_t piece = first; piece < end; ++piece) {
            const int64_t at = piece * kChecksumPiece;
            const int64_t count = std::min(kChecksumPiece, size - at);
            if (!fill(at, count)) {
                // Ends this worker's range; others may still finish theirs, but the level is
                // dropped once all have returned.
                failed = true;
                return;
            }
            sums[static_cast<size_t>(piece)] = PieceChecksum(bytes + at, count);
        }
    });
    if (failed)
        return std::nullopt;
    uint64_t hash = static_cast<uint64_t>(size);
    for (uint64_t sum : sums)
        hash = Step(hash, sum);
    return hash;
}

// Appends to a vector the caller owns and must keep alive. Unsigned writes the low `size` bytes of
// the value, lowest first: 0x0102 in 4 bytes becomes 02 01 00 00.
class Writer {
  public:
    explicit Writer(std::vector<uint8_t>& out) : m_out(out) {}
    // Little-endian, whatever the machine.
    void Unsigned(uint64_t value, int size) {
        for (int i = 0; i < size; ++i)
            m_out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }

  private:
    std::vector<uint8_t>& m_out;
};

// Walks a byte range it does not own. A call that finds too few bytes left returns false and
// leaves the position where it was.
class Reader {
  public:
    Reader(const uint8_t* bytes, size_t size) : m_bytes(bytes), m_size(size) {}
    // The position never passes the size, so the subtraction cannot wrap; adding `count` to the
    // position instead could.
    bool Has(size_t count) const { return m_size - m_at >= count; }
    bool Bytes(void* into, size_t count) {
        if (!Has(count))
            return false;
        std::memcpy(into, m_bytes + m_at, count);
        m_at += count;
        return true;
    }
    bool Unsigned(uint64_t& value, int size) {
        if (!Has(static_cast<size_t>(size)))
            return false;
        value = 0;
        for (int i = 0; i < size; ++i)
            value |= uint64_t{m_bytes[m_at + i]} << (8 * i);
        m_at += static_cast<size_t>(size);
        return true;
    }
    size_t At() const { return m_at; }

  private:
    const uint8_t* m_bytes;
    size_t m_size;
    size_t m_at = 0;
};

}  // namespace

// Joins the file's status with a hash of sampled pieces of its content. A failed status or read
// gives no key, rather than one that might match by chance.
std::optional<OverviewKey> OverviewKey::Of(ReadableFile& file) {
    std::optional<OverviewKey> key = TimesOf(file);
    if (!key)
        return std::nullopt;
    // The first piece holds the header, the last ends at the file's end; a file of at most
    // 64 KiB is read whole.
    std::vector<uint8_t> piece(static_cast<size_t>(kContentPiece));
    const int64_t last = std::max<int64_t>(key->size - kContentPiece, 0);
    uint64_t hash = kFnvBasis;
    for (int64_t index = 0; index < (last > 0 ? kContentPieces : 1); ++index) {
        // The step between pieces is rounded down, so a multiple of it could stop short of `last`;
        // the final piece takes `last` itself to reach the file's end.
        const int64_t offset =
            index == kContentPieces - 1 ? last : last / (kContentPieces - 1) * index;
        const int64_t got = file.ReadAt(offset, piece.data(), kContentPiece);
        if (got < 0)
            return std::nullopt;
        // The hash runs on from piece to piece, over the bytes actually read, so a short read
        // shortens what is hashed.
        hash = Checksum(piece.data(), static_cast<size_t>(got), hash);
    }
    key->content = hash;
    return key;
}

// Sums the levels from baseBlockSize up to 128, two bytes a count. For 1000 x 500 dots in one
// colour from 32: 32 x 16 + 16 x 8 + 8 x 4 = 672 counts, 1344 bytes. Read also relies on this to
// find where a level starts, so it must agree with the sizes the constructor allocates.
int64_t ToneOverview::MemoryFor(const RipHeader& header, int64_t baseBlockSize) {
    int64_t bytes = 0;
    for (int64_t size = baseBlockSize; size <= kCoarsestBlock; size *= 2) {
        bytes +=
            int64_t{header.Colors} * CeilDiv(header.Width, size) * CeilDiv(header.Height, size) * 2;
    }
    return bytes;
}

// Picks the finest block size whose levels together fit both a 32nd of the record bytes and the
// ceiling; 0 means the image gets no overview. 500 lines of 125 bytes are 62500 bytes, a bound of
// 1953, so the 1344 bytes from block size 32 fit. Ten lines of 2 bytes give a bound of 0 and no
// overview. Read calls this again, so a change here makes stored forms with another base
// unreadable.
int64_t ToneOverview::BaseBlockSizeFor(const RipHeader& header) {
    if (header.Width <= 0 || header.Height <= 0 || header.Colors <= 0 ||
        header.Colors > MAX_CHANNELS)
        return 0;
    // A header may claim more record bytes than 64 bits hold: then only the ceiling bounds.
    int64_t recordBytes = 0;
    if (__builtin_mul_overflow(int64_t{header.Colors} * std::max(header.BytesPerLine, 0),
                               int64_t{header.Height}, &recordBytes))
        recordBytes = INT64_MAX;
    const int64_t bound = std::min(recordBytes / 32, kMemoryCeiling);
    for (int64_t size = kFinestBlock; size <= kCoarsestBlock; size *= 2) {
        if (MemoryFor(header, size) <= bound)
            return size;
    }
    return 0;
}

// Allocates the levels from finest to coarsest with zeroed counts, for Build or Read to fill.
// Equal sizes give a single level, as Read wants when it loads for one block size.
ToneOverview::ToneOverview(const RipHeader& header, const OverviewKey& key, int64_t finestBlock,
                           int64_t coarsestBlock)
    : m_key(key),
      m_dotsPerLine(header.Width),
      m_height(header.Height),
      m_colors(header.Colors),
      m_bytesPerLine(header.BytesPerLine) {
    for (int64_t size = finestBlock; size <= coarsestBlock; size *= 2) {
        Level level;
        level.blockSize = size;
        level.columns = CeilDiv(m_dotsPerLine, size);
        level.rows = CeilDiv(m_height, size);
        // One plane per channel, rows in order within it: block (row, column) of channel c stands
        // at (c x rows + row) x columns + column. The other methods compute their addresses from
        // this.
        level.counts.resize(static_cast<size_t>(m_colors * level.columns * level.rows));
        m_levels.push_back(std::move(level));
    }
}

// Compares the four header fields that decide how records and levels are laid out; the key is
// compared separately.
bool ToneOverview::Describes(const RipHeader& header) const {
    return header.Width == m_dotsPerLine && header.Height == m_height &&
           header.Colors == m_colors && header.BytesPerLine == m_bytesPerLine;
}

// Counts the levels actually held, which are fewer than MemoryFor gives when a single one was
// loaded.
int64_t ToneOverview::MemoryBytes() const {
    int64_t bytes = 0;
    for (const Level& level : m_levels)
        bytes += static_cast<int64_t>(level.counts.size() * sizeof(uint16_t));
    return bytes;
}

// Returns null when the image gets no overview, when the job is cancelled or when the file's
// status changes during the pass. The key is stored as given, so the caller must have taken it
// from the same state of the file.
std::unique_ptr<ToneOverview> ToneOverview::Build(ReadableFile& file, const RipHeader& header,
                                                  const OverviewKey& key, JobControl& control) {
    const int64_t base = BaseBlockSizeFor(header);
    if (base == 0)
        return nullptr;
    // One fstat before the pass and one after it.
    const std::optional<OverviewKey> before = TimesOf(file);
    std::unique_ptr<ToneOverview> overview(new ToneOverview(header, key, base, kCoarsestBlock));
    Level& finest = overview->m_levels.front();
    const BlockGeometry geometry{base, header.Width, header.Height};
    const int64_t blockRowBytes =
        std::max<int64_t>(int64_t{header.Colors} * header.BytesPerLine * base, 1);
    // Whole block rows, at least one, so no block is split between bands. With 4 colours, 10000
    // bytes a line and blocks of 32, a block row is 1280000 bytes and a band holds 13.
    const int64_t rowsPerBand = std::max<int64_t>(kBuildBandBytes / blockRowBytes, 1);
    std::vector<int32_t> channels(static_cast<size_t>(header.Colors));
    for (int32_t c = 0; c < header.Colors; ++c)
        channels[static_cast<size_t>(c)] = c;
    control.SetTotal(finest.rows);
    ParallelFor(CeilDiv(finest.rows, rowsPerBand), 1, [&](int64_t firstBand, int64_t endBand) {
        std::vector<BlockCounts> counts;
        // Cancelling is noticed between bands, so a band already begun is still finished.
        for (int64_t band = firstBand; band < endBand && !control.Cancelled(); ++band) {
            const int64_t firstRow = band * rowsPerBand;
            const int64_t endRow = std::min(firstRow + rowsPerBand, finest.rows);
            CountBlocks(file, header, geometry, firstRow, endRow, 0, finest.columns, channels,
                        counts);
            // The counts start at block (firstRow, 0) and reach at least the image's last
            // column.
            for (int32_t c = 0; c < header.Colors; ++c) {
                const BlockCounts& held = counts[static_cast<size_t>(c)];
                for (int64_t row = firstRow; row < endRow; ++row) {
                    uint16_t* into = finest.counts.data() +
                                     static_cast<size_t>((c * finest.rows + row) * finest.columns);
                    const uint64_t* from =
                        held.counts.data() + static_cast<size_t>((row - firstRow) * held.columns);
                    // Source and target have separate strides: the counted rows may be wider than
                    // the level, and what lies past its last column is left out.
                    for (int64_t column = 0; column < finest.columns; ++column)
                        into[column] = static_cast<uint16_t>(from[column]);
                }
            }
            control.Advance(endRow - firstRow);
        }
    });
    // A cancelled pass leaves some bands at zero, and a file changed meanwhile may have been
    // counted in two states, so neither result is kept.
    if (control.Cancelled() || TimesOf(file) != before)
        return nullptr;
    // Must go from fine to coarse, since each level is summed from the finished one before it.
    for (size_t index = 1; index < overview->m_levels.size(); ++index) {
        const Level& finer = overview->m_levels[index - 1];
        Level& level = overview->m_levels[index];
        // Each of its rows, of every channel, from the two rows of the finer level below it.
        ParallelFor(header.Colors * level.rows, 64, [&](int64_t first, int64_t end) {
            for (int64_t index = first; index < end; ++index) {
                // One index runs over the rows of all channels: with 3 rows a channel, index 7 is
                // row 1 of channel 2.
                const auto c = static_cast<int32_t>(index / level.rows);
                const int64_t row = index % level.rows;
                uint16_t* into = level.counts.data() + static_cast<size_t>(index * level.columns);
                const uint16_t* top =
                    &finer.counts[static_cast<size_t>((c * finer.rows + 2 * row) * finer.columns)];
                // The last row of a level may have no second row below it, the last column no
                // second column.
                const uint16_t* bottom = 2 * row + 1 < finer.rows ? top + finer.columns : nullptr;
                // An odd last column has no partner and is carried over alone: a top row of 1 2 3
                // 4 5 becomes 3 7 5. The coarser level has exactly that one column more than there
                // are pairs.
                const int64_t pairs = finer.columns / 2;
                for (int64_t j = 0; j < pairs; ++j)
                    into[j] = static_cast<uint16_t>(top[2 * j] + top[2 * j + 1]);
                if (finer.columns % 2 != 0)
                    into[pairs] = top[finer.columns - 1];
                for (int64_t j = 0; bottom != nullptr && j < pairs; ++j)
                    into[j] = static_cast<uint16_t>(into[j] + bottom[2 * j] + bottom[2 * j + 1]);
                if (bottom != nullptr && finer.columns % 2 != 0)
                    into[pairs] = static_cast<uint16_t>(into[pairs] + bottom[finer.columns - 1]);
            }
        });
    }
    return overview;
}

// Gives each asked channel a block of counts cut to the image's grid. The shape is set before
// anything can return, so a channel out of range, or a block size not served, leaves zeros;
// CountsOf asks Serves first.
void ToneOverview::Count(const BlockGeometry& geometry, int64_t firstRow, int64_t endRow,
                         int64_t firstColumn, int64_t endColumn,
                         const std::vector<int32_t>& channels,
                         std::vector<BlockCounts>& out) const {
    firstRow = std::max<int64_t>(firstRow, 0);
    // The outer max keeps the size from going negative: rows 12 to 15 of a grid of 10 become an
    // empty range at 12.
    endRow = std::max(std::min(endRow, geometry.Rows()), firstRow);
    firstColumn = std::max<int64_t>(firstColumn, 0);
    endColumn = std::max(std::min(endColumn, geometry.Columns()), firstColumn);
    const int64_t rows = endRow - firstRow;
    const int64_t columns = endColumn - firstColumn;
    out.resize(channels.size());
    for (BlockCounts& counts : out) {
        counts.firstRow = firstRow;
        counts.firstColumn = firstColumn;
        counts.rows = rows;
        counts.columns = columns;
        counts.counts.assign(static_cast<size_t>(rows * columns), 0);
    }
    if (!Serves(geometry.blockSize))
        return;
    // The coarsest level whose blocks tile the asked ones: `span` of its blocks across each.
    const Level* level = &m_levels.front();
    // The levels stand from finest to coarsest, so the last one that fits is the coarsest.
    for (const Level& candidate : m_levels) {
        if (candidate.blockSize <= geometry.blockSize)
            level = &candidate;
    }
    // Blocks of 512 are summed from 4 x 4 blocks of the level at 128; a size that is itself a
    // level gives 1.
    const int64_t span = geometry.blockSize / level->blockSize;
    for (size_t i = 0; i < channels.size(); ++i) {
        BlockCounts& counts = out[i];
        const int32_t channel = channels[i];
        if (channel < 0 || channel >= m_colors)
            continue;
        const uint16_t* plane =
            level->counts.data() + static_cast<size_t>(channel * level->rows * level->columns);
        for (int64_t row = 0; row < rows; ++row) {
            uint64_t* into = counts.counts.data() + row * columns;
            const int64_t top = (firstRow + row) * span;
            // An asked block at the image's edge may reach past the level's last row, and past its
            // last column below.
            const int64_t bottom = std::min(top + span, level->rows);
            for (int64_t y = top; y < bottom; ++y) {
                const uint16_t* from = plane + y * level->columns;
                if (span == 1) {
                    for (int64_t column = 0; column < columns; ++column)
                        into[column] = from[firstColumn + column];
                    continue;
                }
                for (int64_t column = 0; column < columns; ++column) {
                    const int64_t left = (firstColumn + column) * span;
                    const int64_t right = std::min(left + span, level->columns);
                    // Needs more than 16 bits: 4 x 4 full blocks of 128 already come to 262144
                    // dots.
                    uint64_t sum = 0;
                    for (int64_t x = left; x < right; ++x)
                        sum += from[x];
                    into[column] += sum;
                }
            }
        }
    }
}

// Writes the fields, the table of levels, a checksum of both, then the counts from finest to
// coarsest. Field order and widths must match Read, which accepts just a form holding every level
// from the base size up.
std::vector<uint8_t> ToneOverview::Serialize() const {
    const int64_t tableBytes = static_cast<int64_t>(m_levels.size()) * kLevelEntryBytes;
    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>(kFieldBytes + tableBytes + 8 + MemoryBytes()));
    Writer writer(out);
    for (char letter : kMagic)
        writer.Unsigned(static_cast<uint8_t>(letter), 1);
    writer.Unsigned(kVersion, 4);
    writer.Unsigned(m_key.device, 8);
    writer.Unsigned(m_key.inode, 8);
    writer.Unsigned(static_cast<uint64_t>(m_key.size), 8);
    writer.Unsigned(static_cast<uint64_t>(m_key.modifiedNs), 8);
    writer.Unsigned(static_cast<uint64_t>(m_key.changedNs), 8);
    writer.Unsigned(m_key.content, 8);
    for (int32_t value : {m_dotsPerLine, m_height, m_colors, m_bytesPerLine})
        writer.Unsigned(static_cast<uint32_t>(value), 4);
    writer.Unsigned(m_levels.size(), 4);
    for (const Level& level : m_levels) {
        const auto* counts = reinterpret_cast<const uint8_t*>(level.counts.data());
        const auto size = static_cast<int64_t>(level.counts.size() * sizeof(uint16_t));
        writer.Unsigned(static_cast<uint64_t>(level.blockSize), 8);
        // The counts are already in memory, so the fill step does nothing and cannot fail; the
        // result therefore has a value to dereference.
        writer.Unsigned(*LevelChecksum(counts, size, [](int64_t, int64_t) { return true; }), 8);
    }
    // Covers all bytes written so far, the level checksums among them, and so vouches for the
    // counts indirectly.
    writer.Unsigned(Checksum(out.data(), out.size()), 8);
    for (const Level& level : m_levels) {
        const auto* counts = reinterpret_cast<const uint8_t*>(level.counts.data());
        out.insert(out.end(), counts, counts + level.counts.size() * sizeof(uint16_t));
    }
    return out;
}

std::unique_ptr<ToneOverview> ToneOverview::Parse(const uint8_t* bytes, size_t size,
                                                  const RipHeader& header, const OverviewKey& key) {
    const auto length = static_cast<int64_t>(size);
    return Read(
        [&](int64_t offset, uint8_t* into, int64_t count) {
            // Compares with what is left after the offset, as offset + count could overflow.
            if (offset < 0 || count < 0 || offset > length || count > length - offset)
                return false;
            std::memcpy(into, bytes + offset, static_cast<size_t>(count));
            return true;
        },
        length, header, key, 0);
}

std::unique_ptr<ToneOverview> ToneOverview::Load(ReadableFile& file, const RipHeader& header,
                                                 const OverviewKey& key, int64_t blockSize) {
    // A read that comes back short counts as failed.
    return Read([&](int64_t offset, uint8_t* into,
                    int64_t count) { return file.ReadAt(offset, into, count) == count; },
                file.Length(), header, key, blockSize);
}

// Goes from cheap tests to costly ones: total size, checksum of the fields, key, header and table,
// and last the counts themselves. Any mismatch gives null. `read` is called from several workers
// at once while the counts are filled, so it must allow that.
std::unique_ptr<ToneOverview> ToneOverview::Read(const ReadBytes& read, int64_t size,
                                                 const RipHeader& header, const OverviewKey& key,
                                                 int64_t blockSize) {
    const int64_t base = BaseBlockSizeFor(header);
    if (base == 0)
        return nullptr;
    // The size is known from the header before anything is allocated.
    const int64_t levels = LevelCount(base);
    const int64_t fieldsEnd = kFieldBytes + levels * kLevelEntryBytes;
    // The exact size is demanded, so a form cut short or with bytes added is refused before its
    // fields are looked at.
    if (size != fieldsEnd + 8 + MemoryFor(header, base))
        return nullptr;
    std::vector<uint8_t> fields(static_cast<size_t>(fieldsEnd + 8));
    if (!read(0, fields.data(), fieldsEnd + 8))
        return nullptr;
    uint64_t stored = 0;
    Reader tail(fields.data() + fieldsEnd, 8);
    tail.Unsigned(stored, 8);
    if (Checksum(fields.data(), static_cast<size_t>(fieldsEnd)) != stored)
        return nullptr;
    Reader reader(fields.data(), static_cast<size_t>(fieldsEnd));
    char magic[sizeof kMagic];
    uint64_t version = 0;
    OverviewKey written;
    // Used twice: first for the size and the two times, which need a cast to signed, then for the
    // four header words.
    uint64_t words[4] = {};
    if (!reader.Bytes(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof kMagic) != 0 ||
        !reader.Unsigned(version, 4) || version != kVersion ||
        !reader.Unsigned(written.device, 8) || !reader.Unsigned(written.inode, 8) ||
        !reader.Unsigned(words[0], 8) || !reader.Unsigned(words[1], 8) ||
        !reader.Unsigned(words[2], 8) || !reader.Unsigned(written.content, 8))
        return nullptr;
    written.size = static_cast<int64_t>(words[0]);
    written.modifiedNs = static_cast<int64_t>(words[1]);
    written.changedNs = static_cast<int64_t>(words[2]);
    if (!(written == key))
        return nullptr;
    for (uint64_t& word : words) {
        if (!reader.Unsigned(word, 4))
            return nullptr;
    }
    if (static_cast<int32_t>(words[0]) != header.Width ||
        static_cast<int32_t>(words[1]) != header.Height ||
        static_cast<int32_t>(words[2]) != header.Colors ||
        static_cast<int32_t>(words[3]) != header.BytesPerLine)
        return nullptr;
    uint64_t count = 0;
    if (!reader.Unsigned(count, 4) || static_cast<int64_t>(count) != levels)
        return nullptr;
    std::vector<uint64_t> checksums;
    for (int64_t block = base; block <= kCoarsestBlock; block *= 2) {
        uint64_t writtenBlock = 0;
        uint64_t checksum = 0;
        // The table must name the sizes in the order base, 2 x base and so on, as the checksums
        // are later taken by position.
        if (!reader.Unsigned(writtenBlock, 8) || static_cast<int64_t>(writtenBlock) != block ||
            !reader.Unsigned(checksum, 8))
            return nullptr;
        checksums.push_back(checksum);
    }

    // All levels, or the one a draw at blockSize takes.
    int64_t finest = base;
    int64_t coarsest = kCoarsestBlock;
    if (blockSize != 0) {
        // No stored level is fine enough, and a coarser one cannot be split into smaller blocks.
        if (blockSize < base)
            return nullptr;
        // The largest power of two within the asked size, capped at 128: 64 takes level 64, while
        // 512 takes 128, which Count then sums in 4 x 4 groups.
        finest = coarsest = std::min(std::bit_floor(static_cast<uint64_t>(blockSize)),
                                     static_cast<uint64_t>(kCoarsestBlock));
    }
    std::unique_ptr<ToneOverview> overview(new ToneOverview(header, key, finest, coarsest));
    int64_t offset = fieldsEnd + 8;
    size_t index = 0;
    // Passes over the finer levels that are not wanted, moving file offset and checksum index
    // together. The difference of two totals is one level's bytes: in the 1000 x 500 example,
    // loading 128 alone skips 1024 + 256.
    for (int64_t block = base; block < finest; block *= 2, ++index)
        offset += MemoryFor(header, block) - MemoryFor(header, block * 2);
    for (Level& level : overview->m_levels) {
        auto* counts = reinterpret_cast<uint8_t*>(level.counts.data());
        const auto bytes = static_cast<int64_t>(level.counts.size() * sizeof(uint16_t));
        // Each worker reads its piece straight into the level and checksums it there, so the
        // counts are gone through once.
        const std::optional<uint64_t> checksum = LevelChecksum(
            counts, bytes,
            [&](int64_t at, int64_t length) { return read(offset + at, counts + at, length); });
        if (!checksum || *checksum != checksums[index++])
            return nullptr;
        offset += bytes;
        // The counts stand little-endian, as the machine keeps them: each row checked against
        // its blocks, the edge blocks' sizes worked out once a row.
        const BlockGeometry geometry{level.blockSize, header.Width, header.Height};
        std::atomic<bool> valid{true};
        // Matching checksums show the bytes are as written, not that the counts are possible. One
        // above its block's dots would mean coverage over 1, and DrawTone uses counts as table
        // indexes.
        ParallelFor(header.Colors * level.rows, 256, [&](int64_t first, int64_t end) {
            for (int64_t at = first; at < end; ++at) {
                const int64_t row = at % level.rows;
                const uint16_t* line = level.counts.data() + at * level.columns;
                const int64_t whole = geometry.InsideDots(row, 0);
                // The last column can be narrower: 1000 dots in blocks of 128 leave 104, so its
                // limit on a full row is 13312 instead of 16384.
                const int64_t last = geometry.InsideDots(row, level.columns - 1);
                uint16_t highest = 0;
                // Taking the row's maximum first leaves one comparison for all columns but the
                // last, which share one limit.
                for (int64_t column = 0; column + 1 < level.columns; ++column)
                    highest = std::max(highest, line[column]);
                if (highest > whole || line[level.columns - 1] > last)
                    valid = false;
            }
        });
        if (!valid)
            return nullptr;
    }
    return overview;
}

}  // namespace velmora
