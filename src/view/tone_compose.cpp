#include "view/tone_compose.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "base/parallel.h"
#include "base/zoom.h"
#include "res/messages.h"
#include "rip/velmora_doc.h"
#include "view/block_counts.h"
#include "view/offset_groups.h"
#include "view/tone_overview.h"

namespace velmora {
namespace {

// A band is at most this many pixel rows, and below zoom 1 fewer, so that its block counts
// (a row of them per pixel row and channel) stay within kBandCountBytes, in the core's cache.
constexpr int32_t kBandLines = 16;
constexpr int64_t kBandCountBytes = int64_t{512} << 10;

// R, G, B and a lane left at 1, multiplied as one SSE word.
using Factor = float __attribute__((vector_size(16)));
using Components = int32_t __attribute__((vector_size(16)));

// What one block of coverage a leaves of white through an ink of colour k, per R, G, B.
Factor InkFactor(COLORREF colour, double coverage) {
    Factor factor{1.0f, 1.0f, 1.0f, 1.0f};
    for (int i = 0; i < 3; ++i) {
        const double k = static_cast<double>((colour >> (8 * i)) & 0xFFu);
        factor[i] = static_cast<float>(1.0 - coverage * (1.0 - k / 255.0));
    }
    return factor;
}

// floor(value / 2^shift), for negative values too.
int64_t FloorShift(int64_t value, int32_t shift) {
    return value >> shift;
}

struct ToneChannel {
    int32_t slot;
    int32_t offsetX;
    int32_t offsetY;
    COLORREF colour;
    // Indexed by the set dots of a block that lies wholly inside the image.
    std::vector<Factor> wholeBlock;
};

// The zoom as the tone view draws it: f dots per block and s pixels per block, both powers of
// two, one of them 1.
struct ToneScale {
    int64_t blockSize;
    int32_t pixelShift;  // s = 2^pixelShift
};

ToneScale ScaleOf(float zoom) {
    zoom = SanitizeZoom(zoom);
    int exponent = 0;
    // zoom = mantissa x 2^exponent with mantissa in [0.5, 1): the power at or below is
    // 2^(exponent - 1).
    std::frexp(static_cast<double>(zoom), &exponent);
    const int power = exponent - 1;
    if (power >= 0)
        return {1, power};
    return {int64_t{1} << -power, 0};
}
// One tone frame: f and s, the block of the canvas's top left pixel, and whether the
// channels' screen offsets apply.
struct ToneFrame {
    ToneScale scale;
    int64_t baseColumn;
    int64_t baseRow;
    bool offsets;
};

// Opens the document's file for a draw onto `canvas`, which is white afterwards: null with no
// file, an empty canvas, or a file that cannot be opened (reported after the paint). The
// overview is kept only when it was made from the file as it is now.
std::unique_ptr<ReadableFile> OpenForTone(CVELMORADoc& doc, PixelCanvas& canvas,
                                          const ToneOverview*& overview) {
    canvas.FillSolidRect(0, 0, canvas.Width(), canvas.Height(), kWhite);
    if (doc.m_ripPath.empty() || canvas.Width() == 0 || canvas.Height() == 0)
        return nullptr;
    std::unique_ptr<ReadableFile> file = doc.m_fileSystem.OpenRead(doc.m_ripPath);
    if (!file) {
        doc.m_ui.ShowMessageAfterPaint(kMsgOpenRipFailed);
        return nullptr;
    }
    if (overview != nullptr) {
        const std::optional<FileStatus> status = file->Status();
        if (!status || !overview->Matches(*status) || !overview->Describes(doc.m_header))
            overview = nullptr;
    }
    return file;
}

void DrawTone(CVELMORADoc& doc, const ToneCounts& countBlocks, const ToneFrame& frame,
              PixelCanvas& canvas) {
    const int32_t width = canvas.Width();
    const int32_t height = canvas.Height();
    const RipHeader& header = doc.m_header;
    const ToneScale scale = frame.scale;
    const BlockGeometry geometry{scale.blockSize, header.Width, header.Height};
    const int64_t wholeDots = scale.blockSize * scale.blockSize;
    const int64_t baseColumn = frame.baseColumn;
    const int64_t baseRow = frame.baseRow;
    const int32_t shift = scale.pixelShift;
    // Past 64 x 64 dots a block's factors are worked out as they are needed.
    const bool tabled = wholeDots <= 64 * 64;

    std::vector<ToneChannel> channels;
    for (int32_t c = 0; c < std::min(header.Colors, MAX_CHANNELS); ++c) {
        if (doc.m_channelVisible[c] == 0)
            continue;
        ToneChannel channel{c,
                            frame.offsets ? doc.m_viewOffsetX[c] : 0,
                            frame.offsets ? doc.m_viewOffsetY[c] : 0,
                            kChannelColors[c],
                            {}};
        channel.wholeBlock.resize(tabled ? static_cast<size_t>(wholeDots + 1) : 0);
        for (int64_t n = 0; tabled && n <= wholeDots; ++n) {
            channel.wholeBlock[static_cast<size_t>(n)] =
                InkFactor(channel.colour, static_cast<double>(n) / static_cast<double>(wholeDots));
        }
        channels.push_back(std::move(channel));
    }
    if (channels.empty())
        return;
    // Channels with one vertical offset are counted from one read.
    const std::vector<std::vector<size_t>> groups = GroupsByOffsetY(channels);

    const int32_t bandLines =
        shift > 0 ? kBandLines
                  : static_cast<int32_t>(std::clamp<int64_t>(
                        kBandCountBytes / (int64_t{width} * static_cast<int64_t>(channels.size()) *
                                           static_cast<int64_t>(sizeof(uint64_t))),
                        1, kBandLines));
    const int64_t bands = (height + bandLines - 1) / bandLines;
    ParallelFor(bands, 1, [&](int64_t firstBand, int64_t endBand) {
        // Each worker keeps its band's scratch (a few MiB at most) from band to band and draw
        // to draw: fresh large buffers would cost a page fault per page every band.
        thread_local std::vector<Factor> light;
        thread_local std::vector<BlockCounts> counts;
        for (int64_t band = firstBand; band < endBand; ++band) {
            const int32_t top = static_cast<int32_t>(band * bandLines);
            const int32_t bottom = std::min(top + bandLines, height);
            light.assign(static_cast<size_t>(width) * (bottom - top),
                         Factor{1.0f, 1.0f, 1.0f, 1.0f});
            for (const auto& members : groups) {
                const int32_t offsetY = channels[members.front()].offsetY;
                int64_t firstColumn = INT64_MAX;
                int64_t endColumn = INT64_MIN;
                std::vector<int32_t> slots;
                for (size_t i : members) {
                    const int64_t ox = channels[i].offsetX;
                    firstColumn = std::min(firstColumn, baseColumn + FloorShift(-ox, shift));
                    endColumn =
                        std::max(endColumn, baseColumn + FloorShift(width - 1 - ox, shift) + 1);
                    slots.push_back(channels[i].slot);
                }
                const int64_t firstRow = baseRow + FloorShift(int64_t{top} - offsetY, shift);
                const int64_t endRow =
                    baseRow + FloorShift(int64_t{bottom} - 1 - offsetY, shift) + 1;
                countBlocks(geometry, firstRow, endRow, firstColumn, endColumn, slots, counts);
                for (size_t m = 0; m < members.size(); ++m) {
                    const ToneChannel& channel = channels[members[m]];
                    const BlockCounts& held = counts[m];
                    for (int32_t py = top; py < bottom; ++py) {
                        const int64_t row = baseRow + FloorShift(int64_t{py} - offsetY, shift);
                        if (row < held.firstRow || row >= held.firstRow + held.rows)
                            continue;
                        // Indexed by block column: the held row starts at firstColumn.
                        const uint64_t* line =
                            held.counts.data() + (row - held.firstRow) * held.columns;
                        Factor* into = light.data() + static_cast<size_t>(py - top) * width;
                        // The pixels whose blocks the counts hold, inside the image: block
                        // column c covers pixels ox + (c - base) x s to ox + (c - base + 1) x s
                        // - 1.
                        const int64_t firstBlock = held.firstColumn;
                        const int64_t endBlock =
                            std::min(held.firstColumn + held.columns, geometry.Columns());
                        const int64_t firstPixel = std::max<int64_t>(
                            channel.offsetX + ((firstBlock - baseColumn) << shift), 0);
                        const int64_t endPixel = std::min<int64_t>(
                            channel.offsetX + ((endBlock - baseColumn) << shift), width);
                        // Blocks left of fullEnd on a whole row lie wholly inside the image:
                        // one pixel a block, their factors come from the table alone.
                        const bool wholeRow = (row + 1) * scale.blockSize <= header.Height;
                        const int64_t fullEnd = header.Width / scale.blockSize;
                        int64_t px = firstPixel;
                        if (tabled && wholeRow && shift == 0) {
                            const int64_t delta = baseColumn - channel.offsetX - held.firstColumn;
                            const Factor* table = channel.wholeBlock.data();
                            const int64_t end =
                                std::min<int64_t>(endPixel, fullEnd - baseColumn + channel.offsetX);
                            for (; px < end; ++px)
                                into[px] *= table[line[px + delta]];
                        }
                        for (; px < endPixel; ++px) {
                            const int64_t column =
                                baseColumn + FloorShift(px - channel.offsetX, shift);
                            const uint64_t set = line[column - held.firstColumn];
                            if (set == 0)
                                continue;
                            Factor factor;
                            if (tabled && wholeRow && column < fullEnd) {
                                factor = channel.wholeBlock[set];
                            } else {
                                factor = InkFactor(
                                    channel.colour,
                                    static_cast<double>(set) /
                                        static_cast<double>(geometry.InsideDots(row, column)));
                            }
                            into[px] *= factor;
                        }
                    }
                }
            }
            for (int32_t py = top; py < bottom; ++py) {
                const Factor* from = light.data() + static_cast<size_t>(py - top) * width;
                uint32_t* out = canvas.Row(py);
                for (int32_t px = 0; px < width; ++px) {
                    // Rounded half up: every light lies within 0 to 1.
                    const Components component =
                        __builtin_convertvector(from[px] * 255.0f + 0.5f, Components);
                    const auto colour = static_cast<uint32_t>(component[0] | component[1] << 8 |
                                                              component[2] << 16);
                    out[px] = PixelCanvas::ToStored(colour);
                }
            }
        }
    });
}

// The counts of the overview where it serves the block size, else of the file.
ToneCounts CountsOf(ReadableFile& file, const RipHeader& header, const ToneOverview* overview,
                    int64_t blockSize) {
    if (overview != nullptr && overview->Serves(blockSize))
        return [overview](const BlockGeometry& geometry, int64_t firstRow, int64_t endRow,
                          int64_t firstColumn, int64_t endColumn,
                          const std::vector<int32_t>& channels, std::vector<BlockCounts>& out) {
            overview->Count(geometry, firstRow, endRow, firstColumn, endColumn, channels, out);
        };
    return [&file, &header](const BlockGeometry& geometry, int64_t firstRow, int64_t endRow,
                            int64_t firstColumn, int64_t endColumn,
                            const std::vector<int32_t>& channels, std::vector<BlockCounts>& out) {
        CountBlocks(file, header, geometry, firstRow, endRow, firstColumn, endColumn, channels,
                    out);
    };
}

}  // namespace

void ComposeToneView(CVELMORADoc& doc, const ViewState& view, PixelCanvas& canvas,
                     const ToneOverview* overview) {
    const std::unique_ptr<ReadableFile> file = OpenForTone(doc, canvas, overview);
    if (!file)
        return;
    const ToneScale scale = ScaleOf(view.m_zoom);
    // The block of the view's origin, the origin rounded down to a multiple of f.
    const int32_t blockShift = std::countr_zero(static_cast<uint64_t>(scale.blockSize));
    DrawTone(doc, CountsOf(*file, doc.m_header, overview, scale.blockSize),
             {scale, FloorShift(view.m_originX, blockShift), FloorShift(view.m_originY, blockShift),
              true},
             canvas);
}

int64_t ToneBlockSize(float zoom) {
    return ScaleOf(zoom).blockSize;
}

int64_t TonePageBlockSize(const RipHeader& header, int32_t width, int32_t height) {
    int64_t size = 1;
    while (size < (int64_t{1} << 40) &&
           ((header.Width - 1) / size >= width || (header.Height - 1) / size >= height))
        size *= 2;
    return size;
}

namespace {

int64_t PageBlockSize(const CVELMORADoc& doc, const PixelCanvas& canvas) {
    return TonePageBlockSize(doc.m_header, std::max(canvas.Width(), 1),
                             std::max(canvas.Height(), 1));
}

}  // namespace

int64_t ComposeTonePage(CVELMORADoc& doc, PixelCanvas& canvas, const ToneOverview* overview) {
    const int64_t size = PageBlockSize(doc, canvas);
    const std::unique_ptr<ReadableFile> file = OpenForTone(doc, canvas, overview);
    if (file)
        DrawTone(doc, CountsOf(*file, doc.m_header, overview, size), {{size, 0}, 0, 0, false},
                 canvas);
    return size;
}

int64_t ComposeTonePageFrom(CVELMORADoc& doc, PixelCanvas& canvas, const ToneCounts& counts) {
    const int64_t size = PageBlockSize(doc, canvas);
    const ToneOverview* overview = nullptr;
    if (OpenForTone(doc, canvas, overview))
        DrawTone(doc, counts, {{size, 0}, 0, 0, false}, canvas);
    return size;
}

}  // namespace velmora
