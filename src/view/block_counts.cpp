#include "view/block_counts.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "base/target_clones.h"
#include "rip/region_reader.h"

namespace velmora {
namespace {

// Records are read a quarter of a MiB at a time and counted at once, while the bytes are
// still in the core's cache.
constexpr int64_t kCountReadBytes = int64_t{256} << 10;

static_assert(std::endian::native == std::endian::little,
              "byte i of a loaded word stands in its bits 8i to 8i + 7");

// 32 bytes of a record, worked on as four 64-bit words at once: AVX2 where the processor has
// it, two SSE2 halves elsewhere. Sums are kept as bytes and moved in and out of chunks with
// unaligned loads and stores.
using Chunk = uint64_t __attribute__((vector_size(32)));
constexpr size_t kChunkBytes = sizeof(Chunk);

// How the set dots of a line are summed, by the blocks' width: within a byte the dots of
// each block are added in lanes of the byte, from 8 dots up whole bytes are.
enum class Lanes {
    kDots,     // f = 1: each dot is its own block
    kPairs,    // f = 2: a nibble lane per block, two lines of two dots (at most 4)
    kNibbles,  // f = 4: a byte lane per block, four lines of four dots (at most 16)
    kBytes,    // f >= 8: a byte lane per byte, at most kBytesLines lines of 8 dots
};
// Lines a byte lane of kBytes holds without overflowing: 31 x 8 = 248.
constexpr int32_t kBytesLines = 31;

Lanes LanesFor(int64_t blockSize) {
    switch (blockSize) {
        case 1:
            return Lanes::kDots;
        case 2:
            return Lanes::kPairs;
        case 4:
            return Lanes::kNibbles;
        default:
            return Lanes::kBytes;
    }
}

// One channel's sums of the lines since the last flush: lane values of `low` and `high`, a
// chunk's worth for each chunk of the window.
struct LineSums {
    std::vector<uint8_t> low;
    std::vector<uint8_t> high;
};

[[gnu::always_inline]] inline void AddToChunk(uint8_t* into, const Chunk& x) {
    Chunk sum;
    std::memcpy(&sum, into, kChunkBytes);
    sum += x;
    std::memcpy(into, &sum, kChunkBytes);
}

// Adds one chunk of a record to the lane sums at byte `at` of `low` and, for the lanes that
// take two sums, of `high`.
template <Lanes kLanes>
[[gnu::always_inline]] inline void AddChunk(const Chunk& bytes, int64_t at, uint8_t* low,
                                            uint8_t* high) {
    if constexpr (kLanes == Lanes::kDots) {
        std::memcpy(low + at, &bytes, kChunkBytes);
    } else {
        // Pairs of dots summed in 2-bit fields.
        const Chunk x = bytes - ((bytes >> 1) & 0x5555555555555555ull);
        if constexpr (kLanes == Lanes::kPairs) {
            AddToChunk(low + at, x & 0x3333333333333333ull);
            AddToChunk(high + at, (x >> 2) & 0x3333333333333333ull);
        } else {
            const Chunk n = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
            if constexpr (kLanes == Lanes::kNibbles) {
                AddToChunk(low + at, n & 0x0F0F0F0F0F0F0F0Full);
                AddToChunk(high + at, (n >> 4) & 0x0F0F0F0F0F0F0F0Full);
            } else {
                AddToChunk(low + at, (n + (n >> 4)) & 0x0F0F0F0F0F0F0F0Full);
            }
        }
    }
}

template <Lanes kLanes>
[[gnu::always_inline]] inline void AddChunks(const uint8_t* bytes, int64_t fullChunks,
                                             const Chunk* tail, LineSums& sums) {
    uint8_t* low = sums.low.data();
    uint8_t* high = sums.high.data();
    const auto at = [](int64_t k) { return k * static_cast<int64_t>(kChunkBytes); };
    for (int64_t k = 0; k < fullChunks; ++k) {
        Chunk x;
        std::memcpy(&x, bytes + at(k), kChunkBytes);
        AddChunk<kLanes>(x, at(k), low, high);
    }
    if (tail != nullptr)
        AddChunk<kLanes>(*tail, at(fullChunks), low, high);
}

// Adds one record's chunks to the sums; the last chunk comes from `tail` when it is not null.
// Built for AVX2 and for any x86-64.
VELMORA_TARGET_CLONES("avx2", "default")
void AddRecord(Lanes lanes, const uint8_t* bytes, int64_t fullChunks, const Chunk* tail,
               LineSums& sums) {
    switch (lanes) {
        case Lanes::kDots:
            AddChunks<Lanes::kDots>(bytes, fullChunks, tail, sums);
            break;
        case Lanes::kPairs:
            AddChunks<Lanes::kPairs>(bytes, fullChunks, tail, sums);
            break;
        case Lanes::kNibbles:
            AddChunks<Lanes::kNibbles>(bytes, fullChunks, tail, sums);
            break;
        case Lanes::kBytes:
            AddChunks<Lanes::kBytes>(bytes, fullChunks, tail, sums);
            break;
    }
}

// Moves the sums of window bytes 0..widthBytes - 1 into one row of blocks and clears them.
void Flush(Lanes lanes, int64_t perBlock, int64_t widthBytes, LineSums& sums, uint64_t* row) {
    const uint8_t* low = sums.low.data();
    const uint8_t* high = sums.high.data();
    switch (lanes) {
        case Lanes::kDots:
            // Dot 0 of a byte is its top bit.
            for (int64_t i = 0; i < widthBytes; ++i) {
                for (int j = 0; j < 8; ++j)
                    row[8 * i + j] += (low[i] >> (7 - j)) & 1u;
            }
            break;
        case Lanes::kPairs:
            // The top nibbles hold the byte's blocks 0 and 1, the bottom ones 2 and 3.
            for (int64_t i = 0; i < widthBytes; ++i) {
                row[4 * i] += high[i] >> 4;
                row[4 * i + 1] += low[i] >> 4;
                row[4 * i + 2] += high[i] & 0xFu;
                row[4 * i + 3] += low[i] & 0xFu;
            }
            break;
        case Lanes::kNibbles:
            for (int64_t i = 0; i < widthBytes; ++i) {
                row[2 * i] += high[i];
                row[2 * i + 1] += low[i];
            }
            break;
        case Lanes::kBytes: {
            // Whole words of byte sums folded to one lane per block: 2, 4 or 8 bytes a lane.
            int64_t i = 0;
            if (perBlock >= 2) {
                const int64_t words = widthBytes / 8;
                for (int64_t w = 0; w < words; ++w) {
                    uint64_t x;
                    std::memcpy(&x, low + 8 * w, 8);
                    x = (x & 0x00FF00FF00FF00FFull) + ((x >> 8) & 0x00FF00FF00FF00FFull);
                    if (perBlock == 2) {
                        for (int j = 0; j < 4; ++j)
                            row[4 * w + j] += (x >> (16 * j)) & 0xFFFFu;
                        continue;
                    }
                    x = (x & 0x0000FFFF0000FFFFull) + ((x >> 16) & 0x0000FFFF0000FFFFull);
                    if (perBlock == 4) {
                        row[2 * w] += x & 0xFFFFFFFFu;
                        row[2 * w + 1] += x >> 32;
                        continue;
                    }
                    row[w * 8 / perBlock] += (x & 0xFFFFFFFFu) + (x >> 32);
                }
                i = words * 8;
            }
            for (; i < widthBytes; ++i)
                row[i / perBlock] += low[i];
            break;
        }
    }
    std::fill(sums.low.begin(), sums.low.end(), 0);
    std::fill(sums.high.begin(), sums.high.end(), 0);
}

}  // namespace

void CountBlocks(ReadableFile& file, const RipHeader& header, const BlockGeometry& geometry,
                 int64_t firstRow, int64_t endRow, int64_t firstColumn, int64_t endColumn,
                 const std::vector<int32_t>& channels, std::vector<BlockCounts>& out) {
    const int64_t size = geometry.blockSize;
    firstRow = std::max<int64_t>(firstRow, 0);
    endRow = std::min(endRow, geometry.Rows());
    firstColumn = std::max<int64_t>(firstColumn, 0);
    endColumn = std::min(endColumn, geometry.Columns());
    // Whole bytes: the window's first dot on a byte, its last block ending where its bytes do.
    const int64_t firstByte = firstColumn * size / 8;
    const int64_t endDot = std::min(endColumn * size, geometry.dotsPerLine);
    const int64_t endByte = (endDot + 7) / 8;
    const int64_t windowFirst = firstByte * 8 / size;
    const int64_t widthBytes = std::max<int64_t>(endByte - firstByte, 0);
    const int64_t columns =
        endColumn > firstColumn ? (endByte * 8 + size - 1) / size - windowFirst : 0;
    const int64_t rows = std::max<int64_t>(endRow - firstRow, 0);

    // The vectors are kept from call to call: a band's counts are reused, not reallocated.
    out.resize(channels.size());
    int32_t slotOf[MAX_CHANNELS];
    std::fill(std::begin(slotOf), std::end(slotOf), -1);
    for (size_t i = 0; i < channels.size(); ++i) {
        out[i].firstRow = firstRow;
        out[i].firstColumn = windowFirst;
        out[i].rows = rows;
        out[i].columns = columns;
        out[i].counts.assign(static_cast<size_t>(rows * columns), 0);
        if (channels[i] >= 0 && channels[i] < MAX_CHANNELS)
            slotOf[channels[i]] = static_cast<int32_t>(i);
    }
    if (rows == 0 || columns == 0 || widthBytes == 0)
        return;

    const Lanes lanes = LanesFor(size);
    const int64_t perBlock = std::max<int64_t>(size / 8, 1);
    // Bits of the last byte past DotsPerLine are no dots of the image: the last chunk, cut
    // short or masked, is copied out of the record.
    const int tailBits = static_cast<int>(endDot % 8);
    const uint8_t tailMask = tailBits == 0 ? 0xFF : static_cast<uint8_t>(0xFF00u >> tailBits);
    int64_t fullChunks = widthBytes / static_cast<int64_t>(kChunkBytes);
    int64_t tailBytes = widthBytes % static_cast<int64_t>(kChunkBytes);
    if (tailMask != 0xFF && tailBytes == 0) {
        --fullChunks;
        tailBytes = kChunkBytes;
    }
    const size_t chunks = static_cast<size_t>(fullChunks + (tailBytes > 0 ? 1 : 0));
    std::vector<LineSums> sums(channels.size());
    for (LineSums& channel : sums) {
        channel.low.assign(chunks * kChunkBytes, 0);
        channel.high.assign(
            lanes == Lanes::kPairs || lanes == Lanes::kNibbles ? chunks * kChunkBytes : 0, 0);
    }

    const int64_t firstLine = firstRow * size;
    const int64_t lines = std::min(endRow * size, geometry.height) - firstLine;
    const int64_t lineBytes = int64_t{header.Colors} * header.BytesPerLine;
    RegionReader reader(
        file, header, static_cast<int32_t>(firstByte * 8), static_cast<int32_t>(firstLine),
        RegionSize{static_cast<int32_t>(widthBytes), static_cast<int32_t>(lines)},
        std::min(std::max(kCountReadBytes, lineBytes), RegionReader::kLinesReadBytes));
    // The block row whose lines the sums hold, and how many of its lines they hold.
    int64_t sumsRow = -1;
    int32_t sumsLines = 0;
    int32_t lastRow = -1;
    auto flushAll = [&] {
        for (size_t i = 0; i < sums.size(); ++i)
            Flush(lanes, perBlock, widthBytes, sums[i], out[i].counts.data() + sumsRow * columns);
        sumsLines = 0;
    };
    Chunk tail{};
    reader.ForEachRecord([&](int32_t row, int32_t channel, const uint8_t* bytes) {
        if (row != lastRow) {
            lastRow = row;
            const int64_t blockRow = (firstLine + row) / size - firstRow;
            if (sumsRow >= 0 && (blockRow != sumsRow || sumsLines == kBytesLines))
                flushAll();
            sumsRow = blockRow;
            ++sumsLines;
        }
        const int32_t index = slotOf[channel];
        if (index < 0 || bytes == nullptr)
            return;
        const Chunk* last = nullptr;
        if (tailBytes > 0) {
            tail = Chunk{};
            auto* into = reinterpret_cast<uint8_t*>(&tail);
            std::memcpy(into, bytes + fullChunks * static_cast<int64_t>(kChunkBytes),
                        static_cast<size_t>(tailBytes));
            into[tailBytes - 1] &= tailMask;
            last = &tail;
        }
        AddRecord(lanes, bytes, fullChunks, last, sums[static_cast<size_t>(index)]);
    });
    if (sumsRow >= 0)
        flushAll();
}

}  // namespace velmora
