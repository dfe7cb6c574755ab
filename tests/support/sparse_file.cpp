/*
 * Builds plain RIP headers and large, mostly empty files for tests, with a byte pattern computed
 * from the offset alone.
 */
#include "sparse_file.h"

#include <fcntl.h>
#include <unistd.h>

namespace velmora::test {

RipHeader PlainHeader(int32_t colors, int32_t bytesPerLine, int32_t height) {
    RipHeader header;
    header.BytesPerLine = bytesPerLine;
    header.Height = height;
    header.Width = bytesPerLine * 8;
    header.Colors = colors;
    return header;
}

std::vector<uint8_t> HeaderBytes(const RipHeader& header) {
    std::vector<uint8_t> bytes(RIP_HEADER_SIZE);
    header.ToBytes(bytes.data());
    return bytes;
}

bool WriteSparseFile(const std::string& path, int64_t length,
                     const std::vector<FilePiece>& pieces) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // The file was just emptied, so growing it leaves one hole that reads as zeros; the pieces go
    // in afterwards.
    bool written = ::ftruncate(fd, length) == 0;
    for (const FilePiece& piece : pieces) {
        written = written && ::pwrite(fd, piece.bytes.data(), piece.bytes.size(), piece.offset) ==
                                 static_cast<ssize_t>(piece.bytes.size());
    }
    // close comes first in the condition, so the descriptor is released even after a failed write.
    return ::close(fd) == 0 && written;
}

uint8_t PatternByte(int64_t offset) {
    // Unsigned arithmetic wraps where a signed product could overflow. Offset 1 gives 2654435761
    // >> 13 = 324027, whose low byte is 187.
    return static_cast<uint8_t>((static_cast<uint64_t>(offset) * 2654435761u) >> 13);
}

std::vector<uint8_t> PatternBytes(int64_t offset, int64_t count) {
    std::vector<uint8_t> bytes(static_cast<size_t>(count));
    for (int64_t i = 0; i < count; ++i)
        bytes[i] = PatternByte(offset + i);
    return bytes;
}

}  // namespace velmora::test
