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

// A packed file may be at most this many bytes plus kPackSizeRatio times the separations'
// file sizes: a compressed TIFF can claim a page far beyond its data (a blank line of Group 4
// takes a bit), and packing that would write gigabytes made of nothing.
inline constexpr int64_t kPackBaseBytes = int64_t{64} << 20;
inline constexpr int64_t kPackSizeRatio = 64;

struct PackOptions {
    // XDPI, YDPI; when empty, the TIFFs' resolution (they must agree), else kDefaultPackDpi.
    std::optional<std::pair<int32_t, int32_t>> dpi;
    uint32_t signature = kDefaultPackSignature;
    int32_t bitsPerPixel = 1;  // 1 (dots), 2 or 4 (drop levels)
    // The page of every separation to pack, 1 the first; without it a file of several pages
    // is refused.
    std::optional<int32_t> page;
    bool sizeLimit = true;  // kPackBaseBytes and kPackSizeRatio apply
};

// Makes the RIP file `out` of one separation per channel, in channel order (1 to
// MAX_CHANNELS of them, all of one size and, unless options.dpi is given, of one resolution
// where they declare one): with 1 bit per pixel each must be a 1-bit image;
// with 2 or 4 an 8-bit one whose samples are drop levels below 2^n, packed into n bits per
// pixel, first bit most significant. The header holds the signature, the resolution,
// BytesPerLine = ceil(n x Width / 8), Height, Width, Colors and BitsPerPixel = n, every other
// word 0; padding bits are zero. Lines are streamed: memory holds a few lines of every
// separation whatever the page size. A width whose BytesPerLine would derive another
// BitsPerPixel than n is refused, as is an `out` that is one of the separations (whatever
// name leads to it). `out` is replaced only when the file is complete (when it is a link, the
// file it leads to, and the link stays); on any refusal or failure it is left as it was and
// nothing else is left behind. Returns the refusal, empty when done.
std::optional<std::string> PackRipFile(FileSystem& fileSystem, const std::string& out,
                                       const std::vector<std::string>& separations,
                                       const PackOptions& options);

}  // namespace velmora
