#include "view/block_counts.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "rip/region_reader.h"

namespace velmora {
namespace {

// Records are read a quarter of a MiB at a time and counted at once, while the bytes are
// still in the core's cache.
constexpr int64_t kCountReadBytes = int64_t{256} << 10;

static_assert(std::endian::native == std::endian::little,
              "byte i of a loaded word stands in its bits 8i to 8i + 7");

// Sixteen bytes of a record, worked on as two 64-bit words at once (SSE2 on x86-64).
using Chunk = uint64_t __attribute__((vector_size(16)));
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

// One channel's sums of the lines since the last flush: lane values of `low` and `high`.
struct LineSums {
    std::vector<Chunk> low;
    std::vector<Chunk> high;
};

// Adds one record's chunks to the sums; the last chunk of `count` comes from `tail`.
template <Lanes kLanes>
void AddRecord(const uint8_t* bytes, int64_t fullChunks, const Chunk* tail, LineSums& sums) {
    Chunk* low = sums.low.data();
    Chunk* high = sums.high.data();
    auto add = [&](Chunk x, int64_t k) {
        if constexpr (kLanes == Lanes::kDots) {
            low[k] = x;
        } else {
            // Pairs of dots summed in 2-bit fields.
            x = x - ((x >> 1) & 0x5555555555555555ull);
            if constexpr (kLanes == Lanes::kPairs) {
                low[k] += x & 0x3333333333333333ull;
                high[k] += (x >> 2) & 0x3333333333333333ull;
            } else {
                x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
                if constexpr (kLanes == Lanes::kNibbles) {
                    low[k] += x & 0x0F0F0F0F0F0F0F0Full;
                    high[k] += (x >> 4) & 0x0F0F0F0F0F0F0F0Full;
                } else {
                    low[k] += (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
                }
            }
        }
    };
    for (int64_t k = 0; k < fullChunks; ++k) {
        Chunk x;
        std::memcpy(&x, bytes + k * static_cast<int64_t>(kChunkBytes), kChunkBytes);
        add(x, k);
    }
    if (tail != nullptr)
        add(*tail, fullChunks);
}

// Moves the sums of window bytes 0..widthBytes - 1 into one row of blocks and clears them.
void Flush(Lanes lanes, int64_t perBlock, int64_t widthBytes, LineSums& sums, uint64_t* row) {
    const auto* low = reinterpret_cast<const uint8_t*>(sums.low.data());
    const auto* high = reinterpret_cast<const uint8_t*>(sums.high.data());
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
        case Lanes::kBytes:
            for (int64_t at = 0, block = 0; at < widthBytes; at += perBlock, ++block) {
                const int64_t end = std::min(at + perBlock, widthBytes);
                uint64_t sum = 0;
                for (int64_t i = at; i < end; ++i)
                    sum += low[i];
                row[block] += sum;
            }
            break;
    }
    std::fill(sums.low.begin(), sums.low.end(), Chunk{});
    std::fill(sums.high.begin(), sums.high.end(), Chunk{});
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
        channel.low.assign(chunks, Chunk{});
        channel.high.assign(lanes == Lanes::kPairs || lanes == Lanes::kNibbles ? chunks : 0,
                            Chunk{});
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
        LineSums& into = sums[static_cast<size_t>(index)];
        switch (lanes) {
            case Lanes::kDots:
                AddRecord<Lanes::kDots>(bytes, fullChunks, last, into);
                break;
            case Lanes::kPairs:
                AddRecord<Lanes::kPairs>(bytes, fullChunks, last, into);
                break;
            case Lanes::kNibbles:
                AddRecord<Lanes::kNibbles>(bytes, fullChunks, last, into);
                break;
            case Lanes::kBytes:
                AddRecord<Lanes::kBytes>(bytes, fullChunks, last, into);
                break;
        }
    });
    if (sumsRow >= 0)
        flushAll();
}

}  // namespace velmora
