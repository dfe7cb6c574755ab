#pragma once

#include <string>

#include "base/pixel_canvas.h"

namespace velmora::test {

// Writes `picture` as an 8-bit RGB PNG. False when the file cannot be written or the picture
// is empty (a PNG has at least one dot).
bool WritePng(const std::string& path, const PixelCanvas& picture);

}  // namespace velmora::test
