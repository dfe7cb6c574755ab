/*
 * Produces expected pictures of a file by loading the visible part and plotting it one dot at a
 * time. ReferenceCompose ties the steps together: ReferenceLoadRegion cuts whole bytes per colour
 * out of the file, then ReferencePlotChannel draws each visible channel over the earlier ones.
 * VisitDots holds the rule for which dots are tested, and the plotter, ReferenceTestedDots and
 * ReferenceDotsUnderPixel all go through it, so they agree. The zoom is clamped wherever it is
 * used.
 */
#include "literal_reference.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace velmora::test {
namespace {

float KeepZoomInRange(float zoom) {
    // NaN is handled first because it compares false with everything and would pass through both
    // max and min unchanged.
    if (std::isnan(zoom))
        return 1.0f;
    return std::min(std::max(zoom, kMinZoom), kMaxZoom);
}

// Truncates toward zero and saturates at the ends, since a plain cast of an out-of-range double is
// undefined.
int32_t TruncTo32(double value) {
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return INT32_MAX;
    if (value <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

// Owns the descriptor; copying is deleted because two owners would close it twice.
class PosixFile {
  public:
    explicit PosixFile(const std::string& path) : m_fd(::open(path.c_str(), O_RDONLY)) {}
    PosixFile(const PosixFile&) = delete;
    PosixFile& operator=(const PosixFile&) = delete;
    ~PosixFile() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool IsOpen() const { return m_fd >= 0; }
    bool Seek(int64_t offset) { return ::lseek(m_fd, offset, SEEK_SET) == offset; }
    // Reads like the framework's file read: as much as the file still holds, up to count.
    int64_t Read(uint8_t* into, int64_t count) {
        int64_t done = 0;
        while (done < count) {
            // A read may return fewer bytes than asked for, so it is repeated until count is
            // reached. An error ends the loop just as the end of the file does.
            const ssize_t got = ::read(m_fd, into + done, static_cast<size_t>(count - done));
            if (got <= 0)
                break;
            done += got;
        }
        return done;
    }

  private:
    int m_fd;
};

// Narrowing a far-off coordinate could wrap it back onto the canvas, so such pixels are dropped
// first.
void SetPixel64(PixelCanvas& canvas, int64_t x, int64_t y, COLORREF colour) {
    if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX)
        return;
    canvas.SetPixel(static_cast<int32_t>(x), static_cast<int32_t>(y), colour);
}

// The smallest index in 0..limit whose image under the non-decreasing `map` is at least
// `target`, or limit when there is none.
template <class Map>
int64_t FirstReachingByBisection(const Map& map, int64_t target, int64_t limit) {
    int64_t low = 0;  // every index below low falls short
    int64_t high = limit;
    while (low < high) {
        // Rounds down, so middle stays below high and each pass shrinks the range.
        const int64_t middle = low + (high - low) / 2;
        if (map(middle) >= target) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    return low;
}

// The plotter's loop over rows, bytes and bits with its three call-long state variables: calls
// dot(i, c, column, tested) for dot c of row i, every dot of every row in order, and
// rowEnd(i, currentColumn) after the bits of each row, where the row-end marker goes.
template <class Dot, class RowEnd>
void VisitDots(int32_t widthBytes, int32_t height, float zoom, Dot dot, RowEnd rowEnd) {
    // These three live across rows on purpose: the first dot of a row is compared with the column
    // of the last dot of the row before.
    int64_t previousColumn = -1;
    int64_t heldRow = -1;
    int64_t currentColumn = 0;
    for (int32_t i = 0; i < height; ++i) {
        for (int32_t j = 0; j < widthBytes; ++j) {
            for (int b = 0; b < 8; ++b) {
                const int64_t c = int64_t{8} * j + b;
                currentColumn = ReferenceColumn(c, zoom);
                const int64_t rowPosition = ReferenceRowPosition(i, zoom);
                bool tested = false;
                // The first dot to reach a new column is tested; later dots in that column are
                // tested only while heldRow is 0. At zoom 0.5, rows 0 and 1 have position 0 and
                // test all their dots, while in row 2 of a wider region dot 0 is tested and dot 1
                // is not.
                if (currentColumn != previousColumn) {
                    // The row position is taken only on a column change. With one byte per row at
                    // zoom 0.125 all dots share column 0, so heldRow stays 0 and each row is fully
                    // tested.
                    heldRow = rowPosition;
                    previousColumn = currentColumn;
                    tested = true;
                } else if (heldRow == 0) {
                    tested = true;
                }
                dot(i, c, currentColumn, tested);
            }
        }
        // With no bytes in a row, currentColumn is still 0, so the row still reports its end at
        // column 0.
        rowEnd(i, currentColumn);
    }
}

}  // namespace

ReferenceRegion ReferenceLoadRegion(const std::string& ripPath, int32_t x, int32_t y,
                                    int32_t clientWidth, int32_t clientHeight, float zoom) {
    ReferenceRegion region;
    PosixFile file(ripPath);
    if (ripPath.empty() || !file.IsOpen())
        return region;
    uint8_t headerBytes[RIP_HEADER_SIZE];
    if (file.Read(headerBytes, RIP_HEADER_SIZE) < RIP_HEADER_SIZE)
        return region;
    RipHeader header = RipHeader::FromBytes(headerBytes);
    const auto dots = DeriveDotsPerLine(header.BytesPerLine, header.Width);
    if (!dots)
        return region;
    // From here on Width counts dots rather than pixels, for the acceptance check as well as for
    // the clipping.
    header.Width = *dots;
    if (!IsHeaderAccepted(header))
        return region;
    // Set before the size is known: a view wholly outside the image counts as loaded, with an
    // empty region.
    region.loaded = true;

    zoom = KeepZoomInRange(zoom);
    const int32_t w = TruncTo32(static_cast<double>(clientWidth) / zoom);
    const int32_t h = TruncTo32(static_cast<double>(clientHeight) / zoom);
    int64_t regionWidth = w;
    int64_t regionHeight = h;
    if (int64_t{header.Width} - x < w)
        regionWidth = int64_t{header.Width} - x;
    if (int64_t{header.Height} - y < h)
        regionHeight = int64_t{header.Height} - y;
    // Only whole bytes are kept, so 50 dots become 6 bytes and the last 2 dots are dropped. An
    // origin past the right edge gives a negative width, which becomes 0 below.
    regionWidth /= 8;
    region.widthBytes = static_cast<int32_t>(std::max<int64_t>(regionWidth, 0));
    region.height = static_cast<int32_t>(std::max<int64_t>(regionHeight, 0));

    region.channels.assign(
        static_cast<size_t>(header.Colors),
        std::vector<uint8_t>(static_cast<size_t>(region.widthBytes) * region.height, 0));

    // Lines before the first are not in the file: their rows stay zero, and reading starts at
    // line 0.
    const int32_t firstRow =
        y < 0 ? static_cast<int32_t>(std::min<int64_t>(-int64_t{y}, region.height)) : 0;
    int64_t position = 0;
    if (__builtin_mul_overflow(int64_t{header.Colors} * header.BytesPerLine,
                               int64_t{std::max(y, 0)}, &position) ||
        __builtin_add_overflow(position, int64_t{RIP_HEADER_SIZE}, &position) ||
        !file.Seek(position)) {
        return region;
    }
    std::vector<uint8_t> line(static_cast<size_t>(header.BytesPerLine));
    // The region starts on a byte boundary: x = 13 gives byte 1, so its first dot is dot 8.
    // Division truncates toward zero, so x = -5 gives byte 0 and x = -13 gives byte -1.
    const int64_t from = x / 8;
    for (int32_t i = firstRow; i < region.height; ++i) {
        for (int32_t c = 0; c < header.Colors; ++c) {
            // The whole record is read however narrow the region is, because the next read must
            // begin at the next colour's record.
            const int64_t got = file.Read(line.data(), header.BytesPerLine);
            // The buffer is reused, so after a short read the tail would otherwise still hold
            // bytes of the previous record.
            std::fill(line.begin() + got, line.end(), 0);
            if (got < 1)
                continue;
            uint8_t* row = region.channels[c].data() + static_cast<size_t>(i) * region.widthBytes;
            for (int64_t k = 0; k < region.widthBytes; ++k) {
                const int64_t at = from + k;
                row[k] = at >= 0 && at < header.BytesPerLine ? line[at] : 0;
            }
        }
    }
    return region;
}

int64_t ReferenceColumn(int64_t dot, float zoom) {
    return static_cast<int64_t>(static_cast<double>(dot) * KeepZoomInRange(zoom));
}

// The offset is added before truncating, so the result can differ from offsetY plus
// ReferenceRowPosition: offset -3, row 1 and zoom 0.5 give -2 here, not -3.
int64_t ReferenceLine(int32_t offsetY, int64_t row, float zoom) {
    return static_cast<int64_t>(offsetY + static_cast<double>(row) * KeepZoomInRange(zoom));
}

int64_t ReferenceRowPosition(int64_t row, float zoom) {
    return static_cast<int64_t>(static_cast<double>(row) * KeepZoomInRange(zoom));
}

// The dot found may land beyond the column: at zoom 1.5, dots 1 and 2 land on columns 1 and 3, so
// column 2 yields dot 2. kDotLimit is returned when no smaller dot reaches the column.
int64_t ReferenceFirstDotFrom(int64_t column, float zoom) {
    return FirstReachingByBisection([&](int64_t dot) { return ReferenceColumn(dot, zoom); }, column,
                                    kDotLimit);
}

int64_t ReferenceFirstRowFrom(int32_t offsetY, int64_t line, float zoom) {
    return FirstReachingByBisection([&](int64_t row) { return ReferenceLine(offsetY, row, zoom); },
                                    line, kRowLimit);
}

std::vector<std::vector<bool>> ReferenceTestedDots(int32_t widthBytes, int32_t height, float zoom) {
    std::vector<std::vector<bool>> tested(
        static_cast<size_t>(std::max(height, 0)),
        std::vector<bool>(static_cast<size_t>(8 * std::max<int64_t>(widthBytes, 0))));
    VisitDots(
        widthBytes, height, zoom,
        [&](int32_t i, int64_t c, int64_t, bool isTested) { tested[i][c] = isTested; },
        [](int32_t, int64_t) {});
    return tested;
}

// Dots are matched by column alone and rows by line alone, so the candidates are their
// combinations. At zoom 0.5 without offsets, one byte wide and 4 rows high, pixel (3, 1) gets dots
// 6 and 7, rows 2 and 3, and the marker.
ReferencePixel ReferenceDotsUnderPixel(int32_t px, int32_t py, int32_t offsetX, int32_t offsetY,
                                       int32_t widthBytes, int32_t height, float zoom) {
    ReferencePixel pixel;
    for (int64_t c = 0; c < int64_t{8} * widthBytes; ++c) {
        if (offsetX + ReferenceColumn(c, zoom) == px)
            pixel.dots.push_back(c);
    }
    VisitDots(
        widthBytes, height, zoom, [](int32_t, int64_t, int64_t, bool) {},
        [&](int32_t i, int64_t currentColumn) {
            if (ReferenceLine(offsetY, i, zoom) != py)
                return;
            pixel.rows.push_back(i);
            pixel.marker = pixel.marker || offsetX + currentColumn == px;
        });
    return pixel;
}

void ReferencePlotChannel(int32_t offsetX, int32_t offsetY, const uint8_t* data, int32_t widthBytes,
                          int32_t height, float zoom, PixelCanvas* canvas, COLORREF colour) {
    // Null data draws nothing, not even the row-end markers.
    if (data == nullptr || canvas == nullptr || height <= 0)
        return;
    VisitDots(
        widthBytes, height, zoom,
        [&](int32_t i, int64_t c, int64_t column, bool tested) {
            const uint8_t byte = data[static_cast<int64_t>(i) * widthBytes + c / 8];
            if (tested && (byte & (0x80 >> (c % 8))) != 0)
                SetPixel64(*canvas, offsetX + column, ReferenceLine(offsetY, i, zoom), colour);
        },
        [&](int32_t i, int64_t currentColumn) {
            // Drawn after the row's dots, so the marker replaces a dot of that row on the same
            // pixel.
            SetPixel64(*canvas, offsetX + currentColumn, ReferenceLine(offsetY, i, zoom),
                       kMarkerGrey);
        });
}

PixelCanvas ReferenceCompose(const std::string& ripPath, const ReferenceDocSettings& settings,
                             const ViewState& view, int32_t width, int32_t height) {
    PixelCanvas canvas(width, height);
    const ReferenceRegion region = ReferenceLoadRegion(
        ripPath, view.m_originX, view.m_originY, canvas.Width(), canvas.Height(), view.m_zoom);
    canvas.FillSolidRect(0, 0, canvas.Width(), canvas.Height(), kWhite);
    // An allocation of zero bytes is still a buffer: its rows draw their markers.
    static const uint8_t kEmpty = 0;
    // A file that could not be loaded has no channels, which leaves the canvas white.
    for (size_t c = 0; c < region.channels.size(); ++c) {
        if (settings.channelVisible[c] == 0)
            continue;
        const auto& bytes = region.channels[c];
        ReferencePlotChannel(settings.viewOffsetX[c], settings.viewOffsetY[c],
                             bytes.empty() ? &kEmpty : bytes.data(), region.widthBytes,
                             region.height, view.m_zoom, &canvas, kChannelColors[c]);
    }
    return canvas;
}

}  // namespace velmora::test
