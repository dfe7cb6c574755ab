#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/pixel_canvas.h"

namespace velmora {

class FileSystem;
class ReadableFile;

inline constexpr COLORREF kBitColumnBackground = 0x0064C0C0;  // around and right of the image
inline constexpr COLORREF kBitColumnClearBit = 0x00FFFFFF;
inline constexpr COLORREF kBitColumnSetBit = 0x00000000;
inline constexpr COLORREF kBitColumnStrip = 0x00C8C8DC;  // below the image, whole width
inline constexpr int32_t kMaxBitColumns = 2000;
// Bytes of a row kept and drawn: no client the program makes is 8 x this many pixels tall
// (the command line's --size stops at 32767), so a huge Row Bytes entry costs no more memory.
inline constexpr int32_t kMaxShownRowBytes = 4096;

// A file cut into rows of m_rowBytes bytes after skipping m_offsetBytes; picture column i
// shows row i, one pixel per bit, the most significant bit of the row's first byte at the top.
struct BitColumnData {
    int32_t m_rowBytes = 0;
    // m_dataLength / m_rowBytes - 1, at most kMaxBitColumns; 0 or -1 (no column) for a file
    // shorter than two rows.
    int32_t m_rowCount = 0;
    int32_t m_offsetBytes = 12;
    int64_t m_dataLength = 0;  // the file's length, not the size of m_data
    // Empty until a file is loaded. Holds exactly the bytes the columns can show, never the
    // whole of a large file: column after column, the first ShownRowBytes() bytes of each
    // row, from file offset m_offsetBytes + i x m_rowBytes for column i (nothing when
    // m_rowCount is below 1). Bytes the read did not deliver are zero.
    std::optional<std::vector<uint8_t>> m_data;

    // The bytes of each row held in m_data: m_rowBytes, at most kMaxShownRowBytes.
    int32_t ShownRowBytes() const;
};

enum class BitColumnRefusal {
    kNone,
    kRowBytesBelowOne,
    kOffsetOutOfRange,  // below 0 or above the row bytes
    kCannotOpen,        // cannot be opened, or is not a regular file
};

// Stores `rowBytes` and `offsetBytes` in `data`, then, unless they are refused, reads the
// file once and replaces the rest of `data`. Values are checked before the file is opened;
// on any refusal the rest of `data` is left as it was.
BitColumnRefusal LoadBitColumnData(FileSystem& fileSystem, const std::string& path,
                                   int32_t rowBytes, int32_t offsetBytes, BitColumnData& data);

// Where a scrolled bit-column window stands: any row length from 1 and any offset from 0,
// the first column and the first byte of each row it shows.
struct BitColumnPosition {
    int32_t rowBytes = 16;
    int64_t offsetBytes = 12;
    int64_t firstColumn = 0;
    int64_t firstByte = 0;
};

// The columns a file of `length` bytes gives: length / rowBytes - 1 as the first picture
// counts them, without its cap of kMaxBitColumns; 0 when that is below 1 or rowBytes < 1.
int64_t BitColumnTotal(int64_t length, int32_t rowBytes);

// `position` brought within a file of `length` bytes: Row Bytes from 1, the offset from 0 to
// the length, the first column within the file's columns (0 when there is none) and the first
// byte within the row.
BitColumnPosition ClampBitColumnPosition(BitColumnPosition position, int64_t length);

// The byte and bit of the file under canvas pixel (x, y) of a window at `position` drawing
// each bit as pixelSize x pixelSize pixels (pixelSize from 1).
struct BitColumnHit {
    int64_t offset = 0;  // of the byte in the file
    int32_t bit = 0;     // 0 for the most significant
};
// Empty where the pixel lies left of or above the picture, past the row's last byte, past
// the file's last column, or on a byte the file does not hold (an offset past its length).
std::optional<BitColumnHit> BitColumnHitAt(const BitColumnPosition& position, int32_t pixelSize,
                                           int64_t x, int64_t y, int64_t length);

// The columns and bytes that a canvas of width x height pixels shows from `position`, read
// from `file` (at most width columns of at most height / 8 + 1 bytes): `data` is made so that
// DrawBitColumns paints them at the canvas's top left, bytes past the row's end not drawn, the
// strip below the row's last byte where it comes into sight. At the first column and byte it
// paints what LoadBitColumnData of the same values paints on that canvas. Bytes past the end
// of the file, and of a failed read, are zero. False (data unchanged) for a position outside
// these ranges.
bool LoadBitColumnWindow(ReadableFile& file, const BitColumnPosition& position, int32_t width,
                         int32_t height, BitColumnData& data);

// A sentence for the user; empty for kNone.
std::string DescribeBitColumnRefusal(BitColumnRefusal refusal, const BitColumnData& data);

// Paints the whole client area: the background, then, when data is loaded, the image of
// m_rowCount x 8 * m_rowBytes pixels at the top left (white, set bits black) and the strip
// from 8 * m_rowBytes down when the client is taller. Everything is clipped to the canvas;
// a canvas taller than 8 x kMaxShownRowBytes shows clear bits below that.
// Never more than kMaxBitColumns columns; columns whose bytes lie outside m_data (only
// possible in hand-made data) are not drawn. A band of a taller picture (PixelCanvas::Band)
// gets its lines of the whole picture; bands may be drawn on several threads at once.
void DrawBitColumns(const BitColumnData& data, PixelCanvas& clientCanvas);

// Every colour the picture may hold.
inline constexpr COLORREF kBitColumnColours[] = {kBitColumnBackground, kBitColumnClearBit,
                                                 kBitColumnSetBit, kBitColumnStrip};

}  // namespace velmora
