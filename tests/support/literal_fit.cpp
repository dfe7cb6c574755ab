/*
 * Tries powers of two from the largest down in integer arithmetic, so no rounding can tip a close
 * fit.
 */
#include "literal_fit.h"

namespace velmora::test {

float ReferenceFitZoom(int64_t dots, int64_t lines, int64_t clientWidth, int64_t clientHeight) {
    // zoom = 2^k; size x 2^k <= room, written without fractions.
    auto fits = [](int64_t size, int64_t room, int k) {
        // For 1000 dots in 300 pixels, k = -1 fails (1000 > 600) and k = -2 fits (1000 <= 1200).
        return k >= 0 ? size * (int64_t{1} << k) <= room : size <= room * (int64_t{1} << -k);
    };
    for (int k = 6; k >= -6; --k) {
        if (fits(dots, clientWidth, k) && (lines == 0 || fits(lines, clientHeight, k)))
            return k >= 0 ? static_cast<float>(1 << k) : 1.0f / static_cast<float>(1 << -k);
    }
    return 1.0f / 64;
}

}  // namespace velmora::test
