#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rip/rip_header.h"

namespace velmora::bench {

// The fastest plain-read loader, the yardstick of a draw: it opens the file and preads
// exactly the part of every record that the region at origin (x, y) of a client of
// clientWidth x clientHeight pixels at `zoom` covers, the window measured and clamped to the
// image as the loader measures it, into `buffer`. Returns the bytes read.
int64_t ReadRegionBaseline(const std::string& path, const RipHeader& header, int32_t x, int32_t y,
                           int32_t clientWidth, int32_t clientHeight, float zoom,
                           std::vector<uint8_t>& buffer);

// Opens the file and preads `count` bytes from `offset` into `buffer`; returns the bytes read.
int64_t ReadRangeBaseline(const std::string& path, int64_t offset, int64_t count,
                          std::vector<uint8_t>& buffer);

}  // namespace velmora::bench
