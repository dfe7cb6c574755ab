#include "view/navigation.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmora {

namespace {

// origin + delta held within 0..INT32_MAX.
void MoveOrigin(int32_t& origin, int64_t delta) {
    origin = static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(origin) + delta, 0,
                                                      std::numeric_limits<int32_t>::max()));
}

// Moving back does nothing from an origin at or before the start of the image.
bool MoveOriginBack(int32_t& origin, int32_t step) {
    if (origin < 1)
        return false;
    MoveOrigin(origin, -static_cast<int64_t>(step));
    return true;
}

// The largest power of two from kMinZoom to kMaxZoom with size x zoom <= room; size >= 1.
float FittingZoom(int64_t size, int64_t room) {
    // 2^e <= room / size  <=>  e <= log2(room / size); ilogb is exact on the quotient's
    // power, and one step back corrects a quotient that rounds up to the next power.
    const double ratio = static_cast<double>(room) / static_cast<double>(size);
    int exponent = std::clamp(std::ilogb(ratio), -6, 6);
    while (exponent > -6 && std::ldexp(static_cast<double>(size), exponent) > room)
        --exponent;
    return std::ldexp(1.0f, exponent);
}

}  // namespace

bool FitPage(ViewState& view, int64_t dots, int64_t lines, int32_t clientWidth,
             int32_t clientHeight) {
    if (dots <= 0 || lines <= 0 || clientWidth <= 0 || clientHeight <= 0)
        return false;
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
    return false;
}

bool IsReachableZoom(float zoom) {
    int exponent = 0;
    return zoom >= kMinZoom && zoom <= kMaxZoom && std::frexp(zoom, &exponent) == 0.5f;
}

}  // namespace velmora
