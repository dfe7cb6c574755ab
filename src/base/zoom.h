#pragma once

namespace velmora {

// Screen pixels per dot and per line; the navigation commands keep it a power of two.
inline constexpr float kMinZoom = 1.0f / 64.0f;
inline constexpr float kMaxZoom = 64.0f;

// The zoom the loader and the plotter work at: kept between kMinZoom and kMaxZoom, as the
// navigation commands keep it, so that no caller can make a region or a picture unbounded;
// NaN counts as 1. Other zooms inside the range (not powers of two) are drawn exactly.
float SanitizeZoom(float zoom);

}  // namespace velmora
