#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/pixel_canvas.h"
#include "fake_user_interaction.h"
#include "heap_meter.h"
#include "res/messages.h"
#include "rip/rip_header.h"
#include "rip/velmora_doc.h"
#include "rip_file_builder.h"
#include "view/compose.h"

// Every header field the document reads at its extremes, in every combination, with files of
// every length from nothing to a few records, opened and drawn at several zooms and origins.
// Accepted headers must draw without touching memory outside a buffer (the sanitizer build
// checks that) and with heap bounded by the window, whatever the header claims; refused ones
// must give their message.

namespace velmora {
namespace {

using test::FakeUserInteraction;
using test::TempDir;

constexpr int32_t kExtremes[] = {0, 1, -1, INT32_MAX, INT32_MIN};
constexpr int32_t kColorCounts[] = {0, 1, -1, INT32_MAX, INT32_MIN, 12, 13};
constexpr int64_t kLongestFile = RIP_HEADER_SIZE + 40;
constexpr int32_t kClientWidth = 64;
constexpr int32_t kClientHeight = 48;
// Far above what a 64 x 48 client needs and far below anything sized by the header.
constexpr int64_t kHeapBound = 4 << 20;

// The acceptance rules, computed in 64 bits: BitsPerPixel = (BytesPerLine x 8, wrapped to
// 32 bits) / Width, undefined for Width 0 and for a quotient beyond 32 bits; DotsPerLine =
// BitsPerPixel x Width wrapped to 32 bits. Empty when the header must be refused.
std::optional<int32_t> AcceptedDotsPerLine(int32_t bytesPerLine, int32_t width, int32_t height,
                                           int32_t colors) {
    const auto product = static_cast<int32_t>(static_cast<uint32_t>(bytesPerLine) * 8u);
    if (width == 0)
        return std::nullopt;
    const int64_t bitsPerPixel = int64_t{product} / width;
    if (bitsPerPixel > INT32_MAX)
        return std::nullopt;
    const auto dots =
        static_cast<int32_t>(static_cast<uint32_t>(bitsPerPixel) * static_cast<uint32_t>(width));
    if (colors < 1 || colors > 12 || dots < 0 || bytesPerLine < 0 || height < 0) {
        return std::nullopt;
    }
    return dots;
}

struct Draw {
    float zoom;
    bool atEnd;  // origin at (DotsPerLine, Height), else half-way
};
constexpr Draw kDraws[] = {
    {1.0f / 64, false}, {0.5f, true}, {1.0f, false}, {1.0f, true}, {64.0f, false}};

std::vector<uint8_t> HeaderBytes(int32_t bytesPerLine, int32_t height, int32_t width,
                                 int32_t colors) {
    RipHeader header;
    header.BytesPerLine = bytesPerLine;
    header.Height = height;
    header.Width = width;
    header.Colors = colors;
    std::vector<uint8_t> bytes(RIP_HEADER_SIZE);
    header.ToBytes(bytes.data());
    // Every record byte that the file holds is full of ink.
    bytes.resize(kLongestFile, 0xFF);
    return bytes;
}

TEST(HostileHeader, EveryExtremeOpensOrIsRefusedAndDrawsWithinTheWindow) {
    TempDir dir;
    const std::string path = dir.File("hostile.rip");
    for (const int32_t bytesPerLine : kExtremes) {
        for (const int32_t height : kExtremes) {
            for (const int32_t width : kExtremes) {
                for (const int32_t colors : kColorCounts) {
                    const std::vector<uint8_t> full =
                        HeaderBytes(bytesPerLine, height, width, colors);
                    const std::optional<int32_t> dots =
                        AcceptedDotsPerLine(bytesPerLine, width, height, colors);
                    // A refused header is refused at any length of 48 or more.
                    std::vector<int64_t> lengths = {0, RIP_HEADER_SIZE - 1, RIP_HEADER_SIZE,
                                                    kLongestFile};
                    if (dots) {
                        lengths.clear();
                        for (int64_t n = 0; n <= kLongestFile; ++n)
                            lengths.push_back(n);
                    }
                    for (const int64_t length : lengths) {
                        SCOPED_TRACE("BytesPerLine " + std::to_string(bytesPerLine) + ", Height " +
                                     std::to_string(height) + ", Width " + std::to_string(width) +
                                     ", Colors " + std::to_string(colors) + ", length " +
                                     std::to_string(length));
                        test::WriteWholeFile(
                            path, std::vector<uint8_t>(full.begin(), full.begin() + length));
                        FakeUserInteraction ui;
                        CVELMORADoc doc(ui);
                        const bool opened = doc.OpenRipFile(path);
                        if (length < RIP_HEADER_SIZE) {
                            ASSERT_FALSE(opened);
                            ASSERT_EQ(ui.messages, std::vector<std::string>{kMsgRipHeadError});
                            continue;
                        }
                        ASSERT_EQ(opened, dots.has_value());
                        if (!opened) {
                            ASSERT_EQ(ui.messages, std::vector<std::string>{kMsgRipHeadNotSupport});
                            continue;
                        }
                        ASSERT_TRUE(ui.messages.empty());
                        PixelCanvas canvas(kClientWidth, kClientHeight);
                        for (const Draw& draw : kDraws) {
                            const ViewState view{draw.atEnd ? *dots : *dots / 2,
                                                 draw.atEnd ? height : height / 2, draw.zoom};
                            const int64_t heapBefore = test::HeapBytesInUse();
                            test::ResetHeapPeak();
                            ComposeChannelView(doc, view, canvas);
                            ASSERT_LE(test::HeapPeakBytes() - heapBefore, kHeapBound)
                                << "zoom " << draw.zoom << ", origin " << view.m_originX << ", "
                                << view.m_originY;
                        }
                        ASSERT_TRUE(ui.messagesAfterPaint.empty());
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace velmora
