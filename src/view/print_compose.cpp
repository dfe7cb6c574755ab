#include "view/print_compose.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/parallel.h"
#include "rip/region_reader.h"
#include "rip/velmora_doc.h"
#include "view/compose.h"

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

// Bytes firstByte to endByte - 1 of one record, zero where the file holds none of them.
class RecordSpan {
  public:
    RecordSpan(ReadableFile& file, const RipHeader& header) : m_file(file), m_header(header) {}

    void Read(int64_t line, int32_t channel, int64_t firstByte, int64_t endByte) {
        m_firstByte = firstByte;
        m_bytes.assign(static_cast<size_t>(std::max<int64_t>(endByte - firstByte, 0)), 0);
        const int64_t offset = RecordByteOffset(m_header, line, channel, firstByte);
        if (offset < 0 || m_bytes.empty())
            return;
        const int64_t got =
            m_file.ReadAt(offset, m_bytes.data(), static_cast<int64_t>(m_bytes.size()));
        if (got < 0)
            std::fill(m_bytes.begin(), m_bytes.end(), 0);
    }

    // Dot x, which must lie in the span's bytes.
    int Bit(int64_t x) const { return (m_bytes[Index(x)] >> (7 - x % 8)) & 1; }

    // The set dots first to end - 1, all in the span's bytes.
    int64_t Count(int64_t first, int64_t end) const {
        if (end <= first)
            return 0;
        const int64_t lastDot = end - 1;
        const size_t firstIndex = Index(first);
        const size_t lastIndex = Index(lastDot);
        const auto headMask = static_cast<uint8_t>(0xFFu >> (first % 8));
        const auto tailMask = static_cast<uint8_t>(0xFFu << (7 - lastDot % 8));
        if (firstIndex == lastIndex)
            return std::popcount(static_cast<uint8_t>(m_bytes[firstIndex] & headMask & tailMask));
        int64_t count = std::popcount(static_cast<uint8_t>(m_bytes[firstIndex] & headMask)) +
                        std::popcount(static_cast<uint8_t>(m_bytes[lastIndex] & tailMask));
        size_t i = firstIndex + 1;
        for (; i + 8 <= lastIndex; i += 8) {
            uint64_t word;
            std::memcpy(&word, m_bytes.data() + i, sizeof word);
            count += std::popcount(word);
        }
        for (; i < lastIndex; ++i)
            count += std::popcount(m_bytes[i]);
        return count;
    }

  private:
    size_t Index(int64_t x) const { return static_cast<size_t>(x / 8 - m_firstByte); }

    ReadableFile& m_file;
    const RipHeader& m_header;
    int64_t m_firstByte = 0;
    std::vector<uint8_t> m_bytes;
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
    const int32_t columns = PictureColumns(picture, left, canvas);
    std::vector<int64_t> dotOfColumn(static_cast<size_t>(columns));
    for (int32_t i = 0; i < columns; ++i)
        dotOfColumn[i] = FloorOf(static_cast<double>(left + i) * picture.dotsPerPixelX);
    const int32_t first = canvas.FirstLine();
    ParallelFor(canvas.EndLine() - first, 8, [&](int64_t firstRow, int64_t endRow) {
        RecordSpan record(file, header);
        for (int64_t r = firstRow; r < endRow; ++r) {
            const auto line = static_cast<int32_t>(first + r);
            canvas.FillSolidRect(0, line, canvas.Width(), line + 1, kWhite);
            const int64_t py = top + line;
            if (columns == 0 || py < 0 || py >= picture.height)
                continue;
            const int64_t pictureLine = FloorOf(static_cast<double>(py) * picture.dotsPerPixelY);
            uint32_t* out = canvas.Row(line);
            for (const PrintChannel& channel : channels) {
                const int64_t y = pictureLine - channel.offsetY;
                const int64_t firstDot =
                    std::max<int64_t>(dotOfColumn.front() - channel.offsetX, 0);
                const int64_t lastDot =
                    std::min<int64_t>(dotOfColumn.back() - channel.offsetX, header.Width - 1);
                if (y < 0 || y >= header.Height || lastDot < firstDot)
                    continue;
                record.Read(y, channel.slot, firstDot / 8, lastDot / 8 + 1);
                const uint32_t stored = PixelCanvas::ToStored(channel.colour);
                for (int32_t i = 0; i < columns; ++i) {
                    const int64_t x = dotOfColumn[i] - channel.offsetX;
                    if (x >= firstDot && x <= lastDot && record.Bit(x) != 0)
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
double CoveredArea(const RecordSpan& record, const Coverage& span) {
    if (span.lastDot < span.firstDot)
        return 0.0;
    if (span.firstDot == span.lastDot)
        return record.Bit(span.firstDot) * span.firstPart;
    return record.Bit(span.firstDot) * span.firstPart +
           static_cast<double>(record.Count(span.firstDot + 1, span.lastDot)) +
           record.Bit(span.lastDot) * span.lastPart;
}

void ComposeScaledTone(const CVELMORADoc& doc, ReadableFile& file, const ScaledPicture& picture,
                       int64_t left, int64_t top, PixelCanvas& canvas) {
    const RipHeader& header = doc.m_header;
    const std::vector<PrintChannel> channels = VisibleChannels(doc);
    const int32_t columns = PictureColumns(picture, left, canvas);
    // Per channel, each column's horizontal span on the channel's image, and the bytes of a
    // record that the columns need.
    std::vector<std::vector<Coverage>> spans(channels.size());
    std::vector<std::array<int64_t, 2>> byteSpans(channels.size(), {0, 0});
    for (size_t c = 0; c < channels.size(); ++c) {
        spans[c].resize(static_cast<size_t>(columns));
        int64_t firstDot = INT64_MAX;
        int64_t lastDot = -1;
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
        if (lastDot >= 0)
            byteSpans[c] = {firstDot / 8, lastDot / 8 + 1};
    }
    const int32_t first = canvas.FirstLine();
    ParallelFor(canvas.EndLine() - first, 1, [&](int64_t firstRow, int64_t endRow) {
        RecordSpan record(file, header);
        std::vector<double> light;
        std::vector<double> area;
        for (int64_t r = firstRow; r < endRow; ++r) {
            const auto line = static_cast<int32_t>(first + r);
            canvas.FillSolidRect(0, line, canvas.Width(), line + 1, kWhite);
            const int64_t py = top + line;
            if (columns == 0 || py < 0 || py >= picture.height)
                continue;
            light.assign(static_cast<size_t>(columns) * 3, 1.0);
            for (size_t c = 0; c < channels.size(); ++c) {
                const PrintChannel& channel = channels[c];
                const double from = static_cast<double>(py) * picture.dotsPerPixelY -
                                    static_cast<double>(channel.offsetY);
                const double to = static_cast<double>(py + 1) * picture.dotsPerPixelY -
                                  static_cast<double>(channel.offsetY);
                const Coverage down = CoverageOf(from, to, header.Height);
                if (down.lastDot < down.firstDot || byteSpans[c][1] == 0)
                    continue;
                area.assign(static_cast<size_t>(columns), 0.0);
                for (int64_t y = down.firstDot; y <= down.lastDot; ++y) {
                    const double weight = y == down.firstDot  ? down.firstPart
                                          : y == down.lastDot ? down.lastPart
                                                              : 1.0;
                    record.Read(y, channel.slot, byteSpans[c][0], byteSpans[c][1]);
                    for (int32_t i = 0; i < columns; ++i)
                        area[i] += weight * CoveredArea(record, spans[c][i]);
                }
                for (int32_t i = 0; i < columns; ++i) {
                    const double inside = spans[c][i].inside * down.inside;
                    if (inside <= 0.0 || area[i] == 0.0)
                        continue;
                    const double coverage = area[i] / inside;
                    for (int k = 0; k < 3; ++k) {
                        const double ink = static_cast<double>((channel.colour >> (8 * k)) & 0xFFu);
                        light[static_cast<size_t>(i) * 3 + k] *=
                            1.0 - coverage * (1.0 - ink / 255.0);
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
    switch (mode) {
        case ViewMode::Dots:
            ComposeScaledDots(doc, file, picture, left, top, canvas);
            return;
        case ViewMode::Tone:
            ComposeScaledTone(doc, file, picture, left, top, canvas);
            return;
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
