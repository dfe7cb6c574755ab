#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora::test {

// Bytes written at an offset of a sparse file.
struct FilePiece {
    int64_t offset = 0;
    std::vector<uint8_t> bytes;
};

// A file of `length` bytes that is a hole except for `pieces`, so that files far beyond 4 GiB
// cost the disk only what is written; false when it could not be written whole.
bool WriteSparseFile(const std::string& path, int64_t length, const std::vector<FilePiece>& pieces);

// A fixed pattern that depends on each byte's file offset, so a piece read back from anywhere
// tells where it came from: the byte at `offset`, and `count` bytes from there.
uint8_t PatternByte(int64_t offset);
std::vector<uint8_t> PatternBytes(int64_t offset, int64_t count);

}  // namespace velmora::test
