/*
 * Computes expected comparison results and difference pictures straight from the bytes of two
 * files, one bit lookup at a time. Open reads and checks a file into a LiteralFile, whose Bit and
 * Dot then answer for any coordinate, so the loops need no bounds checks of their own.
 * ReferenceCompare collects the differing dots of all slots into one list and hands it to
 * ReferenceRegions for grouping. ReferenceDifferenceCompose uses the same lookups but first
 * gathers flags per pixel and picks colours at the end.
 */
#include "literal_compare.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <map>
#include <set>
#include <tuple>

#include "literal_reference.h"
#include "res/messages.h"
#include "rip_file_builder.h"

namespace velmora::test {
namespace {

// The counts stay zero until Open accepts the file. They are held in 64 bits so that the offset
// arithmetic in Bit does not overflow on large header values.
struct LiteralFile {
    std::vector<uint8_t> bytes;
    RipHeader header;  // as read
    int64_t colors = 0;
    int64_t bytesPerLine = 0;
    int64_t height = 0;
    int64_t dotsPerLine = 0;

    // The dot is the file's bit where it lies in the image and in the file, clear elsewhere.
    bool Dot(int64_t c, int64_t y, int64_t x) const { return x < dotsPerLine && Bit(c, y, x); }

    // The bit of the record where it lies in the record and in the file, clear elsewhere.
    bool Bit(int64_t c, int64_t y, int64_t x) const {
        // Callers pass coordinates outside the image on purpose, such as shifted dots and negative
        // origins, and count on getting a clear bit.
        if (c < 0 || c >= colors || y < 0 || y >= height || x < 0 || x >= 8 * bytesPerLine)
            return false;
        const int64_t offset = 48 + (y * colors + c) * bytesPerLine + x / 8;
        if (offset >= static_cast<int64_t>(bytes.size()))
            return false;
        // The leftmost dot is the top bit: x = 13 gives 13 % 8 = 5 and the mask 0x80 >> 5 = 0x04.
        return (bytes[static_cast<size_t>(offset)] & (0x80 >> (x % 8))) != 0;
    }
};

// The RIP open's steps 3 to 6, transcribed: empty message when accepted.
const char* Open(const std::string& path, LiteralFile& file) {
    // Opening the file here serves just to tell a file that cannot be opened from one that is too
    // short, as the two give different messages.
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
        return kMsgOpenRipFailed;
    std::fclose(f);
    file.bytes = ReadWholeFile(path);
    if (file.bytes.size() < 48)
        return kMsgRipHeadError;
    file.header = RipHeader::FromBytes(file.bytes.data());
    const RipHeader& h = file.header;
    // These are the two cases in which the 32-bit division below is undefined: a zero divisor, and
    // INT32_MIN divided by -1.
    if (h.Width == 0 || (h.Width == -1 && WrapMul(h.BytesPerLine, 8) == INT32_MIN))
        return kMsgRipHeadNotSupport;
    // The division truncates, so a line may end in padding: 10 bytes and Width 30 give 80 / 30 = 2
    // bits per pixel and 60 dots, leaving 20 padding bits.
    const int32_t bitsPerPixel = WrapMul(h.BytesPerLine, 8) / h.Width;
    const int32_t dots = WrapMul(bitsPerPixel, h.Width);
    // The upper limit of 12 on Colors also bounds the slot numbers used as indexes into the layout
    // arrays.
    if (h.Colors < 1 || h.Colors > 12 || dots < 0 || h.BytesPerLine < 0 || h.Height < 0)
        return kMsgRipHeadNotSupport;
    file.colors = h.Colors;
    file.bytesPerLine = h.BytesPerLine;
    file.height = h.Height;
    file.dotsPerLine = dots;
    return nullptr;
}

}  // namespace

// One flood from each cell not yet reached, in row order.
std::vector<DifferenceRegion> ReferenceRegions(const std::vector<DifferingDot>& dots, int64_t g) {
    std::map<std::pair<int64_t, int64_t>, std::vector<size_t>> cells;  // row, column
    for (size_t i = 0; i < dots.size(); ++i) {
        const auto& [c, x, y, inA] = dots[i];
        // Rows come first in the key so that the map iterates top to bottom, then left to right.
        // With g = 4, the dot x = 5, y = 9 falls in cell {2, 1}. g must be positive.
        cells[{y / g, x / g}].push_back(i);
    }
    std::set<std::pair<int64_t, int64_t>> reached;
    std::vector<DifferenceRegion> regions;
    for (const auto& [start, unused] : cells) {
        if (reached.count(start) != 0)
            continue;
        std::vector<size_t> members;
        std::deque<std::pair<int64_t, int64_t>> queue{start};
        reached.insert(start);
        while (!queue.empty()) {
            const auto [row, column] = queue.front();
            queue.pop_front();
            const std::vector<size_t>& held = cells.at({row, column});
            members.insert(members.end(), held.begin(), held.end());
            for (int64_t dr = -1; dr <= 1; ++dr) {
                for (int64_t dc = -1; dc <= 1; ++dc) {
                    const std::pair<int64_t, int64_t> n{row + dr, column + dc};
                    // A cell is marked when it is queued, not when it is taken out, so it enters
                    // the queue once even if several neighbours find it. The cell itself, at dr =
                    // dc = 0, is already marked and is skipped the same way.
                    if (cells.count(n) != 0 && reached.insert(n).second)
                        queue.push_back(n);
                }
            }
        }
        // These starting values never survive, because a cell exists only if it holds a dot and a
        // region has at least one cell.
        int64_t x0 = INT64_MAX, y0 = INT64_MAX, x1 = -1, y1 = -1;
        // Keyed by slot, so that the region lists its slots in ascending order.
        std::map<int64_t, RegionSlot> slots;
        for (const size_t i : members) {
            const auto& [c, x, y, inA] = dots[i];
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
            RegionSlot& s = slots[c];
            s.slot = static_cast<int32_t>(c);
            ++s.differing;
            ++(inA ? s.onlyA : s.onlyB);
        }
        // x1 and y1 are inclusive, hence the + 1: dots from x = 3 to x = 7 make a width of 5. The
        // total starts at 0 and is summed from the slots below.
        DifferenceRegion region{x0, y0, x1 - x0 + 1, y1 - y0 + 1, 0, {}};
        for (const auto& [c, s] : slots) {
            region.differing += s.differing;
            region.slots.push_back(s);
        }
        regions.push_back(region);
    }
    // Two regions can have equal boxes, since diagonal or nested shapes may interleave. The stable
    // sort leaves such regions in the order of their floods.
    std::stable_sort(regions.begin(), regions.end(), [](const auto& l, const auto& r) {
        return std::tie(l.y, l.x, l.width, l.height) < std::tie(r.y, r.x, r.width, r.height);
    });
    return regions;
}

CompareResult ReferenceCompare(const std::string& pathA, const std::string& pathB,
                               const CompareOptions& options) {
    CompareResult result;
    LiteralFile a;
    LiteralFile b;
    // A is opened first, so when both files are unacceptable the result names A.
    if (const char* refusal = Open(pathA, a)) {
        result.failure = CompareFailure::kRefusedA;
        result.message = refusal;
        return result;
    }
    if (const char* refusal = Open(pathB, b)) {
        result.failure = CompareFailure::kRefusedB;
        result.message = refusal;
        return result;
    }
    result.headerA = a.header;
    result.headerB = b.header;
    result.dotsPerLineA = static_cast<int32_t>(a.dotsPerLine);
    result.dotsPerLineB = static_cast<int32_t>(b.dotsPerLine);
    static const char* const kNames[12] = {"Signature",    "XDPI",    "YDPI",    "BytesPerLine",
                                           "Height",       "Width",   "word 24", "Colors",
                                           "BitsPerPixel", "word 36", "word 40", "word 44"};
    // Compares the header as twelve raw 32-bit words. Open has ensured that both files hold these
    // 48 bytes.
    for (int i = 0; i < 12; ++i) {
        uint32_t wa = 0;
        uint32_t wb = 0;
        // Goes from the highest byte down because the words are little-endian: bytes 2C 01 00 00
        // give 0x0000012C, which is 300.
        for (int k = 3; k >= 0; --k) {
            wa = wa << 8 | a.bytes[static_cast<size_t>(4 * i + k)];
            wb = wb << 8 | b.bytes[static_cast<size_t>(4 * i + k)];
        }
        if (wa != wb)
            result.header.push_back({kNames[i], i != 0, wa, wb});
    }
    const int64_t colors = std::max(a.colors, b.colors);
    const int64_t height = std::max(a.height, b.height);
    const int64_t dotsPerLine = std::max(a.dotsPerLine, b.dotsPerLine);
    // The record width comes from the larger BytesPerLine; the file with the shorter record reads
    // as clear beyond its own end.
    const int64_t recordBits = 8 * std::max(a.bytesPerLine, b.bytesPerLine);
    // With the padding, every bit of a record is a dot.
    const int64_t width = options.padding ? recordBits : dotsPerLine;
    auto dotOf = [&](const LiteralFile& f, int64_t c, int64_t y, int64_t x) {
        return options.padding ? f.Bit(c, y, x) : f.Dot(c, y, x);
    };
    // Every differing dot: slot, x, y and whether it is A's.
    std::vector<DifferingDot> differing;
    for (int64_t c = 0; c < colors; ++c) {
        ChannelDifference d;
        d.slot = static_cast<int32_t>(c);
        int64_t x0 = width, y0 = height, x1 = -1, y1 = -1;
        for (int64_t y = 0; y < height; ++y) {
            // Runs to the end of the record even without the padding option, because padding
            // differences are counted in either mode. With 60 dots in an 80-bit record, x = 60 to
            // 79 feed paddingDiffering and count as differing dots only when the option is on.
            for (int64_t x = 0; x < std::max(width, recordBits); ++x) {
                const bool before = options.from && (y < options.from->y ||
                                                     (y == options.from->y && x < options.from->x));
                if (before || (options.endLine && y >= *options.endLine))
                    continue;
                const bool da = dotOf(a, c, y, x);
                const bool db = dotOf(b, c, y, x);
                if (x >= dotsPerLine && a.Bit(c, y, x) != b.Bit(c, y, x))
                    ++d.paddingDiffering;
                if (x >= width || da == db)
                    continue;
                ++d.differing;
                (da ? d.onlyA : d.onlyB) += 1;
                differing.emplace_back(c, x, y, da);
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
                // Caps the list of examples only; the counts, the box and the list for the regions
                // still take in the dot.
                if (static_cast<int64_t>(d.first.size()) < options.maxDots)
                    d.first.push_back({x, static_cast<int32_t>(y)});
            }
        }
        // This box holds inclusive corners, unlike a region's, which holds width and height. It
        // stays unset when nothing differs.
        if (d.differing > 0) {
            d.bbox = std::array<int64_t, 4>{x0, y0, x1, y1};
        }
        // The search looks at the whole plane, so a compare limited by a start or an end line
        // reports no shift.
        if (options.shiftSearch && !options.from && !options.endLine) {
            const int32_t k = *options.shiftSearch;
            // Every shift, in order of increasing |dx| + |dy|, then dy, then dx, so that the
            // first with the fewest differing dots is the one reported.
            std::vector<std::pair<int32_t, int32_t>> order;
            // Yields (2k + 1) squared candidates. For k = 1 the sorted order of the nine begins
            // (0, 0), (0, -1), (-1, 0), (1, 0), (0, 1).
            for (int32_t dy = -k; dy <= k; ++dy)
                for (int32_t dx = -k; dx <= k; ++dx)
                    order.push_back({dx, dy});
            std::stable_sort(order.begin(), order.end(), [](auto l, auto r) {
                const int32_t nl = std::abs(l.first) + std::abs(l.second);
                const int32_t nr = std::abs(r.first) + std::abs(r.second);
                if (nl != nr)
                    return nl < nr;
                return l.second != r.second ? l.second < r.second : l.first < r.first;
            });
            for (const auto& [dx, dy] : order) {
                // A is clear outside 0..width x 0..height, the shifted B outside the same moved
                // by (dx, dy): the plane beyond both holds no dot.
                int64_t count = 0;
                for (int64_t y = std::min<int64_t>(0, dy); y < height + std::max(0, dy); ++y) {
                    for (int64_t x = std::min<int64_t>(0, dx); x < width + std::max(0, dx); ++x) {
                        if (dotOf(a, c, y, x) != dotOf(b, c, y - dy, x - dx))
                            ++count;
                    }
                }
                // The strict comparison lets the earlier, smaller shift win a tie.
                if (!d.shift || count < d.shift->differing)
                    d.shift = ChannelShift{dx, dy, count};
            }
        }
        result.channels.push_back(std::move(d));
    }
    if (options.regionCell > 0)
        result.regions = ReferenceRegions(differing, options.regionCell);
    return result;
}

PixelCanvas ReferenceDifferenceCompose(const std::string& pathA, const std::string& pathB,
                                       const ChannelLayout& layout, const ViewState& view,
                                       int32_t width, int32_t height) {
    PixelCanvas canvas(width, height);
    LiteralFile a;
    LiteralFile b;
    // A refused file leaves the canvas as constructed; nothing is painted.
    if (Open(pathA, a) != nullptr || Open(pathB, b) != nullptr)
        return canvas;
    const double zoom = view.m_zoom;
    const int64_t colors = std::max(a.colors, b.colors);
    const int64_t dots = std::max(a.dotsPerLine, b.dotsPerLine);
    const int64_t lines = std::max(a.height, b.height);
    // Clamping comes before the cast, since converting a double beyond the integer's range is
    // undefined.
    auto saturate = [](double v) {
        return static_cast<int64_t>(std::clamp(v, double{INT32_MIN}, double{INT32_MAX}));
    };
    const int64_t x0 = view.m_originX;
    const int64_t y0 = view.m_originY;
    // For a client width of 100 at zoom 2, 50 dots would fit, but with 60 dots per line and origin
    // 20 just 40 remain. An origin past the end gives 0 rather than a negative count.
    const int64_t w = std::max<int64_t>(std::min(saturate(width / zoom), dots - x0), 0);
    const int64_t h = std::max<int64_t>(std::min(saturate(height / zoom), lines - y0), 0);
    // What lands on each pixel, over every visible slot.
    enum : uint8_t { kBoth = 1, kA = 2, kB = 4, kMarker = 8 };
    // Flags are merged with OR, so neither the order of the slots nor several dots sharing a pixel
    // below zoom 1 affects the outcome.
    std::vector<uint8_t> landed(static_cast<size_t>(width) * std::max(height, 0), 0);
    auto land = [&](int64_t px, int64_t py, uint8_t what) {
        if (px >= 0 && px < width && py >= 0 && py < height)
            landed[static_cast<size_t>(py * width + px)] |= what;
    };
    for (int64_t c = 0; c < colors; ++c) {
        if (layout.visible[c] == 0)
            continue;
        const int64_t markerColumn = w >= 1 ? static_cast<int64_t>((w - 1) * zoom) : 0;
        for (int64_t i = 0; i < h; ++i) {
            // The vertical offset is added before truncation, the horizontal one after it, which
            // matters left of or above zero: offset -3 plus 0.5 gives line -2 here but column -3
            // below.
            const int64_t py = static_cast<int64_t>(layout.offsetY[c] + i * zoom);
            land(layout.offsetX[c] + markerColumn, py, kMarker);
            for (int64_t k = 0; k < w; ++k) {
                const bool da = a.Dot(c, y0 + i, x0 + k);
                const bool db = b.Dot(c, y0 + i, x0 + k);
                const uint8_t what = da && db ? kBoth : da ? kA : db ? kB : 0;
                land(layout.offsetX[c] + static_cast<int64_t>(k * zoom), py, what);
            }
        }
    }
    for (int32_t py = 0; py < height; ++py) {
        for (int32_t px = 0; px < width; ++px) {
            const uint8_t what = landed[static_cast<size_t>(py) * width + px];
            COLORREF colour = kWhite;
            if ((what & kA) && (what & kB)) {
                colour = kBothKindsColour;
            } else if (what & kA) {
                colour = kOnlyAColour;
            } else if (what & kB) {
                colour = kOnlyBColour;
            } else if (what & kMarker) {
                colour = kMarkerGrey;
            } else if (what & kBoth) {
                colour = kCommonColour;
            }
            canvas.SetPixel(px, py, colour);
        }
    }
    return canvas;
}

}  // namespace velmora::test
