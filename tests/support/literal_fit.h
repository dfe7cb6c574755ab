#pragma once

#include <cstdint>

namespace velmora::test {

// The fit commands' zoom as stated: try 64, 32, ... 1/64 in turn and take the first at which
// `dots` x zoom <= clientWidth and (unless lines is 0, the width alone) `lines` x zoom <=
// clientHeight, in exact arithmetic; 1/64 when none fits.
float ReferenceFitZoom(int64_t dots, int64_t lines, int64_t clientWidth, int64_t clientHeight);

}  // namespace velmora::test
