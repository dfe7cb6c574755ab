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

namespace velmora::bench {

// How the parallel baselines reach the bytes.
enum class ReadMethod {
    kPread,  // positioned reads into a buffer per band
    kMmap,   // a read-only map of the file, the bytes copied out of it per band
};

// The same bytes as ReadRegionBaseline, read in bands of lines on the shared workers (as many
// as the loader uses), every band into a buffer of its own: the yardstick of the parallel
// load. Where the region holds whole records, a band is read in one piece. Returns the bytes
// read.
int64_t ReadRegionParallelBaseline(const std::string& path, const RipHeader& header, int32_t x,
                                   int32_t y, int32_t clientWidth, int32_t clientHeight, float zoom,
                                   ReadMethod method);

// Drops the file's pages from the page cache (its own pages only, so other programs on the
// machine keep theirs): the next read comes from the disk. False when the kernel refused.
bool EvictFromPageCache(const std::string& path);

}  // namespace velmora::bench
