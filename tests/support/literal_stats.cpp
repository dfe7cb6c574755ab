/*
 * Counts the set dots of a RIP file one at a time, and separately tints a picture red where given
 * windows exceed a limit. The count judges the 48-byte header first, since the dots per line, the
 * region and the window size all derive from it. Dots are read through File, which holds one
 * record at a time, so walking along one line of one channel costs one read. Channel totals,
 * window loads and hot spots cover the region, while the checks at the end cover the whole image.
 * The tint works from window boxes and loads and never reads the file.
 */
#include "literal_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <map>
#include <tuple>
#include <vector>

#include "res/messages.h"

namespace velmora::test {
namespace {

// Text beyond 511 characters is cut, as snprintf keeps the last byte of the buffer for the
// terminator.
template <typename... Args>
std::string Text(const char* format, Args... args) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

// Reads a little-endian 32-bit value: bytes 58 02 00 00 (hex) give 600. The shifts are done
// unsigned because a top byte of 0x80 or more would overflow a signed int.
int32_t Word(const uint8_t* bytes, int at) {
    return static_cast<int32_t>(uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 |
                                uint32_t{bytes[at + 2]} << 16 | uint32_t{bytes[at + 3]} << 24);
}

const char* kNames[] = {"K", "C", "M", "Y", "LC", "LM", "R1", "R2"};

// Slots 8 to 11 go by their number counted from 1, as everywhere else.
std::string Name(int64_t slot) {
    return slot < 8 ? kNames[slot] : std::to_string(slot + 1);
}

// Has no destructor, so whoever opens the file must also close it.
struct File {
    std::FILE* file = nullptr;
    int64_t length = 0;
    int64_t colors = 0;
    int64_t bytesPerLine = 0;
    // The last record read, by (line, channel).
    int64_t line = -1;
    // Together with line at -1 this matches no real record, so the first call to Dot always reads.
    int64_t channel = -1;
    std::vector<uint8_t> record;

    // Needs x below 8 x bytesPerLine, as the index into the record is not checked.
    bool Dot(int64_t c, int64_t y, int64_t x) {
        if (y != line || c != channel) {
            // Filled with zeros before the read, so whatever a short read leaves untouched, or a
            // record wholly past the end, counts as clear dots.
            record.assign(static_cast<size_t>(bytesPerLine), 0);
            const int64_t offset = 48 + (y * colors + c) * bytesPerLine;
            if (offset < length) {
                ::fseeko(file, offset, SEEK_SET);
                const size_t got = std::fread(record.data(), 1, record.size(), file);
                (void)got;
            }
            line = y;
            channel = c;
        }
        // The leftmost dot is the high bit: dot 10 is bit 0x20 of byte 1.
        return (record[static_cast<size_t>(x / 8)] & (0x80 >> (x % 8))) != 0;
    }
    // Whether dots 0 to dots - 1 of the record are all clear: its whole bytes among them
    // zero, the dots of a byte cut by `dots` one by one.
    bool DotsClear(int64_t c, int64_t y, int64_t dots) {
        // Called for its side effect of loading the record that the byte scan below reads
        // directly. It touches byte 0, so the record must not be empty; the caller ensures this by
        // asking only when there are dots per line.
        Dot(c, y, 0);
        const auto wholeBytes = static_cast<ptrdiff_t>(dots / 8);
        if (!std::all_of(record.begin(), record.begin() + wholeBytes,
                         [](uint8_t byte) { return byte == 0; }))
            return false;
        // With 20 dots, bytes 0 and 1 are tested whole and dots 16 to 19 here, so padding bits in
        // the same byte are not mistaken for ink.
        for (int64_t x = dots / 8 * 8; x < dots; ++x) {
            if (Dot(c, y, x))
                return false;
        }
        return true;
    }
};

// Starts from fresh counts, so a refused file reports its length and one check but none of the
// header fields already read.
InkCounts Refusal(int64_t length, const char* message, std::optional<int64_t> offset) {
    InkCounts counts;
    counts.refused = true;
    counts.fileLength = length;
    counts.checks.push_back({"refused", CheckSeverity::Error, message, offset});
    return counts;
}

}  // namespace

// Every return after the open closes the file itself, so a new early return must do the same.
InkCounts LiteralCountInk(const std::string& path, const InkSettings& settings,
                          const std::optional<DotRect>& region) {
    File f;
    f.file = std::fopen(path.c_str(), "rb");
    if (f.file == nullptr)
        return Refusal(0, kMsgOpenRipFailed, std::nullopt);
    ::fseeko(f.file, 0, SEEK_END);
    f.length = ::ftello(f.file);
    ::fseeko(f.file, 0, SEEK_SET);
    uint8_t bytes[48] = {};
    const size_t got = std::fread(bytes, 1, 48, f.file);
    InkCounts counts;
    if (got < 48) {
        std::fclose(f.file);
        return Refusal(f.length, kMsgRipHeadError, std::nullopt);
    }
    RipHeader& h = counts.header;
    h.Signature = static_cast<uint32_t>(Word(bytes, 0));
    h.XDPI = Word(bytes, 4);
    h.YDPI = Word(bytes, 8);
    h.BytesPerLine = Word(bytes, 12);
    h.Height = Word(bytes, 16);
    h.Width = Word(bytes, 20);
    h.Reserved24 = Word(bytes, 24);
    h.Colors = Word(bytes, 28);
    h.BitsPerPixel = Word(bytes, 32);
    for (int i = 0; i < 3; ++i)
        h.Reserved36[i] = Word(bytes, 36 + 4 * i);

    // BitsPerPixel = BytesPerLine x 8 / Width and DotsPerLine = BitsPerPixel x Width, 32-bit.
    const auto product = static_cast<int32_t>(static_cast<uint32_t>(h.BytesPerLine) * 8u);
    // Both cases must be caught before the division below: a zero divisor, and INT32_MIN / -1,
    // whose result does not fit 32 bits.
    if (h.Width == 0 || (h.Width == -1 && product == INT32_MIN)) {
        std::fclose(f.file);
        return Refusal(f.length, kMsgRipHeadNotSupport, 0);
    }
    // The division drops the remainder, and that is where padding comes from: 100 bytes per line
    // and Width 300 give n = 800 / 300 = 2 and 600 dots per line, leaving 200 padding dots.
    const int32_t n = product / h.Width;
    const auto dotsPerLine =
        static_cast<int32_t>(static_cast<uint32_t>(n) * static_cast<uint32_t>(h.Width));
    // Past this point Colors is 1 to 12 and the sizes are not negative, which the resizes, record
    // offsets and loops below rely on.
    if (h.Colors < 1 || h.Colors > 12 || dotsPerLine < 0 || h.BytesPerLine < 0 || h.Height < 0) {
        std::fclose(f.file);
        return Refusal(f.length, kMsgRipHeadNotSupport, 0);
    }
    counts.bitsPerPixel = n;
    counts.dotsPerLine = dotsPerLine;
    counts.fileLength = f.length;
    f.colors = h.Colors;
    f.bytesPerLine = h.BytesPerLine;

    // The region asked for, cut to the image.
    DotRect r = region.value_or(DotRect{0, 0, dotsPerLine, h.Height});
    // Left is cut to the image first and right is then kept at or above left, so a region outside
    // the image becomes empty instead of negative. An x of -10 with width 30 gives 0 to 20.
    int64_t left = std::min<int64_t>(std::max<int64_t>(r.x, 0), dotsPerLine);
    int64_t top = std::min<int64_t>(std::max<int64_t>(r.y, 0), h.Height);
    int64_t right = std::min<int64_t>(std::max<int64_t>(r.x + std::max<int64_t>(r.width, 0), left),
                                      dotsPerLine);
    int64_t bottom =
        std::min<int64_t>(std::max<int64_t>(r.y + std::max<int64_t>(r.height, 0), top), h.Height);
    counts.region = {left, top, right - left, bottom - top};
    const bool empty = right == left || bottom == top;

    // The window: 1 mm square when the resolution is known, a pixel being n dots wide.
    if (settings.tacWindow) {
        counts.tacWindow = *settings.tacWindow;
    } else if (h.XDPI > 0 && h.YDPI > 0) {
        // At 600 x 600 dpi with n = 2 there are 1200 dots per inch across, so the window is 47
        // dots wide (47.24 rounded) and 24 lines high (23.62 rounded).
        const double dotsPerInch = static_cast<double>(h.XDPI) * (n >= 1 ? n : 1);
        counts.tacWindow = {std::max<int64_t>(std::llround(dotsPerInch / 25.4), 1),
                            std::max<int64_t>(std::llround(h.YDPI / 25.4), 1)};
    } else {
        counts.tacWindow = {64, 64};
    }
    // The sizes are used as divisors and loop steps below, so a setting of 0 or less is raised to
    // 1.
    counts.tacWindow[0] = std::max<int64_t>(counts.tacWindow[0], 1);
    counts.tacWindow[1] = std::max<int64_t>(counts.tacWindow[1], 1);
    counts.tacLimitPercent = settings.tacLimitPercent < 0 ? 0 : settings.tacLimitPercent;

    const int64_t recordDots = int64_t{h.BytesPerLine} * 8;
    counts.channels.resize(static_cast<size_t>(h.Colors));
    for (int64_t c = 0; c < h.Colors; ++c) {
        ChannelCount& channel = counts.channels[static_cast<size_t>(c)];
        // Every level, also for a region without pixels.
        if (n >= 2 && n <= 16)
            channel.levels.assign(static_cast<size_t>((1 << n) - 1), 0);
        // The test for an empty region matters when it has lines but no width: without it the
        // padding of those lines would still be counted.
        for (int64_t y = top; y < bottom && !empty; ++y) {
            for (int64_t x = left; x < right; ++x)
                channel.dots += f.Dot(c, y, x) ? 1 : 0;
            // Padding belongs to the whole line, so it is counted for each line of the region
            // whatever its left and right edges.
            for (int64_t x = dotsPerLine; x < recordDots; ++x)
                channel.paddingDots += f.Dot(c, y, x) ? 1 : 0;
            if (n >= 2 && n <= 16) {
                // Only pixels lying wholly inside the region count. With n = 2 and a region from
                // dot 3 to 9, these are pixels 2 and 3; pixel 1 starts too early and pixel 4 would
                // end at dot 10.
                for (int64_t p = 0; n * p + n <= right; ++p) {
                    if (n * p < left)
                        continue;
                    int64_t value = 0;
                    // The first dot is the high bit: for n = 2, dots 1 and 0 give value 2, counted
                    // in levels[1]. Value 0 has no entry, which is why there are 2^n - 1 levels.
                    for (int64_t k = 0; k < n; ++k)
                        value = value * 2 + (f.Dot(c, y, n * p + k) ? 1 : 0);
                    if (value > 0)
                        ++channel.levels[static_cast<size_t>(value - 1)];
                }
            }
        }
        if (n == 1)
            channel.levels = {channel.dots};
    }

    // Every window that meets the region, over its part inside the region.
    struct Window {
        DotRect box;
        int64_t area = 0;
        double load = 0;
        bool hot = false;
    };
    // Keyed by (window row, window column), so walking the map goes top to bottom and left to
    // right. The order of hotWindows depends on this.
    std::map<std::pair<int64_t, int64_t>, Window> windows;
    const int64_t ww = counts.tacWindow[0];
    const int64_t wh = counts.tacWindow[1];
    if (!empty) {
        for (int64_t i = top / wh; i * wh < bottom; ++i) {
            for (int64_t j = left / ww; j * ww < right; ++j) {
                const int64_t wx0 = std::max(j * ww, left), wx1 = std::min((j + 1) * ww, right);
                const int64_t wy0 = std::max(i * wh, top), wy1 = std::min((i + 1) * wh, bottom);
                int64_t sum = 0;
                for (int64_t c = 0; c < h.Colors; ++c) {
                    if (!settings.tacChannels[static_cast<size_t>(c)])
                        continue;
                    for (int64_t y = wy0; y < wy1; ++y) {
                        for (int64_t x = wx0; x < wx1; ++x)
                            sum += f.Dot(c, y, x) ? 1 : 0;
                    }
                }
                Window w;
                w.box = {wx0, wy0, wx1 - wx0, wy1 - wy0};
                w.area = (wx1 - wx0) * (wy1 - wy0);
                // The divisor is the part inside the region, so edge windows are not diluted.
                // Channels add up, so the load can pass 100: 40 set dots in a 4 x 4 window give
                // 250.
                w.load = static_cast<double>(sum) * 100.0 / static_cast<double>(w.area);
                // A load exactly at the limit is not hot.
                w.hot = w.load > counts.tacLimitPercent;
                counts.maxPercent = std::max(counts.maxPercent, w.load);
                windows[{i, j}] = w;
            }
        }
    }
    for (const auto& [key, window] : windows) {
        if (window.hot)
            counts.hotWindows.push_back({window.box, window.load});
    }
    // Flood fill over hot windows that share an edge.
    std::map<std::pair<int64_t, int64_t>, bool> seen;
    for (const auto& [key, window] : windows) {
        if (!window.hot || seen[key])
            continue;
        // Area and peak start at 0 because the starting window is queued too and adds its own
        // share when it is taken out.
        HotSpot spot{window.box, 0, 0};
        int64_t x1 = window.box.x + window.box.width, y1 = window.box.y + window.box.height;
        std::deque<std::pair<int64_t, int64_t>> queue{key};
        seen[key] = true;
        while (!queue.empty()) {
            const auto at = queue.front();
            queue.pop_front();
            const Window& w = windows[at];
            spot.box.x = std::min(spot.box.x, w.box.x);
            spot.box.y = std::min(spot.box.y, w.box.y);
            x1 = std::max(x1, w.box.x + w.box.width);
            y1 = std::max(y1, w.box.y + w.box.height);
            spot.areaDots += w.area;
            spot.peakPercent = std::max(spot.peakPercent, w.load);
            const std::pair<int64_t, int64_t> next[] = {{at.first - 1, at.second},
                                                        {at.first + 1, at.second},
                                                        {at.first, at.second - 1},
                                                        {at.first, at.second + 1}};
            // Diagonal neighbours are left out, so two windows touching only at a corner form two
            // spots. A window is marked as seen when queued, not when taken out, so two neighbours
            // cannot queue it twice.
            for (const auto& near : next) {
                const auto found = windows.find(near);
                if (found != windows.end() && found->second.hot && !seen[near]) {
                    seen[near] = true;
                    queue.push_back(near);
                }
            }
        }
        // The box bounds the whole spot and may enclose windows that are not hot, so areaDots can
        // be smaller than its width times height.
        spot.box.width = x1 - spot.box.x;
        spot.box.height = y1 - spot.box.y;
        counts.hotspots.push_back(spot);
    }
    // Highest peak first, then largest area. The box breaks the remaining ties because std::sort
    // does not keep equal elements in order.
    std::sort(counts.hotspots.begin(), counts.hotspots.end(),
              [](const HotSpot& a, const HotSpot& b) {
                  if (a.peakPercent != b.peakPercent)
                      return a.peakPercent > b.peakPercent;
                  if (a.areaDots != b.areaDots)
                      return a.areaDots > b.areaDots;
                  return std::tie(a.box.y, a.box.x, a.box.width, a.box.height) <
                         std::tie(b.box.y, b.box.x, b.box.width, b.box.height);
              });

    // The checks are about the whole file, whatever the region: its padding dots in every
    // line, and whether a channel has a dot anywhere in the image. An image of no dots per line
    // is counted as nothing, its padding included, as an empty region is.
    int64_t padding = 0;
    int64_t firstPadding = -1;
    std::vector<bool> inked(static_cast<size_t>(h.Colors), false);
    for (int64_t c = 0; c < h.Colors && dotsPerLine > 0 && settings.fileChecks; ++c) {
        for (int64_t y = 0; y < h.Height; ++y) {
            // Once a channel has shown a dot its remaining lines need no test, but they are still
            // walked for padding.
            if (!inked[static_cast<size_t>(c)] && !f.DotsClear(c, y, dotsPerLine))
                inked[static_cast<size_t>(c)] = true;
            for (int64_t x = dotsPerLine; x < recordDots; ++x) {
                if (f.Dot(c, y, x)) {
                    ++padding;
                    const int64_t offset = 48 + (y * h.Colors + c) * h.BytesPerLine + x / 8;
                    if (firstPadding < 0 || offset < firstPadding)
                        firstPadding = offset;
                }
            }
        }
    }

    // The checks, in the report's order, when they are asked for.
    if (!settings.fileChecks) {
        std::fclose(f.file);
        return counts;
    }
    // Held at the largest 64-bit length where a hostile header claims more.
    const __int128 whole = 48 + static_cast<__int128>(h.Height) * h.Colors * h.BytesPerLine;
    // The product can reach about 5.5e19, beyond the 64-bit limit of about 9.2e18, hence the
    // 128-bit sum.
    const int64_t complete = whole > INT64_MAX ? INT64_MAX : static_cast<int64_t>(whole);
    if (f.length < complete) {
        int64_t missing = 0;
        for (int64_t y = 0; y < h.Height; ++y)
            missing += 48 + (y + 1) * h.Colors * h.BytesPerLine > f.length ? 1 : 0;
        counts.checks.push_back(
            {"short-file", CheckSeverity::Error,
             Text(kMsgCheckShortFile, static_cast<long long>(missing), h.Height,
                  static_cast<long long>(f.length), static_cast<long long>(complete - f.length)),
             f.length});
    }
    if (f.length > complete) {
        counts.checks.push_back(
            {"trailing-bytes", CheckSeverity::Warning,
             Text(kMsgCheckTrailingBytes, static_cast<long long>(f.length - complete)), complete});
    }
    if (padding > 0) {
        counts.checks.push_back(
            {"padding-dots", CheckSeverity::Warning,
             Text(kMsgCheckPaddingDots, static_cast<long long>(padding), dotsPerLine),
             firstPadding});
    }
    if (h.BitsPerPixel != n) {
        counts.checks.push_back({"stored-bits-per-pixel", CheckSeverity::Info,
                                 Text(kMsgCheckStoredBitsPerPixel, h.BitsPerPixel, n), 32});
    }
    if (h.XDPI <= 0 || h.YDPI <= 0) {
        // Handled first so that the remainder below never divides by zero. There, 1200 x 600
        // passes and 1200 x 800 is reported.
        counts.checks.push_back(
            {"no-dpi", CheckSeverity::Warning, Text(kMsgCheckNoDpi, h.XDPI, h.YDPI), 4});
    } else if (std::max(h.XDPI, h.YDPI) % std::min(h.XDPI, h.YDPI) != 0) {
        counts.checks.push_back(
            {"dpi-ratio", CheckSeverity::Warning, Text(kMsgCheckDpiRatio, h.XDPI, h.YDPI), 4});
    }
    for (int64_t c = 0; c < h.Colors; ++c) {
        // With no dots per line the scan above did not run, so every channel is reported as empty.
        if (!inked[static_cast<size_t>(c)]) {
            counts.checks.push_back({"empty-channel", CheckSeverity::Info,
                                     Text(kMsgCheckEmptyChannel, Name(c).c_str()), std::nullopt});
        }
    }
    std::fclose(f.file);
    return counts;
}

// Works in two passes: the first finds the strongest share for each pixel, the second blends once.
// Blending inside the window loop would tint a pixel again for every dot that lands on it.
PixelCanvas LiteralInkLoadTint(const PixelCanvas& picture, const ViewState& view,
                               const std::vector<HotWindow>& windows, double limitPercent) {
    PixelCanvas out = picture;
    const double zoom = view.m_zoom;
    // A share of -1 marks a pixel no window reaches, which keeps its colour.
    std::vector<double> shares(static_cast<size_t>(out.Width()) * out.Height(), -1);
    for (const HotWindow& w : windows) {
        // The excess is measured against the limit, or against 100 when the limit is lower, and
        // held to 0 to 1. A load of 450 with a limit of 300 gives 0.5 and a share of 0.5; shares
        // run from 0.25 to 0.75.
        double over = (w.loadPercent - limitPercent) / (limitPercent > 100 ? limitPercent : 100);
        over = over < 0 ? 0 : over > 1 ? 1 : over;
        const double share = 0.25 + 0.5 * over;
        for (int64_t y = w.box.y; y < w.box.y + w.box.height; ++y) {
            const auto py0 = static_cast<int64_t>(static_cast<double>(y - view.m_originY) * zoom);
            int64_t py1 = static_cast<int64_t>(static_cast<double>(y + 1 - view.m_originY) * zoom);
            if (py1 <= py0)
                py1 = py0 + 1;
            for (int64_t x = w.box.x; x < w.box.x + w.box.width; ++x) {
                const auto px0 =
                    static_cast<int64_t>(static_cast<double>(x - view.m_originX) * zoom);
                int64_t px1 =
                    static_cast<int64_t>(static_cast<double>(x + 1 - view.m_originX) * zoom);
                if (px1 <= px0)
                    px1 = px0 + 1;
                for (int64_t py = py0; py < py1; ++py)
                    for (int64_t px = px0; px < px1; ++px)
                        if (px >= 0 && py >= 0 && px < out.Width() && py < out.Height()) {
                            double& at = shares[static_cast<size_t>(py * out.Width() + px)];
                            at = at > share ? at : share;
                        }
            }
        }
    }
    for (int32_t py = 0; py < out.Height(); ++py) {
        for (int32_t px = 0; px < out.Width(); ++px) {
            const double share = shares[static_cast<size_t>(py) * out.Width() + px];
            if (share < 0)
                continue;
            // The weights s and 256 - s add up to 256, so the shift by 8 keeps each channel within
            // 0 to 255. Red, the low byte, moves toward 255 and the others toward 0: white at
            // share 0.25 has s = 64 and becomes 255, 191, 191.
            const auto s = static_cast<uint32_t>(share * 256);
            const COLORREF c = out.GetPixel(px, py);
            const uint32_t r = ((c & 0xFF) * (256 - s) + 255 * s) >> 8;
            const uint32_t g = (((c >> 8) & 0xFF) * (256 - s)) >> 8;
            const uint32_t b = (((c >> 16) & 0xFF) * (256 - s)) >> 8;
            out.SetPixel(px, py, r | g << 8 | b << 16);
        }
    }
    return out;
}

}  // namespace velmora::test
