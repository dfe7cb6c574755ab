#include "view/print_compose.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "base/parallel.h"
#include "rip/region_reader.h"
#include "rip/velmora_doc.h"
#include "view/compose.h"
#include "view/offset_groups.h"

namespace velmora {
namespace {

struct PrintChannel {
    int32_t slot;
    int64_t offsetX;
    int64_t offsetY;
    COLORREF colour;
};

std::vector<PrintChannel> VisibleChannels(const CVELMORADoc& doc) {
    std::vector<PrintChannel> channels;
    for (int32_t c = 0; c < std::min(doc.m_header.Colors, MAX_CHANNELS); ++c) {
        if (doc.m_channelVisible[c] != 0)
            channels.push_back({c, doc.m_viewOffsetX[c], doc.m_viewOffsetY[c], kChannelColors[c]});
    }
    return channels;
}

// The bits of one record from byte `firstByte` on, with at least 8 readable bytes past any
// dot asked for.
struct RecordBits {
    const uint8_t* bytes;
    int64_t firstByte;

    // Dots are never negative here, so shifts and masks stand for division and remainder.
    int Bit(int64_t x) const { return (bytes[(x >> 3) - firstByte] >> (7 - (x & 7))) & 1; }
    // The 64 dots from x / 8 x 8 on, the first one the most significant bit.
    uint64_t Window(int64_t x) const {
        uint64_t word;
        std::memcpy(&word, bytes + ((x >> 3) - firstByte), sizeof word);
        return __builtin_bswap64(word);
    }
    // The set dots first to end - 1.
    int64_t Count(int64_t first, int64_t end) const {
        // A window holds at least 57 dots from any dot on: 56 at a time, then the rest.
        int64_t count = 0;
        for (; end - first > 56; first += 56)
            count += std::popcount((Window(first) << (first & 7)) >> 8);
        if (end > first)
            count += std::popcount((Window(first) << (first & 7)) >> (64 - (end - first)));
        return count;
    }
};

// What one channel reads of a record: bytes firstByte to endByte - 1, none when they are equal.
struct ByteSpan {
    int64_t firstByte = 0;
    int64_t endByte = 0;
};

// What a group of channels reads of a line: its slots in ascending order, each with its span.
struct GroupRead {
    std::vector<int32_t> slots;
    std::vector<ByteSpan> spans;

    bool ReadsAny() const {
        return std::any_of(spans.begin(), spans.end(),
                           [](const ByteSpan& span) { return span.endByte > span.firstByte; });
    }
};

// The spans of a group's records on one line, zero where the file holds none of them (or
// cannot be read), each with at least 8 bytes of slack after it.
class LineRecords {
  public:
    LineRecords(ReadableFile& file, const RipHeader& header) : m_file(file), m_header(header) {}

    void Read(int64_t line, const GroupRead& group) {
        m_records.clear();
        int64_t firstByte = INT64_MAX;
        int64_t endByte = 0;
        int64_t wanted = 0;
        for (const ByteSpan& span : group.spans) {
            if (span.endByte <= span.firstByte)
                continue;
            firstByte = std::min(firstByte, span.firstByte);
            endByte = std::max(endByte, span.endByte);
            wanted += span.endByte - span.firstByte;
        }
        if (wanted == 0)
            return;
        const int64_t bytesPerLine = m_header.BytesPerLine;
        const int32_t firstSlot = group.slots.front();
        const int64_t across =
            (int64_t{group.slots.back()} - firstSlot) * bytesPerLine + endByte - firstByte;
        // One read through the records when what lies between the spans costs less than the
        // extra reads would.
        if (across <= 2 * wanted) {
            m_buffer.assign(static_cast<size_t>(across + 8), 0);
            ReadInto(line, firstSlot, firstByte, m_buffer.data(), across);
            for (int32_t slot : group.slots) {
                m_records.push_back(
                    {m_buffer.data() + (int64_t{slot} - firstSlot) * bytesPerLine, firstByte});
            }
            return;
        }
        m_buffer.assign(static_cast<size_t>(wanted + 8 * static_cast<int64_t>(group.slots.size())),
                        0);
        uint8_t* into = m_buffer.data();
        for (size_t k = 0; k < group.slots.size(); ++k) {
            const ByteSpan& span = group.spans[k];
            const int64_t count = std::max<int64_t>(span.endByte - span.firstByte, 0);
            ReadInto(line, group.slots[k], span.firstByte, into, count);
            m_records.push_back({into, span.firstByte});
            into += count + 8;
        }
    }

    // The record of the group's member `member`; valid until the next Read.
    RecordBits Record(size_t member) const { return m_records[member]; }

  private:
    void ReadInto(int64_t line, int32_t slot, int64_t firstByte, uint8_t* into, int64_t count) {
        const int64_t offset = RecordByteOffset(m_header, line, slot, firstByte);
        if (offset < 0 || count <= 0)
            return;
        if (m_file.ReadAt(offset, into, count) < 0)
            std::fill(into, into + count, 0);
    }

    ReadableFile& m_file;
    const RipHeader& m_header;
    std::vector<uint8_t> m_buffer;
    std::vector<RecordBits> m_records;
};

int64_t FloorOf(double value) {
    return static_cast<int64_t>(std::floor(value));
}

// The canvas columns that show picture pixels: 0 to the returned count - 1.
int32_t PictureColumns(const ScaledPicture& picture, int64_t left, const PixelCanvas& canvas) {
    return static_cast<int32_t>(std::clamp<int64_t>(picture.width - left, 0, canvas.Width()));
}

void ComposeScaledDots(const CVELMORADoc& doc, ReadableFile& file, const ScaledPicture& picture,
                       int64_t left, int64_t top, PixelCanvas& canvas) {
    const RipHeader& header = doc.m_header;
    const std::vector<PrintChannel> channels = VisibleChannels(doc);
    const std::vector<std::vector<size_t>> groups = GroupsByOffsetY(channels);
    const int32_t columns = PictureColumns(picture, left, canvas);
    std::vector<int64_t> dotOfColumn(static_cast<size_t>(columns));
    for (int32_t i = 0; i < columns; ++i)
        dotOfColumn[i] = FloorOf(static_cast<double>(left + i) * picture.dotsPerPixelX);
    // Per channel, the dots its columns show inside the image: firstDot to lastDot.
    std::vector<std::array<int64_t, 2>> dots(channels.size(), {0, -1});
    std::vector<GroupRead> reads(groups.size());
    for (size_t g = 0; g < groups.size() && columns > 0; ++g) {
        for (size_t c : groups[g]) {
            dots[c] = {std::max<int64_t>(dotOfColumn.front() - channels[c].offsetX, 0),
                       std::min<int64_t>(dotOfColumn.back() - channels[c].offsetX,
                                         int64_t{header.Width} - 1)};
            reads[g].slots.push_back(channels[c].slot);
            reads[g].spans.push_back(dots[c][1] >= dots[c][0]
                                         ? ByteSpan{dots[c][0] / 8, dots[c][1] / 8 + 1}
                                         : ByteSpan{});
        }
    }
    const int32_t first = canvas.FirstLine();
    ParallelFor(canvas.EndLine() - first, 8, [&](int64_t firstRow, int64_t endRow) {
        std::vector<LineRecords> records;
        for (size_t g = 0; g < groups.size(); ++g)
            records.emplace_back(file, header);
        std::vector<std::optional<RecordBits>> read(channels.size());
        for (int64_t r = firstRow; r < endRow; ++r) {
            const auto line = static_cast<int32_t>(first + r);
            canvas.FillSolidRect(0, line, canvas.Width(), line + 1, kWhite);
            const int64_t py = top + line;
            if (columns == 0 || py < 0 || py >= picture.height)
                continue;
            const int64_t pictureLine = FloorOf(static_cast<double>(py) * picture.dotsPerPixelY);
            std::fill(read.begin(), read.end(), std::nullopt);
            for (size_t g = 0; g < groups.size(); ++g) {
                const int64_t y = pictureLine - channels[groups[g].front()].offsetY;
                if (y < 0 || y >= header.Height || !reads[g].ReadsAny())
                    continue;
                records[g].Read(y, reads[g]);
                for (size_t m = 0; m < groups[g].size(); ++m)
                    read[groups[g][m]] = records[g].Record(m);
            }
            // In slot order, whatever group each channel was read with: the last slot with a
            // dot set shows.
            uint32_t* out = canvas.Row(line);
            for (size_t c = 0; c < channels.size(); ++c) {
                if (!read[c])
                    continue;
                const RecordBits bits = *read[c];
                const uint32_t stored = PixelCanvas::ToStored(channels[c].colour);
                for (int32_t i = 0; i < columns; ++i) {
                    const int64_t x = dotOfColumn[i] - channels[c].offsetX;
                    if (x >= dots[c][0] && x <= dots[c][1] && bits.Bit(x) != 0)
                        out[i] = stored;
                }
            }
        }
    });
}

// Of a pixel's span [from, to) along one axis, cut to the image's dots [0, limit): the first
// and last dot it touches, the parts of them it covers, and its length on the image.
struct Coverage {
    int64_t firstDot = 0;
    int64_t lastDot = -1;  // below firstDot: the span misses the image
    double firstPart = 0.0;
    double lastPart = 0.0;
    double inside = 0.0;
};

Coverage CoverageOf(double from, double to, int64_t limit) {
    const double start = std::max(from, 0.0);
    const double end = std::min(to, static_cast<double>(limit));
    Coverage coverage;
    if (!(end > start))
        return coverage;
    coverage.inside = end - start;
    coverage.firstDot = FloorOf(start);
    coverage.lastDot = std::min(static_cast<int64_t>(std::ceil(end)) - 1, limit - 1);
    if (coverage.firstDot == coverage.lastDot) {
        coverage.firstPart = coverage.inside;
    } else {
        coverage.firstPart = static_cast<double>(coverage.firstDot + 1) - start;
        coverage.lastPart = end - static_cast<double>(coverage.lastDot);
    }
    return coverage;
}

// The covered area of the set dots of one record under a pixel's horizontal span.
double CoveredArea(const RecordBits& bits, const Coverage& span) {
    const int64_t n = span.lastDot - span.firstDot + 1;
    if (n <= 0)
        return 0.0;
    if (n == 1)
        return bits.Bit(span.firstDot) * span.firstPart;
    if (n <= 57) {
        // The whole span in one window: first dot in the top bit of n, last in the lowest.
        const uint64_t run = (bits.Window(span.firstDot) << (span.firstDot & 7)) >> (64 - n);
        const auto firstSet = static_cast<int>(run >> (n - 1));
        const auto lastSet = static_cast<int>(run & 1u);
        return firstSet * span.firstPart + (std::popcount(run) - firstSet - lastSet) +
               lastSet * span.lastPart;
    }
    return bits.Bit(span.firstDot) * span.firstPart +
           static_cast<double>(bits.Count(span.firstDot + 1, span.lastDot)) +
           bits.Bit(span.lastDot) * span.lastPart;
}

void ComposeScaledTone(const CVELMORADoc& doc, ReadableFile& file, const ScaledPicture& picture,
                       int64_t left, int64_t top, PixelCanvas& canvas) {
    const RipHeader& header = doc.m_header;
    const std::vector<PrintChannel> channels = VisibleChannels(doc);
    const std::vector<std::vector<size_t>> groups = GroupsByOffsetY(channels);
    const int32_t columns = PictureColumns(picture, left, canvas);
    // Per channel, each column's horizontal span on the channel's image and the bytes of a
    // record that its columns need.
    std::vector<std::vector<Coverage>> spans(channels.size());
    std::vector<GroupRead> reads(groups.size());
    for (size_t g = 0; g < groups.size(); ++g) {
        for (size_t c : groups[g]) {
            int64_t firstDot = INT64_MAX;
            int64_t lastDot = -1;
            spans[c].resize(static_cast<size_t>(columns));
            for (int32_t i = 0; i < columns; ++i) {
                const double from = static_cast<double>(left + i) * picture.dotsPerPixelX -
                                    static_cast<double>(channels[c].offsetX);
                const double to = static_cast<double>(left + i + 1) * picture.dotsPerPixelX -
                                  static_cast<double>(channels[c].offsetX);
                const Coverage span = CoverageOf(from, to, header.Width);
                spans[c][i] = span;
                if (span.lastDot >= span.firstDot) {
                    firstDot = std::min(firstDot, span.firstDot);
                    lastDot = std::max(lastDot, span.lastDot);
                }
            }
            reads[g].slots.push_back(channels[c].slot);
            reads[g].spans.push_back(lastDot >= 0 ? ByteSpan{firstDot / 8, lastDot / 8 + 1}
                                                  : ByteSpan{});
        }
    }
    const int32_t first = canvas.FirstLine();
    ParallelFor(canvas.EndLine() - first, 1, [&](int64_t firstRow, int64_t endRow) {
        LineRecords records(file, header);
        std::vector<double> light;
        std::vector<double> area;
        for (int64_t r = firstRow; r < endRow; ++r) {
            const auto line = static_cast<int32_t>(first + r);
            canvas.FillSolidRect(0, line, canvas.Width(), line + 1, kWhite);
            const int64_t py = top + line;
            if (columns == 0 || py < 0 || py >= picture.height)
                continue;
            light.assign(static_cast<size_t>(columns) * 3, 1.0);
            for (size_t g = 0; g < groups.size(); ++g) {
                const std::vector<size_t>& members = groups[g];
                const double offsetY = static_cast<double>(channels[members.front()].offsetY);
                const Coverage down = CoverageOf(
                    static_cast<double>(py) * picture.dotsPerPixelY - offsetY,
                    static_cast<double>(py + 1) * picture.dotsPerPixelY - offsetY, header.Height);
                if (down.lastDot < down.firstDot || !reads[g].ReadsAny())
                    continue;
                area.assign(static_cast<size_t>(columns) * members.size(), 0.0);
                for (int64_t y = down.firstDot; y <= down.lastDot; ++y) {
                    const double weight = y == down.firstDot  ? down.firstPart
                                          : y == down.lastDot ? down.lastPart
                                                              : 1.0;
                    records.Read(y, reads[g]);
                    for (size_t m = 0; m < members.size(); ++m) {
                        const RecordBits bits = records.Record(m);
                        const std::vector<Coverage>& across = spans[members[m]];
                        double* into = area.data() + m * static_cast<size_t>(columns);
                        for (int32_t i = 0; i < columns; ++i)
                            into[i] += weight * CoveredArea(bits, across[i]);
                    }
                }
                for (size_t m = 0; m < members.size(); ++m) {
                    const PrintChannel& channel = channels[members[m]];
                    const std::vector<Coverage>& across = spans[members[m]];
                    const double* covered = area.data() + m * static_cast<size_t>(columns);
                    for (int32_t i = 0; i < columns; ++i) {
                        const double inside = across[i].inside * down.inside;
                        if (inside <= 0.0 || covered[i] == 0.0)
                            continue;
                        const double coverage = covered[i] / inside;
                        for (int k = 0; k < 3; ++k) {
                            const double ink =
                                static_cast<double>((channel.colour >> (8 * k)) & 0xFFu);
                            light[static_cast<size_t>(i) * 3 + k] *=
                                1.0 - coverage * (1.0 - ink / 255.0);
                        }
                    }
                }
            }
            uint32_t* out = canvas.Row(line);
            for (int32_t i = 0; i < columns; ++i) {
                COLORREF colour = 0;
                for (int k = 0; k < 3; ++k) {
                    const auto component = static_cast<COLORREF>(
                        std::lround(255.0 * light[static_cast<size_t>(i) * 3 + k]));
                    colour |= component << (8 * k);
                }
                out[i] = PixelCanvas::ToStored(colour);
            }
        }
    });
}

}  // namespace

void ComposeScaledView(const CVELMORADoc& doc, ReadableFile& file, ViewMode mode,
                       const ScaledPicture& picture, int64_t left, int64_t top,
                       PixelCanvas& canvas) {
    const int32_t lines = canvas.EndLine() - canvas.FirstLine();
    if (canvas.Width() <= 0 || lines <= 0)
        return;
    // Columns drawn together span at most this many dots of the records of all channels (or
    // one column's), so that a header claiming records of gigabytes costs a worker no more
    // memory than a real file does.
    constexpr double kChunkDots = 8.0 * (1 << 20);
    const double channels = static_cast<double>(std::max<size_t>(VisibleChannels(doc).size(), 1));
    const auto chunk =
        static_cast<int32_t>(std::clamp(std::floor(kChunkDots / (picture.dotsPerPixelX * channels)),
                                        1.0, static_cast<double>(canvas.Width())));
    for (int32_t x = 0; x < canvas.Width(); x += chunk) {
        PixelCanvas columns = PixelCanvas::Band(
            canvas.Row(canvas.FirstLine()) + x, std::min(chunk, canvas.Width() - x),
            canvas.Height(), canvas.Stride(), canvas.FirstLine(), lines);
        switch (mode) {
            case ViewMode::Dots:
                ComposeScaledDots(doc, file, picture, left + x, top, columns);
                break;
            case ViewMode::Tone:
                ComposeScaledTone(doc, file, picture, left + x, top, columns);
                break;
        }
    }
}

bool ComposeSheetBands(const CVELMORADoc& doc, ReadableFile* file, ViewMode mode,
                       const ScaledPicture& picture, const PrintSheet& sheet,
                       const std::function<bool(int32_t top, PixelCanvas& band)>& draw) {
    if (sheet.width <= 0 || sheet.height <= 0)
        return true;
    PixelCanvas store(sheet.width, std::min(sheet.height, kPrintBandLines));
    for (int32_t top = 0; top < sheet.height; top += kPrintBandLines) {
        PixelCanvas band(store.Pixels(), store.Width(),
                         std::min(kPrintBandLines, sheet.height - top), store.Stride());
        if (file != nullptr) {
            ComposeScaledView(doc, *file, mode, picture, sheet.left, sheet.top + top, band);
        } else {
            band.FillSolidRect(0, 0, band.Width(), band.Height(), kWhite);
        }
        if (!draw(top, band))
            return false;
    }
    return true;
}

}  // namespace velmora
