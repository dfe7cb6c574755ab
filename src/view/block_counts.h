#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/file_layer.h"
#include "rip/rip_header.h"

namespace velmora {

// Blocks of blockSize x blockSize dots aligned at the image's origin: block (row, column)
// holds dots column x blockSize to (column + 1) x blockSize - 1 of lines row x blockSize to
// (row + 1) x blockSize - 1, cut at the image's edge (DotsPerLine, Height).
struct BlockGeometry {
    int64_t blockSize = 1;  // a power of two, 1 to 2^30
    int64_t dotsPerLine = 0;
    int64_t height = 0;

    // The blocks that hold at least one dot of the image, across and down.
    int64_t Columns() const { return dotsPerLine > 0 ? (dotsPerLine - 1) / blockSize + 1 : 0; }
    int64_t Rows() const { return height > 0 ? (height - 1) / blockSize + 1 : 0; }
    // The dots of the image in block (row, column); 0 outside the image.
    int64_t InsideDots(int64_t row, int64_t column) const {
        return InsideSpan(column, dotsPerLine) * InsideSpan(row, height);
    }

  private:
    int64_t InsideSpan(int64_t block, int64_t limit) const {
        if (block < 0)
            return 0;
        const int64_t first = block * blockSize;
        return first >= limit ? 0 : std::min(blockSize, limit - first);
    }
};

// The set dots of one channel in a window of blocks, row by row: count(row, column) for
// firstRow <= row < firstRow + rows and firstColumn <= column < firstColumn + columns.
struct BlockCounts {
    int64_t firstRow = 0;
    int64_t firstColumn = 0;
    int64_t rows = 0;
    int64_t columns = 0;
    std::vector<uint64_t> counts;

    bool Holds(int64_t row, int64_t column) const {
        return row >= firstRow && row < firstRow + rows && column >= firstColumn &&
               column < firstColumn + columns;
    }
    uint64_t At(int64_t row, int64_t column) const {
        return counts[static_cast<size_t>((row - firstRow) * columns + (column - firstColumn))];
    }
};

// Counts the set dots of each channel of `channels` (slots below Colors) in the blocks of rows
// firstRow..endRow - 1 and columns firstColumn..endColumn - 1 that hold dots of the image,
// reading the file through the region reader: dots past DotsPerLine or Height are not
// counted, records or bytes missing from a short file count as clear. out[i] receives the
// counts of channels[i]; its window may reach a few blocks further left and right than asked
// (to whole bytes), and blocks of it past the image's last dot count 0.
void CountBlocks(ReadableFile& file, const RipHeader& header, const BlockGeometry& geometry,
                 int64_t firstRow, int64_t endRow, int64_t firstColumn, int64_t endColumn,
                 const std::vector<int32_t>& channels, std::vector<BlockCounts>& out);

}  // namespace velmora
