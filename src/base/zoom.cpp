/*
 * Bounds a zoom, catching NaN first because std::clamp would return it.
 */
#include "base/zoom.h"

#include <algorithm>
#include <cmath>

namespace velmora {

float SanitizeZoom(float zoom) {
    if (std::isnan(zoom))
        return 1.0f;
    return std::clamp(zoom, kMinZoom, kMaxZoom);
}

}  // namespace velmora
