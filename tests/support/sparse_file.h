#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rip/rip_header.h"

namespace velmora::test {

// Bytes written at an offset of a sparse file.
struct FilePiece {
    int64_t offset = 0;
    std::vector<uint8_t> bytes;
};

// The header of a file of one bit per pixel with `colors` records of `bytesPerLine` bytes per
// line and `height` lines (Width 8 x BytesPerLine, every other word 0), and its 48 bytes: the
// start of the large sparse files.
RipHeader PlainHeader(int32_t colors, int32_t bytesPerLine, int32_t height);
std::vector<uint8_t> HeaderBytes(const RipHeader& header);

// A file of `length` bytes that is a hole except for `pieces`, so that files far beyond 4 GiB
// cost the disk only what is written; false when it could not be written whole.
bool WriteSparseFile(const std::string& path, int64_t length, const std::vector<FilePiece>& pieces);

// A fixed pattern that depends on each byte's file offset, so a piece read back from anywhere
// tells where it came from: the byte at `offset`, and `count` bytes from there.
uint8_t PatternByte(int64_t offset);
std::vector<uint8_t> PatternBytes(int64_t offset, int64_t count);

}  // namespace velmora::test
