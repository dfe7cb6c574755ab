// The product's draw against the literal transcription, on generated files and views.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <random>
#include <sstream>

#include "base/parallel.h"
#include "fake_user_interaction.h"
#include "literal_reference.h"
#include "picture_assertion.h"
#include "rip/velmora_doc.h"
#include "rip_file_builder.h"
#include "view/compose.h"

namespace velmora {
namespace {

using test::FakeUserInteraction;
using test::ReferenceCompose;
using test::ReferenceDocSettings;
using test::ReferenceLoadRegion;
using test::RipFileBuilder;
using test::SamePicture;
using test::TempDir;

// One file, its display settings and two views, drawn one after the other from the same open
// document, so the second draw starts with the buffers that the first one left.
struct GeneratedCase {
    int32_t colors = 1;
    int32_t bytesPerLine = 0;
    int32_t lines = 0;
    int32_t width = 0;
    double density = 0.5;
    int64_t fileLength = -1;  // -1: complete
    ReferenceDocSettings settings;
    ViewState views[2];
    int32_t clientWidth = 0;
    int32_t clientHeight = 0;

    std::string Describe(int index) const {
        std::ostringstream out;
        out << "case " << index << ": Colors " << colors << ", BytesPerLine " << bytesPerLine
            << ", Height " << lines << ", Width " << width << ", density " << density
            << ", file length " << fileLength << ", client " << clientWidth << "x" << clientHeight
            << "\n  visible/offsets:";
        for (int c = 0; c < colors; ++c) {
            out << " " << c << (settings.channelVisible[c] ? "" : "(hidden)") << "@"
                << settings.viewOffsetX[c] << "," << settings.viewOffsetY[c];
        }
        return out.str();
    }
};

std::string DescribeView(const ViewState& view) {
    std::ostringstream out;
    out << "origin " << view.m_originX << "," << view.m_originY << " zoom " << view.m_zoom;
    return out.str();
}

// Takes everything from the one random engine, so a pick added, dropped or moved changes the cases
// after it. To get case 7 again, the cases 0 to 6 have to be generated first.
GeneratedCase Generate(std::mt19937& random) {
    auto pick = [&](int64_t low, int64_t high) {
        return std::uniform_int_distribution<int64_t>(low, high)(random);
    };
    auto chance = [&](double p) { return std::bernoulli_distribution(p)(random); };
    GeneratedCase c;
    c.colors = static_cast<int32_t>(pick(1, 12));
    const int64_t shape = pick(0, 9);
    if (shape == 0) {
        // Records far longer than the window's part: one read per record.
        c.bytesPerLine = static_cast<int32_t>(pick(4200, 5200));
        c.lines = static_cast<int32_t>(pick(1, 24));
    } else if (shape == 1) {
        c.bytesPerLine = static_cast<int32_t>(pick(200, 700));
        c.lines = static_cast<int32_t>(pick(50, 300));
    } else if (shape == 2) {
        c.bytesPerLine = 0;
        c.lines = static_cast<int32_t>(pick(0, 40));
    } else {
        c.bytesPerLine = static_cast<int32_t>(pick(1, 40));
        c.lines = static_cast<int32_t>(pick(0, 160));
    }
    switch (pick(0, 3)) {
        case 0:  // DotsPerLine not a whole number of bytes
            // With 5 bytes per line and a pick of 3, Width is 40 - 3 = 37. The lower bound of 1
            // keeps Width positive when a line has no bytes.
            c.width = std::max<int32_t>(c.bytesPerLine * 8 - static_cast<int32_t>(pick(0, 7)), 1);
            break;
        case 1:  // two bits per pixel
            c.width = std::max(c.bytesPerLine * 4, 1);
            break;
        case 2:  // a negative Width: DotsPerLine 8 x BytesPerLine
            c.width = -std::max(c.bytesPerLine * 8, 1);
            break;
        default:
            c.width = std::max(c.bytesPerLine * 8, 1);
    }
    c.density = chance(0.2) ? 0.02 : std::uniform_real_distribution<double>(0.05, 0.95)(random);
    // 48 bytes of header, then the rows of all colours: 3 colours of 5 lines with 4 bytes make 48
    // + 60 = 108. About one file in four is cut somewhere between the two, possibly inside a row.
    const int64_t complete = 48 + int64_t{c.colors} * c.bytesPerLine * c.lines;
    if (chance(0.25))
        c.fileLength = pick(48, std::max<int64_t>(complete, 48));

    // Slots with the same offsets are drawn together: most files keep every offset at 0.
    const int64_t offsetKind = pick(0, 4);
    for (int slot = 0; slot < MAX_CHANNELS; ++slot) {
        c.settings.channelVisible[slot] = chance(0.85) ? 1 : 0;
        int32_t dx = 0;
        int32_t dy = 0;
        // In about one file in five, half of the slots or so share the offset (8, -3) and the rest
        // stay at 0, which gives groups of equal offsets.
        if (offsetKind == 1 && chance(0.5)) {
            dx = 8;
            dy = -3;
        } else if (offsetKind >= 2) {
            // Here each slot picks its own offset; about one slot in twenty draws from the range
            // up to 3000 instead of 40.
            const bool far = chance(0.05);
            dx = static_cast<int32_t>(far ? pick(-3000, 3000) : pick(-40, 40));
            dy = static_cast<int32_t>(far ? pick(-3000, 3000) : pick(-40, 40));
        }
        c.settings.viewOffsetX[slot] = dx;
        c.settings.viewOffsetY[slot] = dy;
    }
    // About one window in six has a width of at most 12 pixels, 0 included; the height is picked
    // the same way on its own.
    c.clientWidth = static_cast<int32_t>(pick(0, 5) == 0 ? pick(0, 12) : pick(13, 260));
    c.clientHeight = static_cast<int32_t>(pick(0, 5) == 0 ? pick(0, 12) : pick(13, 200));

    const int32_t dots = c.bytesPerLine * 8;
    for (ViewState& view : c.views) {
        const int64_t zoomKind = pick(0, 19);
        if (zoomKind == 0) {
            const float others[] = {0.75f, 0.3f, 0.6f, 1.5f, 3.0f};
            view.m_zoom = others[pick(0, 4)];
        } else {
            // ldexp gives the power of two exactly, from 1/64 to 64; about one view in twenty
            // takes a zoom from the list above instead.
            view.m_zoom = std::ldexp(1.0f, static_cast<int>(pick(-6, 6)));
        }
        const int64_t originKind = pick(0, 9);
        if (originKind == 0) {
            view.m_originX = static_cast<int32_t>(dots + pick(1, 100));
            view.m_originY = static_cast<int32_t>(c.lines + pick(1, 50));
        } else if (originKind == 1) {
            view.m_originX = static_cast<int32_t>(pick(-30, -1));
            view.m_originY = static_cast<int32_t>(pick(-30, -1));
        } else {
            // The upper ends are included, so the origin may stand just past the last dot or line.
            view.m_originX = static_cast<int32_t>(pick(0, std::max(dots, 1)));
            view.m_originY = static_cast<int32_t>(pick(0, std::max(c.lines, 1)));
        }
    }
    return c;
}

// The load runs in bands on the shared workers: one worker, two, and all of them must each
// give the literal picture.
class ComposeEqualityTest : public ::testing::TestWithParam<int32_t> {};

// Each case is written to disk, opened, given its settings and drawn for both views; region size
// and picture must agree with the reference, which is worked out from the file anew for each view.
TEST_P(ComposeEqualityTest, ProductDrawsExactlyWhatTheLiteralTranscriptionDraws) {
    // Lives through the whole loop when a limit is asked for; the parameter 0 sets none.
    std::optional<ScopedWorkerLimit> limit;
    if (GetParam() > 0)
        limit.emplace(GetParam());
    TempDir dir;
    // The fixed seed gives each worker count the same 400 cases. The C++ standard does not fix the
    // algorithms of the distributions, so another standard library may give other cases.
    std::mt19937 random(20261230);
    constexpr int kCases = 400;
    for (int index = 0; index < kCases; ++index) {
        const GeneratedCase c = Generate(random);
        RipFileBuilder builder(c.colors, c.bytesPerLine, c.lines);
        builder.Header().Width = c.width;
        builder.FillRandom(static_cast<uint32_t>(index), c.density);
        const std::string path = dir.File("case" + std::to_string(index) + ".rip");
        builder.WriteTo(path, c.fileLength);

        FakeUserInteraction ui;
        CVELMORADoc doc(ui);
        ASSERT_TRUE(doc.OpenRipFile(path)) << c.Describe(index);
        doc.m_channelVisible = c.settings.channelVisible;
        doc.m_viewOffsetX = c.settings.viewOffsetX;
        doc.m_viewOffsetY = c.settings.viewOffsetY;
        for (const ViewState& view : c.views) {
            PixelCanvas product(c.clientWidth, c.clientHeight);
            ComposeChannelView(doc, view, product);
            const PixelCanvas reference =
                ReferenceCompose(path, c.settings, view, c.clientWidth, c.clientHeight);
            const auto region = ReferenceLoadRegion(path, view.m_originX, view.m_originY,
                                                    c.clientWidth, c.clientHeight, view.m_zoom);
            // The region is compared before the picture, so a wrong extent is reported as numbers
            // and not as a mass of differing dots.
            ASSERT_EQ(doc.m_regionWidthBytes, region.widthBytes)
                << c.Describe(index) << "\n  " << DescribeView(view);
            ASSERT_EQ(doc.m_regionHeight, region.height)
                << c.Describe(index) << "\n  " << DescribeView(view);
            ASSERT_EQ(doc.m_loadedWidthBytes, region.widthBytes);
            ASSERT_EQ(doc.m_loadedHeight, region.height);
            ASSERT_TRUE(SamePicture(product, reference, "case" + std::to_string(index)))
                << c.Describe(index) << "\n  " << DescribeView(view);
        }
        // Files cut short and files without rows must also open and draw without a message.
        ASSERT_TRUE(ui.messages.empty());
        ASSERT_TRUE(ui.messagesAfterPaint.empty());
        // Removed only after both views, since the reference reads the file by its path for each.
        std::filesystem::remove(path);
    }
}

INSTANTIATE_TEST_SUITE_P(Workers, ComposeEqualityTest, ::testing::Values(1, 2, 0),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             // Test names may hold only letters, digits and underscores and must
                             // differ: 1Workers, 2Workers and AllWorkers.
                             return info.param > 0 ? std::to_string(info.param) + "Workers"
                                                   : std::string("AllWorkers");
                         });

}  // namespace
}  // namespace velmora
