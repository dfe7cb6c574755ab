#pragma once

#include <cstdint>

#include "rip_file_builder.h"

namespace velmora::sample {

// The bundled test chart: eight channels named K C M Y LC LM R1 R2, one bit per pixel.
inline constexpr int32_t kChartChannels = 8;
inline constexpr int32_t kChartDots = 2400;
inline constexpr int32_t kChartLines = 1600;
inline constexpr int32_t kWedgeSteps = 11;  // 0 %, 10 %, ... 100 %
inline constexpr int32_t kCrossArm = 50;    // dots from a cross's centre to the end of an arm

struct ChartPoint {
    int32_t x;
    int32_t y;
};

struct ChartRect {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};

// Centres of the registration crosses, which every channel draws at the same place.
inline constexpr ChartPoint kCrossCentres[] = {{80, 80},   {1200, 80},   {2320, 80},
                                               {80, 1520}, {1200, 1520}, {2320, 1520}};

// How far a channel's whole drawing is moved from its nominal place (dots right, lines
// down), so that the overlay shows misregistration: M, LC and R2 are off, the rest are not.
ChartPoint ChannelShift(int32_t channel);
// Where `channel` draws step `step` of its halftone wedge, before its shift; each step's
// sides are multiples of the 8 x 8 dither cell.
ChartRect WedgeStepRect(int32_t channel, int32_t step);
// The dither level of a wedge step: the step covers level / 64 of its dots.
int32_t WedgeStepLevel(int32_t step);

// The chart, byte for byte the same on every call. Every channel carries the registration
// crosses, and in its own band its name in block letters, the halftone wedge with its
// percentages, and vertical and horizontal lines 1, 2, 3, 4, 6 and 8 dots wide; K also
// carries the frame and the title.
test::RipFileBuilder BuildSampleChart();

}  // namespace velmora::sample
