/*
 * Changes a ViewState in place: steps, pointer moves, zooms and jumps are worked out in dots and
 * lines and saturate at the ends of 0..INT32_MAX. These moves know nothing of the image's size;
 * KeepOnImage applies that bound separately, and may leave an origin below 0. It reads the zoom in
 * the view, so it belongs after the move or zoom it bounds. Zooms change by doubling and halving,
 * which keeps a power of two exact and lets the code compare zooms with ==.
 */
#include "view/navigation.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmora {

namespace {

// origin + delta held within 0..INT32_MAX.
void MoveOrigin(int32_t& origin, int64_t delta) {
    // Added in 64 bits: 2147483647 + 100 does not fit 32 bits, and here it is held at 2147483647.
    origin = static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(origin) + delta, 0,
                                                      std::numeric_limits<int32_t>::max()));
}

// Moving back does nothing from an origin at or before the start of the image.
bool MoveOriginBack(int32_t& origin, int32_t step) {
    // KeepOnImage can leave a negative origin; going on from there would clamp it to 0 and so move
    // the view forward on a Left or Up.
    if (origin < 1)
        return false;
    // Widened before the sign is turned, since the negative of INT32_MIN does not fit an int32_t.
    MoveOrigin(origin, -static_cast<int64_t>(step));
    return true;
}

// `value` truncated toward zero and held within 0..INT32_MAX.
int32_t ClampOrigin(double value) {
    // Put as a negation so that a NaN gives 0 as well.
    if (!(value > 0))
        return 0;
    // Compared before the cast, because converting a double outside int32_t's range is undefined.
    return value >= std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                        : static_cast<int32_t>(value);
}

// The dots (lines) that `pixels` screen pixels stand for.
double DotsOfPixels(double pixels, float zoom) {
    return pixels / static_cast<double>(zoom);
}

// The largest power of two from kMinZoom to kMaxZoom with size x zoom <= room; size >= 1.
float FittingZoom(int64_t size, int64_t room) {
    // 2^e <= room / size  <=>  e <= log2(room / size); ilogb is exact on the quotient's
    // power, and one step back corrects a quotient that rounds up to the next power.
    const double ratio = static_cast<double>(room) / static_cast<double>(size);
    // With size 5000 and room 1200 the ratio is 0.24, its exponent -3 and the zoom 1/8: 625
    // pixels, where 1/4 would take 1250. The clamp holds the zoom within 1/64..64.
    int exponent = std::clamp(std::ilogb(ratio), -6, 6);
    while (exponent > -6 && std::ldexp(static_cast<double>(size), exponent) > room)
        --exponent;
    return std::ldexp(1.0f, exponent);
}

}  // namespace

bool ScrollByPixels(ViewState& view, double dx, double dy, double (&remainder)[2]) {
    int32_t* origins[2] = {&view.m_originX, &view.m_originY};
    const double moves[2] = {dx, dy};
    bool changed = false;
    for (int axis = 0; axis < 2; ++axis) {
        const double wanted = remainder[axis] + DotsOfPixels(moves[axis], view.m_zoom);
        const double whole = std::trunc(wanted);
        const double target = *origins[axis] + whole;
        const int32_t moved = ClampOrigin(target);
        // At zoom 4, a move of 3 pixels is 0.75 dots: nothing moves and 0.75 is kept. The next 3
        // pixels make 1.5, so the origin moves by 1 and 0.5 is kept. A clamped target differs from
        // `moved`, and its remainder is dropped so that it cannot build up against the limit.
        remainder[axis] = moved == target ? wanted - whole : 0.0;
        changed = changed || moved != *origins[axis];
        *origins[axis] = moved;
    }
    return changed;
}

bool ZoomAround(ViewState& view, int steps, int32_t px, int32_t py) {
    float zoom = view.m_zoom;
    // Steps left over at the limit are ignored, so a large count ends after a few rounds.
    for (; steps > 0 && zoom < kMaxZoom; --steps)
        zoom = zoom + zoom;
    for (; steps < 0 && zoom > kMinZoom; ++steps)
        zoom = zoom * 0.5f;
    // Leaves before the origin is touched, so zooming on at a limit does not shift the picture.
    if (zoom == view.m_zoom)
        return false;
    // The region's lines start at the origin's byte: that is where the pixels count from.
    const double dot = 8.0 * (view.m_originX / 8) + std::floor(DotsOfPixels(px, view.m_zoom));
    const double line = view.m_originY + std::floor(DotsOfPixels(py, view.m_zoom));
    // From zoom 1 to 2 at px 100 with origin 13, the dot is 8 + 100 = 108 and the new origin 108 -
    // 50 = 58. Both floors must be taken alike, or the point would drift by a dot.
    view.m_originX = ClampOrigin(dot - std::floor(DotsOfPixels(px, zoom)));
    view.m_originY = ClampOrigin(line - std::floor(DotsOfPixels(py, zoom)));
    view.m_zoom = zoom;
    return true;
}

// With a client 800 wide at zoom 2, half the window is 200 dots, so x 1000 gives origin 800. An x
// of 50 would give -150 and is held at 0, which leaves the dot left of the centre.
bool CentreOn(ViewState& view, int64_t x, int64_t y, int32_t clientWidth, int32_t clientHeight) {
    const ViewState before = view;
    view.m_originX =
        ClampOrigin(static_cast<double>(x) - DotsOfPixels(clientWidth / 2, view.m_zoom));
    view.m_originY =
        ClampOrigin(static_cast<double>(y) - DotsOfPixels(clientHeight / 2, view.m_zoom));
    return view.m_originX != before.m_originX || view.m_originY != before.m_originY;
}

bool ShowBox(ViewState& view, int64_t x, int64_t y, int64_t width, int64_t height,
             int32_t clientWidth, int32_t clientHeight) {
    const ViewState before = view;
    const auto fits = [&](float zoom) {
        return static_cast<double>(width) * zoom <= clientWidth &&
               static_cast<double>(height) * zoom <= clientHeight;
    };
    // The zoom must be settled before CentreOn, which converts half the client at the view's zoom.
    // A box 3000 dots wide in a client of 800 goes from 1 to 1/2 (1500) to 1/4 (750).
    while (view.m_zoom > kMinZoom && !fits(view.m_zoom))
        view.m_zoom = view.m_zoom * 0.5f;
    CentreOn(view, x + width / 2, y + height / 2, clientWidth, clientHeight);
    // Compared with the state on entry, since CentreOn's own result would miss a change of zoom
    // alone.
    return view.m_zoom != before.m_zoom || view.m_originX != before.m_originX ||
           view.m_originY != before.m_originY;
}

bool KeepOnImage(ViewState& view, int64_t dots, int64_t lines, int32_t clientWidth,
                 int32_t clientHeight) {
    // Also keeps the bounds in `hold` in order: with extent and client at least 1, 1 - shown <= 0
    // <= extent - 1, as std::clamp requires.
    if (dots <= 0 || lines <= 0 || clientWidth <= 0 || clientHeight <= 0)
        return false;
    const auto hold = [&](int32_t& origin, int64_t extent, int32_t client) {
        const int64_t shown = static_cast<int64_t>(std::ceil(DotsOfPixels(client, view.m_zoom)));
        // A client of 801 pixels at zoom 2 shows 401 dots, the last one in part, so the lowest
        // origin is -400; an image of 1000 dots has 999 as its highest.
        const int64_t held = std::clamp<int64_t>(origin, 1 - shown, extent - 1);
        const auto kept = static_cast<int32_t>(std::clamp<int64_t>(
            held, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
        const bool changed = kept != origin;
        origin = kept;
        return changed;
    };
    // Two statements, because || on the calls themselves would skip the vertical axis whenever the
    // horizontal one moved.
    const bool movedX = hold(view.m_originX, dots, clientWidth);
    const bool movedY = hold(view.m_originY, lines, clientHeight);
    return movedX || movedY;
}

bool FitPage(ViewState& view, int64_t dots, int64_t lines, int32_t clientWidth,
             int32_t clientHeight) {
    if (dots <= 0 || lines <= 0 || clientWidth <= 0 || clientHeight <= 0)
        return false;
    // The smaller zoom serves both axes: 1/8 for the width and 1/4 for the height give 1/8.
    view.m_zoom = std::min(FittingZoom(dots, clientWidth), FittingZoom(lines, clientHeight));
    view.m_originX = 0;
    view.m_originY = 0;
    return true;
}

bool FitWidth(ViewState& view, int64_t dots, int32_t clientWidth) {
    if (dots <= 0 || clientWidth <= 0)
        return false;
    view.m_zoom = FittingZoom(dots, clientWidth);
    view.m_originX = 0;
    return true;
}

bool Navigate(ViewState& view, NavigationCommand command, int32_t scrollStepX,
              int32_t scrollStepY) {
    switch (command) {
        case NavigationCommand::Left:
            return MoveOriginBack(view.m_originX, scrollStepX);
        case NavigationCommand::Right:
            MoveOrigin(view.m_originX, scrollStepX);
            return true;
        case NavigationCommand::Up:
            return MoveOriginBack(view.m_originY, scrollStepY);
        case NavigationCommand::Down:
            MoveOrigin(view.m_originY, scrollStepY);
            return true;
        case NavigationCommand::ZoomIn:
            if (view.m_zoom >= kMaxZoom)
                return false;
            view.m_zoom = view.m_zoom + view.m_zoom;
            return true;
        case NavigationCommand::ZoomOut:
            if (view.m_zoom <= kMinZoom)
                return false;
            view.m_zoom = view.m_zoom * 0.5f;
            return true;
        case NavigationCommand::ZoomReset:
            view.m_zoom = 1.0f;
            return true;
    }
    // Reached only by a value that is none of the enumerators.
    return false;
}

bool IsReachableZoom(float zoom) {
    int exponent = 0;
    // frexp gives a fraction from 0.5 up to 1, exactly 0.5 for a power of two: 8 is 0.5 x 2^4,
    // while 3 is 0.75 x 2^2. NaN already fails the range tests.
    return zoom >= kMinZoom && zoom <= kMaxZoom && std::frexp(zoom, &exponent) == 0.5f;
}

}  // namespace velmora
