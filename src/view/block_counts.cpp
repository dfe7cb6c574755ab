#include "view/block_counts.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "rip/region_reader.h"

namespace velmora {
namespace {

// The set bits of every byte value: the build targets processors without a popcount
// instruction, where std::popcount is a library call.
constexpr auto kBitsOf = [] {
    std::array<uint8_t, 256> bits{};
    for (int value = 0; value < 256; ++value)
        bits[value] = static_cast<uint8_t>((value & 1) + bits[value >> 1]);
    return bits;
}();

static_assert(std::endian::native == std::endian::little,
              "byte i of a loaded word stands in its bits 8i to 8i + 7");

// The set bits of each byte of a word, in that byte.
uint64_t ByteCounts(uint64_t x) {
    x = x - ((x >> 1) & 0x5555555555555555ull);
    x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
    return (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
}

// The set bits of a 64-bit word, in a few register operations.
uint64_t BitsOfWord(uint64_t x) {
    return (ByteCounts(x) * 0x0101010101010101ull) >> 56;
}

// Adds the set bits of `bytes` (widthBytes bytes from dot 0 of the window) to the counts of
// one row of blocks, block b taking dots b x size to (b + 1) x size - 1 of the window.
void AddLine(const uint8_t* bytes, int64_t widthBytes, int64_t size, uint64_t* counts) {
    if (size >= 8 && size <= 32) {
        // Eight bytes at a time: the word's per-byte counts, added up to one lane per block.
        const int64_t perBlock = size / 8;
        const int lanes = static_cast<int>(8 / perBlock);
        const int laneBits = static_cast<int>(64 / lanes);
        const uint64_t laneMask = laneBits == 64 ? ~0ull : (1ull << laneBits) - 1;
        int64_t i = 0;
        for (; i + 8 <= widthBytes; i += 8) {
            uint64_t x;
            std::memcpy(&x, bytes + i, 8);
            if (x == 0)
                continue;
            x = ByteCounts(x);
            if (perBlock >= 2)
                x = (x + (x >> 8)) & 0x00FF00FF00FF00FFull;
            if (perBlock >= 4)
                x = (x + (x >> 16)) & 0x0000FFFF0000FFFFull;
            uint64_t* into = counts + i / perBlock;
            for (int lane = 0; lane < lanes; ++lane)
                into[lane] += (x >> (lane * laneBits)) & laneMask;
        }
        for (; i < widthBytes; ++i)
            counts[i / perBlock] += kBitsOf[bytes[i]];
        return;
    }
    if (size >= 8) {
        const int64_t perBlock = size / 8;
        for (int64_t at = 0, block = 0; at < widthBytes; at += perBlock, ++block) {
            const int64_t end = std::min(at + perBlock, widthBytes);
            uint64_t sum = 0;
            int64_t i = at;
            for (; i + 8 <= end; i += 8) {
                uint64_t word;
                std::memcpy(&word, bytes + i, 8);
                sum += BitsOfWord(word);
            }
            for (; i < end; ++i)
                sum += kBitsOf[bytes[i]];
            counts[block] += sum;
        }
        return;
    }
    const int perByte = static_cast<int>(8 / size);
    const unsigned mask = (1u << size) - 1u;
    for (int64_t i = 0; i < widthBytes; ++i) {
        const unsigned byte = bytes[i];
        if (byte == 0)
            continue;
        uint64_t* into = counts + i * perByte;
        for (int j = 0; j < perByte; ++j)
            into[j] += kBitsOf[(byte >> (8 - (j + 1) * size)) & mask];
    }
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

    const int64_t firstLine = firstRow * size;
    const int64_t lines = std::min(endRow * size, geometry.height) - firstLine;
    // Bits of the last byte past DotsPerLine are no dots of the image.
    const int tailBits = static_cast<int>(endDot % 8);
    const uint8_t tailMask = tailBits == 0 ? 0xFF : static_cast<uint8_t>(0xFF00u >> tailBits);
    std::vector<uint8_t> masked(static_cast<size_t>(widthBytes));
    RegionReader reader(file, header, static_cast<int32_t>(firstByte * 8),
                        static_cast<int32_t>(firstLine),
                        RegionSize{static_cast<int32_t>(widthBytes), static_cast<int32_t>(lines)});
    reader.ForEachRecord([&](int32_t row, int32_t channel, const uint8_t* bytes) {
        const int32_t index = slotOf[channel];
        if (index < 0 || bytes == nullptr)
            return;
        if (tailMask != 0xFF) {
            std::memcpy(masked.data(), bytes, masked.size());
            masked.back() &= tailMask;
            bytes = masked.data();
        }
        const int64_t blockRow = (firstLine + row) / size - firstRow;
        AddLine(bytes, widthBytes, size,
                out[static_cast<size_t>(index)].counts.data() + blockRow * columns);
    });
}

}  // namespace velmora
