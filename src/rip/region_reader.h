#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "base/file_layer.h"
#include "rip/rip_header.h"

namespace velmora {

struct RegionSize {
    int32_t widthBytes = 0;
    int32_t height = 0;
};

// The region a draw loads: the client area of clientWidth x clientHeight pixels measured in
// dots and lines at `zoom` (quotients truncated toward zero, saturating at the 32-bit limits),
// clamped to the image past the origin (x dots, y lines), the width then cut to whole bytes.
// `header` holds DotsPerLine in word 20. A region past the image counts as 0 wide or 0 high.
RegionSize MeasureRegion(const RipHeader& header, int32_t x, int32_t y, int32_t clientWidth,
                         int32_t clientHeight, float zoom);

// The file offset of byte `byte` of the record of channel `channel` on line `line`: the
// header, then Colors records of BytesPerLine bytes per line. -1 when it lies beyond any file a
// 64-bit offset can address; any line, channel and byte within the header's counts.
int64_t RecordByteOffset(const RipHeader& header, int64_t line, int32_t channel, int64_t byte);

// Reads bytes x / 8 to x / 8 + widthBytes - 1 (x / 8 truncated toward zero) of the record of
// every channel of lines y to y + height - 1, with offsets in 64 bits. Bytes outside the
// record, in a line before the first, or past the end of the file read as zero. Each record
// needs one read, except where the parts of the records left out are so short that reading
// straight through a run of consecutive lines costs less than the extra read calls.
class RegionReader {
  public:
    // The most read at once when reading straight through lines, unless told otherwise.
    static constexpr int64_t kLinesReadBytes = int64_t{4} << 20;

    // Row `row` of the region comes from line y + row; `bytes` holds the region's widthBytes
    // bytes of the record and is valid during the call only, or is null when none of them
    // is in the file.
    using Visit = std::function<void(int32_t row, int32_t channel, const uint8_t* bytes)>;

    // A visitor that works on each run of lines while it is still in the cache asks for a
    // smaller `linesReadBytes`; lines longer than it are read record by record.
    RegionReader(ReadableFile& file, const RipHeader& header, int32_t x, int32_t y, RegionSize size,
                 int64_t linesReadBytes = kLinesReadBytes);

    // Visits every record of the region, rows in order and channels in order within a row.
    // Nothing is visited when the region is 0 wide or 0 high.
    void ForEachRecord(const Visit& visit);

  private:
    int64_t OffsetOf(int64_t line, int32_t channel, int64_t byte) const;
    void VisitByRecord(int32_t firstRow, const Visit& visit);
    void VisitByLines(int32_t firstRow, const Visit& visit);

    ReadableFile& m_file;
    RipHeader m_header;
    int32_t m_colors;
    int64_t m_bytesPerLine;
    int64_t m_lineBytes;
    int32_t m_y;
    int32_t m_widthBytes;
    int32_t m_height;
    int64_t m_leadingZeros;  // region bytes before the record's first byte
    int64_t m_firstByte;     // first record byte that the region holds
    int64_t m_count;         // record bytes that the region holds
    int64_t m_linesReadBytes;
    std::vector<uint8_t> m_buffer;  // one record's part, for reads record by record
};

}  // namespace velmora
