#pragma once

#include <string>

#include "base/pixel_canvas.h"

namespace velmora::test {

// The first pixel, in reading order, where `actual` differs from `expected`, as "(x, y)";
// empty when the two pictures agree on every pixel of `expected`.
std::string FirstDifference(const PixelCanvas& actual, const PixelCanvas& expected);

}  // namespace velmora::test
