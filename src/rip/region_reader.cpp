/*
 * Works out which bytes of the image a view needs and hands them to a visitor record by record.
 * MeasureRegion gives the size that RegionReader's constructor uses to split a row into zeros
 * before the record, bytes to read and a zero tail. ForEachRecord reports lines above the image as
 * null, then picks one of two read paths that visit records in the same order. Both take positions
 * from RecordByteOffset and move forward through the file, so a read that comes up short ends all
 * further reading.
 */
#include "rip/region_reader.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>

namespace velmora {
namespace {

// What a read call costs, in bytes copied from the page cache: where fewer bytes than this
// separate the records' needed parts, one read of whole lines beats a read per record.
constexpr int64_t kReadCallBytes = 4096;

// Casting a double outside the int32_t range is undefined, so the limits are tested first. A zoom
// of 0 gives infinity, which saturates, or NaN for 0 / 0, which counts as 0.
int32_t TruncSaturated(double value) {
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return INT32_MAX;
    if (value <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

}  // namespace

RegionSize MeasureRegion(const RipHeader& header, int32_t x, int32_t y, int32_t clientWidth,
                         int32_t clientHeight, float zoom) {
    const int32_t w = TruncSaturated(static_cast<double>(clientWidth) / zoom);
    const int32_t h = TruncSaturated(static_cast<double>(clientHeight) / zoom);
    int64_t width = w;
    // The subtraction is in 64 bits because a negative x could push it past 32. With Width 1000, x
    // 900 and w 200, 100 dots remain, which makes 12 whole bytes.
    if (int64_t{header.Width} - x < w)
        width = int64_t{header.Width} - x;
    int64_t height = h;
    if (int64_t{header.Height} - y < h)
        height = int64_t{header.Height} - y;
    return {static_cast<int32_t>(std::max<int64_t>(width / 8, 0)),
            static_cast<int32_t>(std::max<int64_t>(height, 0))};
}

int64_t RecordByteOffset(const RipHeader& header, int64_t line, int32_t channel, int64_t byte) {
    const int64_t bytesPerLine = header.BytesPerLine;
    int64_t offset = 0;
    if (__builtin_mul_overflow(line, int64_t{header.Colors} * bytesPerLine, &offset) ||
        __builtin_add_overflow(offset, RIP_HEADER_SIZE + channel * bytesPerLine + byte, &offset)) {
        return -1;
    }
    return offset;
}

RegionReader::RegionReader(ReadableFile& file, const RipHeader& header, int32_t x, int32_t y,
                           RegionSize size, int64_t linesReadBytes)
    : m_file(file),
      m_header(header),
      m_colors(header.Colors),
      m_bytesPerLine(header.BytesPerLine),
      m_lineBytes(int64_t{header.Colors} * header.BytesPerLine),
      m_y(y),
      m_widthBytes(size.widthBytes),
      m_height(size.height),
      m_linesReadBytes(linesReadBytes) {
    // Division truncates toward zero: x = -20 gives start -2, so two zero bytes precede record
    // byte 0, while x = -7 gives 0 and no leading zeros.
    const int64_t start = x / 8;
    m_leadingZeros = std::min<int64_t>(std::max<int64_t>(-start, 0), m_widthBytes);
    m_firstByte = std::max<int64_t>(start, 0);
    // Falls to 0 when the region starts past the record's end. The clamp needs m_widthBytes not to
    // be negative, which MeasureRegion ensures.
    m_count = std::clamp<int64_t>(
        std::min<int64_t>(m_widthBytes - m_leadingZeros, m_bytesPerLine - m_firstByte), 0,
        m_widthBytes);
}

int64_t RegionReader::OffsetOf(int64_t line, int32_t channel, int64_t byte) const {
    return RecordByteOffset(m_header, line, channel, byte);
}

void RegionReader::ForEachRecord(const Visit& visit) {
    if (m_widthBytes <= 0 || m_height <= 0)
        return;
    int32_t row = 0;
    for (; row < m_height && int64_t{m_y} + row < 0; ++row) {
        for (int32_t c = 0; c < m_colors; ++c)
            visit(row, c, nullptr);
    }
    // Reading whole lines needs every row to lie fully inside its record. That also makes
    // m_bytesPerLine positive, so with at least one color VisitByLines divides by a nonzero
    // m_lineBytes.
    const bool throughLines = m_leadingZeros == 0 && m_count == m_widthBytes &&
                              m_bytesPerLine - m_widthBytes <= kReadCallBytes &&
                              m_lineBytes <= m_linesReadBytes;
    if (throughLines) {
        VisitByLines(row, visit);
    } else {
        VisitByRecord(row, visit);
    }
}

void RegionReader::VisitByRecord(int32_t firstRow, const Visit& visit) {
    // Zeroed once for all records: reads touch only m_count bytes from m_leadingZeros on, so the
    // margins on both sides stay zero.
    m_buffer.assign(static_cast<size_t>(m_widthBytes), 0);
    uint8_t* into = m_buffer.data() + m_leadingZeros;
    bool ended = m_count == 0;
    for (int32_t row = firstRow; row < m_height; ++row) {
        for (int32_t c = 0; c < m_colors; ++c) {
            int64_t got = 0;
            if (!ended) {
                got = m_file.ReadAt(OffsetOf(int64_t{m_y} + row, c, m_firstByte), into, m_count);
                // Reads go forward through the file: once one comes up short, every later
                // record lies past its end.
                ended = got >= 0 && got < m_count;
            }
            // A negative result leaves `ended` false, so the next record is still tried; a result
            // of 0 stops the reads.
            if (got <= 0) {
                visit(row, c, nullptr);
                continue;
            }
            // The buffer still holds the previous record, whose bytes would show after a short
            // read.
            std::memset(into + got, 0, static_cast<size_t>(m_count - got));
            visit(row, c, m_buffer.data());
        }
    }
}

void RegionReader::VisitByLines(int32_t firstRow, const Visit& visit) {
    const int32_t linesPerRead = static_cast<int32_t>(
        std::clamp<int64_t>(m_linesReadBytes / m_lineBytes, 1, std::max(m_height - firstRow, 1)));
    // Counted from the first needed byte of channel 0, so a read stops at the last byte the region
    // needs. With 4 colors, 1000 bytes per line and 900 wide, it is 3900.
    const int64_t lastRecordEnd = (m_colors - 1) * m_bytesPerLine + m_widthBytes;
    // Every byte of it is read or cleared before use: no need to clear it first.
    const std::unique_ptr<uint8_t[]> buffer(
        new uint8_t[static_cast<size_t>((linesPerRead - 1) * m_lineBytes + lastRecordEnd)]);
    bool ended = false;
    for (int32_t row = firstRow; row < m_height; row += linesPerRead) {
        const int32_t lines = std::min(linesPerRead, m_height - row);
        const int64_t size = (lines - 1) * m_lineBytes + lastRecordEnd;
        int64_t got = 0;
        if (!ended) {
            // A negative result becomes 0 here and so ends the reading, unlike in VisitByRecord.
            got = std::max<int64_t>(
                m_file.ReadAt(OffsetOf(int64_t{m_y} + row, 0, m_firstByte), buffer.get(), size), 0);
            ended = got < size;
            std::memset(buffer.get() + got, 0, static_cast<size_t>(size - got));
        }
        for (int32_t line = 0; line < lines; ++line) {
            for (int32_t c = 0; c < m_colors; ++c) {
                const int64_t at = line * m_lineBytes + c * m_bytesPerLine;
                // With got = 2500 and records 1000 apart, the third is passed with zeros after its
                // first 500 bytes and the fourth is null.
                visit(row + line, c, at < got ? buffer.get() + at : nullptr);
            }
        }
    }
}

}  // namespace velmora
