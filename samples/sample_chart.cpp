/*
 * Draws a test chart into a RIP file builder, one channel after another. BuildSampleChart makes a
 * ChannelPainter for each channel, lets it draw the registration crosses and hands it to DrawBand
 * for the name, the wedge and the line samples. Each shape ends in ChannelPainter::Dot, the one
 * place that adds the channel's shift and clips, so all other coordinates are nominal.
 */
#include "sample_chart.h"

#include <cstring>
#include <string>

namespace velmora::sample {
namespace {

// Band n starts at 180 + 155 * n: the eighth starts at 1265, and its lowest dots, the vertical
// lines, end before 1393, clear of the title at 1440.
constexpr int32_t kBandTop = 180;
constexpr int32_t kBandHeight = 155;
constexpr int32_t kContentTop = 8;  // from the top of a band
constexpr int32_t kWedgeLeft = 300;
constexpr int32_t kStepWidth = 120;
constexpr int32_t kStepHeight = 96;
constexpr int32_t kLineWidths[] = {1, 2, 3, 4, 6, 8};
// Indexed by channel number; the cases of ChannelShift rely on the same order.
constexpr const char* kChannelNames[kChartChannels] = {"K", "C", "M", "Y", "LC", "LM", "R1", "R2"};

// Thresholds 0 to 63, each once, so as many cells lie below a level as the level says: level 6
// sets 6 dots of every 64.
constexpr uint8_t kBayer[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
    {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
    {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21},
};

// Block letters on a 5 x 7 grid, for the channel names, the percentages and the title.
struct Glyph {
    char character;
    // Top row first; '#' is a set cell. Text reads five characters from each row.
    const char* rows[7];
};

constexpr Glyph kGlyphs[] = {
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#...#", "#...#", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
};

const Glyph* FindGlyph(char character) {
    for (const auto& glyph : kGlyphs) {
        if (glyph.character == character)
            return &glyph;
    }
    return nullptr;  // a space, or a character the chart never writes
}

// Draws one channel, moved by its shift and clipped to the chart.
class ChannelPainter {
  public:
    ChannelPainter(test::RipFileBuilder& chart, int32_t channel)
        : m_chart(chart), m_channel(channel), m_shift(ChannelShift(channel)) {}

    // Clipping comes after the shift, so a shape near an edge loses only the dots whose shifted
    // place is outside the chart.
    void Dot(int32_t x, int32_t y) {
        x += m_shift.x;
        y += m_shift.y;
        if (x < 0 || y < 0 || x >= kChartDots || y >= kChartLines)
            return;
        m_chart.SetDot(m_channel, y, x);
    }

    void Fill(int32_t x, int32_t y, int32_t width, int32_t height) {
        for (int32_t line = y; line < y + height; ++line) {
            for (int32_t dot = x; dot < x + width; ++dot)
                Dot(dot, line);
        }
    }

    // A one-dot outline just outside the rectangle.
    void Outline(const ChartRect& r) {
        // The top and bottom lines are two dots longer and so take the corners; the sides cover
        // just the height between them.
        Fill(r.x - 1, r.y - 1, r.width + 2, 1);
        Fill(r.x - 1, r.y + r.height, r.width + 2, 1);
        Fill(r.x - 1, r.y, 1, r.height);
        Fill(r.x + r.width, r.y, 1, r.height);
    }

    void Dither(const ChartRect& r, int32_t level) {
        for (int32_t y = 0; y < r.height; ++y) {
            for (int32_t x = 0; x < r.width; ++x) {
                // The pattern counts from the rectangle's own corner, and Dot shifts it later, so
                // its phase is the same in each step and channel. The comparison is strict: level
                // 0 sets nothing, level 64 sets every dot.
                if (kBayer[y % 8][x % 8] < level)
                    Dot(r.x + x, r.y + y);
            }
        }
    }

    // A cross with a ring around it: the arms show offsets along each axis, the ring shows
    // small ones at a glance.
    void RegistrationCross(ChartPoint centre) {
        Fill(centre.x - kCrossArm, centre.y, 2 * kCrossArm + 1, 1);
        Fill(centre.x, centre.y - kCrossArm, 1, 2 * kCrossArm + 1);
        constexpr int32_t kRadius = 30;
        for (int32_t dy = -kRadius; dy <= kRadius; ++dy) {
            for (int32_t dx = -kRadius; dx <= kRadius; ++dx) {
                const int32_t d = dx * dx + dy * dy;
                // Keeps points more than 29 and at most 30 dots from the centre (841 < d <= 900),
                // a ring about one dot thick, without taking a root.
                if (d <= kRadius * kRadius && d > (kRadius - 1) * (kRadius - 1)) {
                    Dot(centre.x + dx, centre.y + dy);
                }
            }
        }
    }

    // Returns the width drawn: six grid cells per character at `scale` dots per cell.
    int32_t Text(int32_t x, int32_t y, int32_t scale, const char* text) {
        const int32_t length = static_cast<int32_t>(std::strlen(text));
        for (int32_t i = 0; i < length; ++i) {
            const Glyph* glyph = FindGlyph(text[i]);
            // A skipped character still takes up its six columns, since the position comes from i;
            // that is how a space leaves a gap.
            if (glyph == nullptr)
                continue;
            for (int32_t row = 0; row < 7; ++row) {
                for (int32_t column = 0; column < 5; ++column) {
                    if (glyph->rows[row][column] == '#') {
                        Fill(x + (6 * i + column) * scale, y + row * scale, scale, scale);
                    }
                }
            }
        }
        // The blank sixth column after the last character is not counted: "100" at scale 2 gives
        // (18 - 1) * 2 = 34.
        return (6 * length - 1) * scale;
    }

  private:
    test::RipFileBuilder& m_chart;
    int32_t m_channel;
    ChartPoint m_shift;
};

void DrawBand(ChannelPainter& painter, int32_t channel) {
    // Must stay the same sum as in WedgeStepRect, or the outline below no longer fits around the
    // steps.
    const int32_t top = kBandTop + channel * kBandHeight + kContentTop;
    painter.Text(60, top, 12, kChannelNames[channel]);

    for (int32_t step = 0; step < kWedgeSteps; ++step) {
        const ChartRect r = WedgeStepRect(channel, step);
        painter.Dither(r, WedgeStepLevel(step));
        const std::string label = std::to_string(step * 10);
        // The width Text would return, needed here before drawing: the 34 dots of "100" start 43
        // dots into the 120-dot step.
        const int32_t labelWidth = (6 * static_cast<int32_t>(label.size()) - 1) * 2;
        painter.Text(r.x + (r.width - labelWidth) / 2, r.y + r.height + 8, 2, label.c_str());
    }
    painter.Outline({kWedgeLeft, top, kWedgeSteps * kStepWidth, kStepHeight});

    int32_t x = 1680;
    int32_t y = top;
    // One loop draws both sets: vertical lines step right with 16 blank dots between them,
    // horizontal ones step down with 12.
    for (const int32_t width : kLineWidths) {
        painter.Fill(x, top, width, 120);
        x += width + 16;
        painter.Fill(1900, y, 400, width);
        y += width + 12;
    }
}

}  // namespace

ChartPoint ChannelShift(int32_t channel) {
    switch (channel) {
        case 2:
            return {3, 0};  // M
        case 4:
            return {0, 2};  // LC
        case 7:
            return {-4, -2};  // R2
        default:
            return {0, 0};
    }
}

ChartRect WedgeStepRect(int32_t channel, int32_t step) {
    return {kWedgeLeft + step * kStepWidth, kBandTop + channel * kBandHeight + kContentTop,
            kStepWidth, kStepHeight};
}

int32_t WedgeStepLevel(int32_t step) {
    // Adding 5 rounds to the nearest level: step 1 gives 69 / 10 = 6, step 5 gives 32 and step 10
    // gives 64, the full cell.
    return (64 * step + 5) / 10;
}

test::RipFileBuilder BuildSampleChart() {
    test::RipFileBuilder chart(kChartChannels, kChartDots / 8, kChartLines);
    chart.Header().XDPI = 720;
    chart.Header().YDPI = 720;
    for (int32_t channel = 0; channel < kChartChannels; ++channel) {
        ChannelPainter painter(chart, channel);
        for (const ChartPoint centre : kCrossCentres)
            painter.RegistrationCross(centre);
        DrawBand(painter, channel);
        if (channel == 0) {
            // Two nested outlines make a frame two dots thick: columns 20 and 21 on the left, 2378
            // and 2379 on the right, with 20 blank dots outside.
            painter.Outline({22, 22, kChartDots - 44, kChartLines - 44});
            painter.Outline({21, 21, kChartDots - 42, kChartLines - 42});
            painter.Text(300, 1440, 5, "VELMORA TEST CHART");
        }
    }
    return chart;
}

}  // namespace velmora::sample
