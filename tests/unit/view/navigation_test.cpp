/*
 * Checks the arithmetic that moves a view: stepping and zooming, fitting a page or a width,
 * showing a box, and holding the window on the image. Each function works on a plain ViewState, so
 * no document or window is needed. Most tests run from tables: a case gives the view before, the
 * inputs and the expected result, and the test body copies the view, makes the call and compares.
 * Navigate is given no image size, so it limits only the origin's range and the zoom; KeepOnImage
 * has to run after it to hold the view on an image. The fits are compared with a separate
 * reference, and the end stops also with a walk over the window's pixels.
 */
#include "view/navigation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <vector>

#include "case_name.h"
#include "literal_fit.h"

namespace velmora {
namespace {

// The ends of the 32-bit range serve both as origins and as steps, so that a sum or difference
// formed in 32 bits would overflow and show up as a wrong origin.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kStepX = 1000;  // the document's initial steps
constexpr int32_t kStepY = 500;

using enum NavigationCommand;

// One run of Navigate calls from a starting view. The steps are in dots and belong to the case,
// because Navigate takes them from its caller on each call.
struct NavigationCase {
    const char* name;
    ViewState before;
    std::vector<NavigationCommand> commands;
    int32_t stepX;
    int32_t stepY;
    ViewState after;
    bool redraws;  // what the last command returned
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// NavigationCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const NavigationCase& c, std::ostream* os) {
    *os << c.name;
}

class NavigationTest : public ::testing::TestWithParam<NavigationCase> {};

TEST_P(NavigationTest, MovesOriginAndZoom) {
    const NavigationCase& c = GetParam();
    // The parameter is const and shared, so the commands work on a copy. Each command starts from
    // the view that the one before it left.
    ViewState view = c.before;
    bool redraws = false;
    for (NavigationCommand command : c.commands)
        redraws = Navigate(view, command, c.stepX, c.stepY);
    EXPECT_EQ(view.m_originX, c.after.m_originX);
    EXPECT_EQ(view.m_originY, c.after.m_originY);
    // Exact comparison is right here: every expected zoom is a power of two, which a float holds
    // without rounding.
    EXPECT_EQ(view.m_zoom, c.after.m_zoom);
    EXPECT_EQ(redraws, c.redraws);
}

// Left subtracts the step and Right adds it, with the result held within 0 and INT32_MAX. Left
// from 1 by INT32_MIN would give 2147483649, so it ends at INT32_MAX; Right from -50 by 10 gives
// -40, so it ends at 0. The returned flag is not simply "the view changed": Left and Up at origin
// 0 return false even with a negative step, while Right at the maximum, a zero step and a reset at
// zoom 1 return true. A zoom command at its limit returns false.
INSTANTIATE_TEST_SUITE_P(
    Commands, NavigationTest,
    ::testing::Values(
        NavigationCase{
            "LeftAtZeroDoesNothing", {0, 0, 1}, {Left}, kStepX, kStepY, {0, 0, 1}, false},
        NavigationCase{"UpAtZeroDoesNothing", {0, 0, 1}, {Up}, kStepX, kStepY, {0, 0, 1}, false},
        NavigationCase{"LeftStopsAtZero", {300, 7, 1}, {Left}, kStepX, kStepY, {0, 7, 1}, true},
        NavigationCase{"UpStopsAtZero", {7, 200, 1}, {Up}, kStepX, kStepY, {7, 0, 1}, true},
        NavigationCase{"LeftByOneStep", {2500, 0, 1}, {Left}, kStepX, kStepY, {1500, 0, 1}, true},
        NavigationCase{"UpByOneStep", {0, 1200, 1}, {Up}, kStepX, kStepY, {0, 700, 1}, true},
        NavigationCase{"LeftFromOne", {1, 0, 1}, {Left}, kStepX, kStepY, {0, 0, 1}, true},
        NavigationCase{"RightThreeTimes",
                       {0, 0, 1},
                       {Right, Right, Right},
                       kStepX,
                       kStepY,
                       {3000, 0, 1},
                       true},
        NavigationCase{"DownTwice", {0, 0, 1}, {Down, Down}, kStepX, kStepY, {0, 1000, 1}, true},
        NavigationCase{"StepsComeFromTheCaller", {0, 0, 1}, {Right, Down}, 8, 3, {8, 3, 1}, true},
        NavigationCase{"ZoomInTwiceOutThriceReset",
                       {40, 30, 1},
                       {ZoomIn, ZoomIn, ZoomOut, ZoomOut, ZoomOut},
                       kStepX,
                       kStepY,
                       {40, 30, 0.5f},
                       true},
        NavigationCase{
            "ZoomResetKeepsOrigin", {40, 30, 0.5f}, {ZoomReset}, kStepX, kStepY, {40, 30, 1}, true},
        NavigationCase{"ZoomResetAtOneStillRedraws",
                       {40, 30, 1},
                       {ZoomReset},
                       kStepX,
                       kStepY,
                       {40, 30, 1},
                       true},
        // Zoom limits: 1/64 and 64 are reachable and not passed.
        NavigationCase{"ZoomInUpToMax", {0, 0, 32}, {ZoomIn}, kStepX, kStepY, {0, 0, 64}, true},
        NavigationCase{
            "ZoomInAtMaxDoesNothing", {0, 0, 64}, {ZoomIn}, kStepX, kStepY, {0, 0, 64}, false},
        NavigationCase{"ZoomOutDownToMin",
                       {0, 0, 1.0f / 32},
                       {ZoomOut},
                       kStepX,
                       kStepY,
                       {0, 0, 1.0f / 64},
                       true},
        NavigationCase{"ZoomOutAtMinDoesNothing",
                       {0, 0, 1.0f / 64},
                       {ZoomOut},
                       kStepX,
                       kStepY,
                       {0, 0, 1.0f / 64},
                       false},
        // Origin limits: saturate at INT32_MAX, never below 0.
        NavigationCase{
            "RightSaturates", {kMax - 10, 0, 1}, {Right}, kStepX, kStepY, {kMax, 0, 1}, true},
        NavigationCase{
            "DownSaturates", {0, kMax - 10, 1}, {Down}, kStepX, kStepY, {0, kMax, 1}, true},
        NavigationCase{
            "RightAtMaxStillRedraws", {kMax, 0, 1}, {Right}, kStepX, kStepY, {kMax, 0, 1}, true},
        NavigationCase{"RightWithMaxStep", {kMax, 0, 1}, {Right}, kMax, kStepY, {kMax, 0, 1}, true},
        NavigationCase{"RightWithZeroStep", {300, 0, 1}, {Right}, 0, kStepY, {300, 0, 1}, true},
        NavigationCase{"RightWithNegativeStepMovesBack",
                       {300, 0, 1},
                       {Right},
                       -100,
                       kStepY,
                       {200, 0, 1},
                       true},
        NavigationCase{"RightWithNegativeStepStopsAtZero",
                       {300, 0, 1},
                       {Right},
                       -1000,
                       kStepY,
                       {0, 0, 1},
                       true},
        NavigationCase{
            "DownWithMinStepStopsAtZero", {0, 300, 1}, {Down}, kStepX, kMin, {0, 0, 1}, true},
        NavigationCase{
            "RightWithNegativeStepAtZero", {0, 0, 1}, {Right}, -1, kStepY, {0, 0, 1}, true},
        NavigationCase{"LeftWithZeroStep", {300, 0, 1}, {Left}, 0, kStepY, {300, 0, 1}, true},
        NavigationCase{"LeftWithNegativeStepMovesForward",
                       {300, 0, 1},
                       {Left},
                       -100,
                       kStepY,
                       {400, 0, 1},
                       true},
        NavigationCase{
            "LeftWithMinStepSaturates", {1, 0, 1}, {Left}, kMin, kStepY, {kMax, 0, 1}, true},
        NavigationCase{
            "UpWithNegativeStepAtZeroDoesNothing", {0, 0, 1}, {Up}, kStepX, -100, {0, 0, 1}, false},
        NavigationCase{
            "LeftWithMaxStepStopsAtZero", {kMax, 0, 1}, {Left}, kMax, kStepY, {0, 0, 1}, true},
        NavigationCase{
            "NegativeOriginComesBackByRight", {-50, 0, 1}, {Right}, 10, kStepY, {0, 0, 1}, true}),
    test::ByName());

struct ZoomCase {
    const char* name;
    float zoom;
    bool reachable;
};

class ReachableZoomTest : public ::testing::TestWithParam<ZoomCase> {};

TEST_P(ReachableZoomTest, OnlyPowersOfTwoWithinTheLimits) {
    EXPECT_EQ(IsReachableZoom(GetParam().zoom), GetParam().reachable);
}

// The value just below 2 is the nearest smaller float, so the check may not allow any tolerance.
// 128 and 1/128 are powers of two but lie one doubling outside the limits. NaN needs its own case
// because every ordered comparison with it is false.
INSTANTIATE_TEST_SUITE_P(
    Zooms, ReachableZoomTest,
    ::testing::Values(ZoomCase{"One", 1.0f, true}, ZoomCase{"Two", 2.0f, true},
                      ZoomCase{"Max", 64.0f, true}, ZoomCase{"Min", 1.0f / 64, true},
                      ZoomCase{"Half", 0.5f, true}, ZoomCase{"Three", 3.0f, false},
                      ZoomCase{"ThreeQuarters", 0.75f, false},
                      ZoomCase{"JustBelowTwo", std::nextafter(2.0f, 0.0f), false},
                      ZoomCase{"PastMax", 128.0f, false}, ZoomCase{"BelowMin", 1.0f / 128, false},
                      ZoomCase{"Zero", 0.0f, false}, ZoomCase{"MinusOne", -1.0f, false},
                      ZoomCase{"Infinity", std::numeric_limits<float>::infinity(), false},
                      ZoomCase{"NaN", std::numeric_limits<float>::quiet_NaN(), false}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// Image size in dots and lines, client size in pixels. The expected zoom is not listed, as the
// test takes it from the reference.
struct FitCase {
    const char* name;
    int64_t dots;
    int64_t lines;
    int32_t clientWidth;
    int32_t clientHeight;
};

// Cases sit on both sides of a boundary: 1000 dots fill 1000 pixels at zoom 1, while 1001 need
// zoom 0.5, where they take 500.5 pixels. 40000 lines take 1250 pixels at 1/32, too many for 800,
// but 625 at 1/64. Where even 1/64 is too large, as for 2000000000 dots in 640 pixels, the zoom
// stays at 1/64. The last case multiplies in 64 bits, since eight times INT32_MAX does not fit in
// 32.
constexpr FitCase kFitCases[] = {
    {"TinyImageTakesTheLargestZoom", 3, 2, 1000, 800},
    {"ExactlyFillsAtOne", 1000, 800, 1000, 800},
    {"OneDotTooWideHalves", 1001, 10, 1000, 800},
    {"TallImageIsBoundByItsHeight", 100, 40000, 1000, 800},
    {"WideImageIsBoundByItsWidth", 300000, 20, 1000, 800},
    {"BeyondOneOverSixtyFourStaysThere", 2000000000, 2000000000, 640, 480},
    {"OnePixelClient", 1, 1, 1, 1},
    {"ExactlyOneOverEight", 8000, 6400, 1000, 800},
    {"LargestDotsPerLine", int64_t{8} * INT32_MAX, 5, 32767, 32767},
};

class FitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitTest, PageAndWidthTakeTheLargestPowerOfTwoThatFits) {
    const FitCase& c = GetParam();
    // The start differs from the expected result in both origins, so that a fit which forgot to
    // reset one of them would fail.
    ViewState page{123, 456, 4.0f};
    ASSERT_TRUE(FitPage(page, c.dots, c.lines, c.clientWidth, c.clientHeight));
    EXPECT_EQ(page.m_zoom, test::ReferenceFitZoom(c.dots, c.lines, c.clientWidth, c.clientHeight));
    EXPECT_EQ(page.m_originX, 0);
    EXPECT_EQ(page.m_originY, 0);
    EXPECT_TRUE(IsReachableZoom(page.m_zoom));

    // Fitting the width moves only the horizontal origin to 0. The vertical one must keep 456, so
    // the reader stays at the same line.
    ViewState width{123, 456, 4.0f};
    ASSERT_TRUE(FitWidth(width, c.dots, c.clientWidth));
    EXPECT_EQ(width.m_zoom, test::ReferenceFitZoom(c.dots, 0, c.clientWidth, 0));
    EXPECT_EQ(width.m_originX, 0);
    EXPECT_EQ(width.m_originY, 456);
}

INSTANTIATE_TEST_SUITE_P(Images, FitTest, testing::ValuesIn(kFitCases), test::ByName());

TEST(FitCommands, NoImageOrNoClientLeavesTheView) {
    const ViewState before{7, 9, 2.0f};
    // Each tuple has at least one zero among image and client sizes. A fit divides one by the
    // other, so these must be refused before the view is touched.
    for (const auto& [dots, lines, width, height] :
         {std::tuple{0, 0, 800, 600}, std::tuple{100, 0, 800, 600}, std::tuple{100, 100, 0, 600},
          std::tuple{100, 100, 800, 0}}) {
        ViewState view = before;
        EXPECT_EQ(FitPage(view, dots, lines, width, height), false);
        EXPECT_EQ(view.m_zoom, before.m_zoom);
        EXPECT_EQ(view.m_originX, before.m_originX);
    }
    // One view serves both calls, first without dots and then without client width, because a
    // refused call must leave it as it was.
    ViewState view = before;
    EXPECT_FALSE(FitWidth(view, 0, 800));
    EXPECT_FALSE(FitWidth(view, 10, 0));
    EXPECT_EQ(view.m_originX, 7);
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// Whether the window of clientWidth x clientHeight pixels at the view shows at least one dot of
// the image, by walking its pixels and the dots each stands for (a block of them below zoom 1).
bool ShowsSomeOfTheImage(const ViewState& view, int64_t dots, int64_t lines, int32_t clientWidth,
                         int32_t clientHeight) {
    // The same walk serves both axes. The origin is widened to 64 bits, so adding a pixel's
    // distance to an origin of INT32_MAX cannot overflow.
    const auto axisShows = [&](int64_t origin, int64_t extent, int32_t client) {
        for (int32_t pixel = 0; pixel < client; ++pixel) {
            // First and last dot under this pixel, both inclusive. At zoom 1/8 pixel 0 covers
            // origin to origin + 7; at zoom 2 pixels 2 and 3 both give origin + 1, as the ceiling
            // less one brings the end back to the same dot.
            const int64_t first = origin + static_cast<int64_t>(std::floor(pixel / view.m_zoom));
            const int64_t last =
                origin + static_cast<int64_t>(std::ceil((pixel + 1) / view.m_zoom)) - 1;
            // The pixel's run of dots overlaps the image's range, 0 to extent - 1. With an extent
            // of 0 this can't hold for a run that starts at 0 or later.
            if (last >= 0 && first < extent)
                return true;
        }
        return false;
    };
    // Both axes must overlap: a window level with the image but beside it shows none of it.
    return axisShows(view.m_originX, dots, clientWidth) &&
           axisShows(view.m_originY, lines, clientHeight);
}

// Only the origins are listed as results, since the zoom must come back unchanged.
struct EndStopCase {
    const char* name;
    int64_t dots;
    int64_t lines;
    ViewState before;
    int32_t originX;  // after
    int32_t originY;
};

// More dots than a 32-bit origin can reach, so in these cases the origin's own range is the limit
// and not the image's last dot.
constexpr int64_t kHugeDots = int64_t{8} * INT32_MAX;

// A client of 800 x 600 pixels throughout.
constexpr EndStopCase kEndStopCases[] = {
    {"TwoPageDownsAtOneEighthStopAtTheLastLine", 1000, 7920, {0, 8640, 0.125f}, 0, 7919},
    {"PartlyShownIsLeftAlone", 1000, 7920, {0, 4320, 0.125f}, 0, 4320},
    {"LastLineAtTheTopIsLeftAlone", 1000, 7920, {0, 7919, 0.125f}, 0, 7919},
    {"PastTheLastDotAtSixtyFour", 100, 100, {5000, 99, 64.0f}, 99, 99},
    {"TinyImageAtOneOverSixtyFour", 1, 1, {500, 70000, 1.0f / 64}, 0, 0},
    {"HugeImageKeepsTheLargestOrigin", kHugeDots, kHugeDots, {kMax, kMax, 1.0f / 64}, kMax, kMax},
    {"BeforeTheImageStopsWhereItsFirstDotIsAtTheFarEdge",
     100,
     100,
     {-5000, -601, 1.0f},
     -799,
     -599},
    {"BeforeTheImageAtOneOverSixtyFour", 100, 100, {kMin, -38400, 1.0f / 64}, -51199, -38399},
    {"BeforeTheImageButShownIsLeftAlone", 100, 100, {-799, -599, 1.0f}, -799, -599},
    {"TwoPixelsPerDot", 10, 10, {-3000, 400, 2.0f}, -399, 9},
};

class EndStopTest : public ::testing::TestWithParam<EndStopCase> {};

// Towards the end, the origin may reach the last dot: 7920 lines give 7919. Towards the start, the
// window's last pixel must still show dot 0. At zoom 1 that is pixel 799, so the lowest origin is
// -799; at zoom 2 it shows dot 399, giving -399; at 1/64 its block ends 800 * 64 - 1 dots along,
// giving -51199.
TEST_P(EndStopTest, KeepsSomeOfTheImageInTheWindow) {
    const EndStopCase& c = GetParam();
    ViewState view = c.before;
    const bool changed = KeepOnImage(view, c.dots, c.lines, 800, 600);
    EXPECT_EQ(view.m_originX, c.originX);
    EXPECT_EQ(view.m_originY, c.originY);
    EXPECT_EQ(view.m_zoom, c.before.m_zoom);
    // The return value must be true exactly when an origin was moved, so a caller can tell whether
    // the view was corrected.
    EXPECT_EQ(changed, c.originX != c.before.m_originX || c.originY != c.before.m_originY);
    EXPECT_TRUE(ShowsSomeOfTheImage(view, c.dots, c.lines, 800, 600));
}

INSTANTIATE_TEST_SUITE_P(Origins, EndStopTest, testing::ValuesIn(kEndStopCases), test::ByName());

TEST(EndStop, RepeatedStepsStopAtTheEdgeAtEveryZoom) {
    // The toolbar's steps, taken until they stop: every step is the document's own until the
    // image would leave the window, and the window never goes blank.
    for (const float zoom : {1.0f / 64, 0.125f, 1.0f, 64.0f}) {
        // The three sizes cover different ends: a single dot pulls every step back to 0, 7920 dots
        // stop the eighth step of 1000 at 7919, and the huge image is never reached by 50 steps,
        // so no step may be shortened.
        for (const auto& [dots, lines] :
             {std::pair<int64_t, int64_t>{1, 1}, {7920, 7920}, {kHugeDots, INT32_MAX}}) {
            ViewState view{0, 0, zoom};
            for (int step = 0; step < 50; ++step) {
                ViewState next = view;
                Navigate(next, Right, kStepX, kStepY);
                Navigate(next, Down, kStepX, kStepY);
                // Kept before the end stop is applied, so that the expected origin can be worked
                // out from the unlimited step.
                const ViewState moved = next;
                KeepOnImage(next, dots, lines, 800, 600);
                ASSERT_TRUE(ShowsSomeOfTheImage(next, dots, lines, 800, 600));
                EXPECT_EQ(next.m_originX,
                          std::min<int64_t>(moved.m_originX, std::max<int64_t>(dots - 1, 0)));
                EXPECT_EQ(next.m_originY, std::min<int64_t>(moved.m_originY, lines - 1));
                // The next step starts from the corrected view. Repeated steps at the edge
                // therefore can't pile up distance beyond the image.
                view = next;
            }
        }
    }
}

TEST(EndStop, NoImageOrNoClientLeavesTheView) {
    for (const auto& [dots, lines, width, height] :
         {std::tuple{0, 0, 800, 600}, std::tuple{100, 0, 800, 600}, std::tuple{100, 100, 0, 600},
          std::tuple{100, 100, 800, 0}}) {
        // An origin of 5000 lies well outside the 100 dots, so the view would be corrected if
        // there were an image and a client to measure against.
        ViewState view{5000, 5000, 1.0f};
        EXPECT_FALSE(KeepOnImage(view, dots, lines, width, height));
        EXPECT_EQ(view.m_originX, 5000);
        EXPECT_EQ(view.m_originY, 5000);
    }
}

// The box is given in dots with 64-bit sides, as it may be wider than a 32-bit origin can address.
struct BoxCase {
    const char* name;
    ViewState before;
    int64_t x, y, width, height;
    ViewState after;
};

// A client of 800 x 600 pixels throughout.
constexpr BoxCase kBoxCases[] = {
    {"FittingBoxKeepsTheZoom", {0, 0, 2.0f}, 10000, 20000, 100, 100, {9850, 19900, 2.0f}},
    {"WideBoxZoomsOutUntilItFits", {0, 0, 4.0f}, 10000, 20000, 1000, 10, {9700, 19405, 0.5f}},
    {"TallBoxZoomsOutUntilItFits", {0, 0, 1.0f}, 0, 100000, 10, 601, {0, 99700, 0.5f}},
    {"ExactFitStays", {0, 0, 1.0f}, 5000, 5000, 800, 600, {5000, 5000, 1.0f}},
    {"NeverZoomsIn", {0, 0, 1.0f / 64}, 100000, 100000, 1, 1, {74400, 80800, 1.0f / 64}},
    {"HugeBoxStopsAtTheSmallestZoom", {0, 0, 64.0f}, 0, 0, kHugeDots, 8, {kMax, 0, 1.0f / 64}},
    {"NearTheStartHeldAtZero", {0, 0, 64.0f}, 3, 3, 1, 1, {0, 0, 64.0f}},
};

class ShowBoxTest : public ::testing::TestWithParam<BoxCase> {};

// The zoom halves until the box fits 800 x 600 or 1/64 is reached, and never grows. The origin is
// then the box's middle less half the window in dots, held within 0 and INT32_MAX. For the wide
// box, 1000 dots fit first at 0.5, where the window spans 1600 x 1200 dots: 10000 + 500 - 800 =
// 9700 and 20000 + 5 - 600 = 19405.
TEST_P(ShowBoxTest, ZoomsOutUntilTheBoxFitsAndCentresIt) {
    const BoxCase& c = GetParam();
    ViewState view = c.before;
    ShowBox(view, c.x, c.y, c.width, c.height, 800, 600);
    EXPECT_EQ(view.m_zoom, c.after.m_zoom);
    EXPECT_EQ(view.m_originX, c.after.m_originX);
    EXPECT_EQ(view.m_originY, c.after.m_originY);
    EXPECT_TRUE(IsReachableZoom(view.m_zoom));
}

INSTANTIATE_TEST_SUITE_P(Boxes, ShowBoxTest, testing::ValuesIn(kBoxCases), test::ByName());

}  // namespace
}  // namespace velmora
