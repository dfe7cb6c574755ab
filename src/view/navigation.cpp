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

}  // namespace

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
