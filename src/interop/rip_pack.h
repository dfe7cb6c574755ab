#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/file_layer.h"

namespace velmora {

inline constexpr uint32_t kDefaultPackSignature = 0x31504952;  // the bytes "RIP1"
inline constexpr int32_t kDefaultPackDpi = 360;

struct PackOptions {
    // XDPI, YDPI; when empty, the first TIFF's resolution, else kDefaultPackDpi.
    std::optional<std::pair<int32_t, int32_t>> dpi;
    uint32_t signature = kDefaultPackSignature;
    int32_t bitsPerPixel = 1;  // 1 (dots), 2 or 4 (drop levels)
};

// Makes the RIP file `out` of one separation per channel, in channel order (1 to
// MAX_CHANNELS of them, all of one size): with 1 bit per pixel each must be a 1-bit image;
// with 2 or 4 an 8-bit one whose samples are drop levels below 2^n, packed into n bits per
// pixel, first bit most significant. The header holds the signature, the resolution,
// BytesPerLine = ceil(n x Width / 8), Height, Width, Colors and BitsPerPixel = n, every other
// word 0; padding bits are zero. Lines are streamed: memory holds a few lines of every
// separation whatever the page size. `out` is replaced only when the file is complete; on any
// refusal or failure it is left as it was and nothing else is left behind. Returns the
// refusal, empty when done.
std::optional<std::string> PackRipFile(FileSystem& fileSystem, const std::string& out,
                                       const std::vector<std::string>& separations,
                                       const PackOptions& options);

}  // namespace velmora
