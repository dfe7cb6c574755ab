/*
 * Scans the expected picture row by row and stops at the first pixel whose whole colour value
 * differs, with no tolerance.
 */
#include "picture_difference.h"

namespace velmora::test {

std::string FirstDifference(const PixelCanvas& actual, const PixelCanvas& expected) {
    for (int32_t y = 0; y < expected.Height(); ++y) {
        for (int32_t x = 0; x < expected.Width(); ++x) {
            if (actual.GetPixel(x, y) != expected.GetPixel(x, y))
                return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
    }
    return {};
}

}  // namespace velmora::test
