#include "view/tone_overview.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace velmora {
namespace {

constexpr int64_t kFinestBlock = 32;
constexpr int64_t kCoarsestBlock = 128;
constexpr int64_t kMemoryCeiling = int64_t{512} << 20;
// Lines a worker counts at once while building: a few MiB of records.
constexpr int64_t kBuildBandBytes = int64_t{16} << 20;

constexpr char kMagic[8] = {'V', 'M', 'O', 'V', 'R', 'V', 'W', '1'};
constexpr uint32_t kVersion = 1;
static_assert(std::endian::native == std::endian::little,
              "the cache form's counts are the machine's 16-bit words");

int64_t CeilDiv(int64_t a, int64_t b) {
    return a > 0 ? (a - 1) / b + 1 : 0;
}

// FNV-1a over the bytes, 64 bits.
uint64_t Checksum(const uint8_t* bytes, size_t size) {
    uint64_t hash = 0xcbf29ce484222325ull;
    for (size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= 0x100000001b3ull;
    }
    return hash;
}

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

class Reader {
  public:
    Reader(const uint8_t* bytes, size_t size) : m_bytes(bytes), m_size(size) {}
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

int64_t ToneOverview::MemoryFor(const RipHeader& header, int64_t baseBlockSize) {
    int64_t bytes = 0;
    for (int64_t size = baseBlockSize; size <= kCoarsestBlock; size *= 2) {
        bytes +=
            int64_t{header.Colors} * CeilDiv(header.Width, size) * CeilDiv(header.Height, size) * 2;
    }
    return bytes;
}

int64_t ToneOverview::BaseBlockSizeFor(const RipHeader& header) {
    if (header.Width <= 0 || header.Height <= 0 || header.Colors <= 0 ||
        header.Colors > MAX_CHANNELS)
        return 0;
    const int64_t recordBytes =
        int64_t{header.Colors} * std::max(header.BytesPerLine, 0) * header.Height;
    const int64_t bound = std::min(recordBytes / 32, kMemoryCeiling);
    for (int64_t size = kFinestBlock; size <= kCoarsestBlock; size *= 2) {
        if (MemoryFor(header, size) <= bound)
            return size;
    }
    return 0;
}

ToneOverview::ToneOverview(const RipHeader& header, const OverviewKey& key, int64_t baseBlockSize)
    : m_key(key),
      m_dotsPerLine(header.Width),
      m_height(header.Height),
      m_colors(header.Colors),
      m_bytesPerLine(header.BytesPerLine) {
    for (int64_t size = baseBlockSize; size <= kCoarsestBlock; size *= 2) {
        Level level;
        level.blockSize = size;
        level.columns = CeilDiv(m_dotsPerLine, size);
        level.rows = CeilDiv(m_height, size);
        level.counts.assign(static_cast<size_t>(m_colors * level.columns * level.rows), 0);
        m_levels.push_back(std::move(level));
    }
}

bool ToneOverview::Describes(const RipHeader& header) const {
    return header.Width == m_dotsPerLine && header.Height == m_height &&
           header.Colors == m_colors && header.BytesPerLine == m_bytesPerLine;
}

int64_t ToneOverview::MemoryBytes() const {
    int64_t bytes = 0;
    for (const Level& level : m_levels)
        bytes += static_cast<int64_t>(level.counts.size() * sizeof(uint16_t));
    return bytes;
}

std::unique_ptr<ToneOverview> ToneOverview::Build(ReadableFile& file, const RipHeader& header,
                                                  const OverviewKey& key, JobControl& control) {
    const int64_t base = BaseBlockSizeFor(header);
    if (base == 0)
        return nullptr;
    std::unique_ptr<ToneOverview> overview(new ToneOverview(header, key, base));
    Level& finest = overview->m_levels.front();
    const BlockGeometry geometry{base, header.Width, header.Height};
    const int64_t blockRowBytes =
        std::max<int64_t>(int64_t{header.Colors} * header.BytesPerLine * base, 1);
    const int64_t rowsPerBand = std::max<int64_t>(kBuildBandBytes / blockRowBytes, 1);
    std::vector<int32_t> channels(static_cast<size_t>(header.Colors));
    for (int32_t c = 0; c < header.Colors; ++c)
        channels[static_cast<size_t>(c)] = c;
    control.SetTotal(finest.rows);
    ParallelFor(CeilDiv(finest.rows, rowsPerBand), 1, [&](int64_t firstBand, int64_t endBand) {
        std::vector<BlockCounts> counts;
        for (int64_t band = firstBand; band < endBand && !control.Cancelled(); ++band) {
            const int64_t firstRow = band * rowsPerBand;
            const int64_t endRow = std::min(firstRow + rowsPerBand, finest.rows);
            CountBlocks(file, header, geometry, firstRow, endRow, 0, finest.columns, channels,
                        counts);
            for (int32_t c = 0; c < header.Colors; ++c) {
                const BlockCounts& held = counts[static_cast<size_t>(c)];
                for (int64_t row = firstRow; row < endRow; ++row) {
                    uint16_t* into = finest.counts.data() +
                                     static_cast<size_t>((c * finest.rows + row) * finest.columns);
                    for (int64_t column = 0; column < finest.columns; ++column) {
                        if (held.Holds(row, column))
                            into[column] = static_cast<uint16_t>(held.At(row, column));
                    }
                }
            }
            control.Advance(endRow - firstRow);
        }
    });
    if (control.Cancelled())
        return nullptr;
    for (size_t index = 1; index < overview->m_levels.size(); ++index) {
        const Level& finer = overview->m_levels[index - 1];
        Level& level = overview->m_levels[index];
        ParallelFor(header.Colors, 1, [&](int64_t first, int64_t end) {
            for (auto c = static_cast<int32_t>(first); c < end; ++c) {
                for (int64_t row = 0; row < finer.rows; ++row) {
                    for (int64_t column = 0; column < finer.columns; ++column) {
                        level.counts[static_cast<size_t>(
                            (c * level.rows + row / 2) * level.columns + column / 2)] +=
                            finer.At(c, row, column);
                    }
                }
            }
        });
    }
    return overview;
}

void ToneOverview::Count(const BlockGeometry& geometry, int64_t firstRow, int64_t endRow,
                         int64_t firstColumn, int64_t endColumn,
                         const std::vector<int32_t>& channels,
                         std::vector<BlockCounts>& out) const {
    firstRow = std::max<int64_t>(firstRow, 0);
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
    for (const Level& candidate : m_levels) {
        if (candidate.blockSize <= geometry.blockSize)
            level = &candidate;
    }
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
                    uint64_t sum = 0;
                    for (int64_t x = left; x < right; ++x)
                        sum += from[x];
                    into[column] += sum;
                }
            }
        }
    }
}

std::vector<uint8_t> ToneOverview::Serialize() const {
    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>(MemoryBytes()) + 256);
    Writer writer(out);
    for (char letter : kMagic)
        writer.Unsigned(static_cast<uint8_t>(letter), 1);
    writer.Unsigned(kVersion, 4);
    writer.Unsigned(m_key.device, 8);
    writer.Unsigned(m_key.inode, 8);
    writer.Unsigned(static_cast<uint64_t>(m_key.size), 8);
    writer.Unsigned(static_cast<uint64_t>(m_key.modifiedNs), 8);
    for (int32_t value : {m_dotsPerLine, m_height, m_colors, m_bytesPerLine})
        writer.Unsigned(static_cast<uint32_t>(value), 4);
    writer.Unsigned(m_levels.size(), 4);
    for (const Level& level : m_levels) {
        writer.Unsigned(static_cast<uint64_t>(level.blockSize), 8);
        const auto* counts = reinterpret_cast<const uint8_t*>(level.counts.data());
        out.insert(out.end(), counts, counts + level.counts.size() * sizeof(uint16_t));
    }
    writer.Unsigned(Checksum(out.data(), out.size()), 8);
    return out;
}

std::unique_ptr<ToneOverview> ToneOverview::Parse(const uint8_t* bytes, size_t size,
                                                  const RipHeader& header, const OverviewKey& key) {
    const int64_t base = BaseBlockSizeFor(header);
    if (base == 0 || size < 8)
        return nullptr;
    uint64_t stored = 0;
    Reader tail(bytes + size - 8, 8);
    tail.Unsigned(stored, 8);
    if (Checksum(bytes, size - 8) != stored)
        return nullptr;
    Reader reader(bytes, size - 8);
    char magic[sizeof kMagic];
    uint64_t version = 0;
    OverviewKey read;
    uint64_t words[4] = {};
    if (!reader.Bytes(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof kMagic) != 0 ||
        !reader.Unsigned(version, 4) || version != kVersion || !reader.Unsigned(read.device, 8) ||
        !reader.Unsigned(read.inode, 8) || !reader.Unsigned(words[0], 8) ||
        !reader.Unsigned(words[1], 8))
        return nullptr;
    read.size = static_cast<int64_t>(words[0]);
    read.modifiedNs = static_cast<int64_t>(words[1]);
    if (!(read == key))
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
    // The size is known from the header before anything is allocated.
    const int64_t expectedLevels = [&] {
        int64_t levels = 0;
        for (int64_t block = base; block <= kCoarsestBlock; block *= 2)
            ++levels;
        return levels;
    }();
    if (size - 8 - reader.At() !=
        static_cast<size_t>(4 + expectedLevels * 8 + MemoryFor(header, base)))
        return nullptr;
    uint64_t levels = 0;
    if (!reader.Unsigned(levels, 4) || static_cast<int64_t>(levels) != expectedLevels)
        return nullptr;
    std::unique_ptr<ToneOverview> overview(new ToneOverview(header, key, base));
    for (Level& level : overview->m_levels) {
        uint64_t blockSize = 0;
        if (!reader.Unsigned(blockSize, 8) || static_cast<int64_t>(blockSize) != level.blockSize)
            return nullptr;
        // The counts stand little-endian, as the machine keeps them: one copy, then a check
        // of every count against its block, with the edge blocks' sizes worked out once a row.
        const size_t bytes = level.counts.size() * sizeof(uint16_t);
        if (!reader.Bytes(level.counts.data(), bytes))
            return nullptr;
        const BlockGeometry geometry{level.blockSize, header.Width, header.Height};
        const uint16_t* count = level.counts.data();
        for (int32_t c = 0; c < header.Colors; ++c) {
            for (int64_t row = 0; row < level.rows; ++row, count += level.columns) {
                const int64_t whole = geometry.InsideDots(row, 0);
                const int64_t last = geometry.InsideDots(row, level.columns - 1);
                uint16_t highest = 0;
                for (int64_t column = 0; column + 1 < level.columns; ++column)
                    highest = std::max(highest, count[column]);
                if (highest > whole || count[level.columns - 1] > last)
                    return nullptr;
            }
        }
    }
    return overview;
}

}  // namespace velmora
