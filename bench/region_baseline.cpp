#include "region_baseline.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

namespace velmora::bench {
namespace {

int OpenOrThrow(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error("cannot open " + path);
    return fd;
}

}  // namespace

int64_t ReadRegionBaseline(const std::string& path, const RipHeader& header, int32_t x, int32_t y,
                           int32_t clientWidth, int32_t clientHeight, float zoom,
                           std::vector<uint8_t>& buffer) {
    const int32_t dotsPerLine = DeriveDotsPerLine(header.BytesPerLine, header.Width).value_or(0);
    const int32_t width =
        std::min(static_cast<int32_t>(clientWidth / static_cast<double>(zoom)), dotsPerLine - x);
    const int32_t height =
        std::min(static_cast<int32_t>(clientHeight / static_cast<double>(zoom)), header.Height - y);
    const int32_t widthBytes = width / 8;
    if (widthBytes <= 0 || height <= 0)
        return 0;
    buffer.resize(static_cast<size_t>(widthBytes));
    const int fd = OpenOrThrow(path);
    const int64_t lineBytes = static_cast<int64_t>(header.Colors) * header.BytesPerLine;
    int64_t total = 0;
    for (int32_t row = 0; row < height; ++row) {
        const int64_t lineStart = RIP_HEADER_SIZE + (static_cast<int64_t>(y) + row) * lineBytes;
        for (int32_t c = 0; c < header.Colors; ++c) {
            const ssize_t got =
                ::pread(fd, buffer.data(), static_cast<size_t>(widthBytes),
                        lineStart + static_cast<int64_t>(c) * header.BytesPerLine + x / 8);
            if (got > 0)
                total += got;
        }
    }
    ::close(fd);
    return total;
}

int64_t ReadRangeBaseline(const std::string& path, int64_t offset, int64_t count,
                          std::vector<uint8_t>& buffer) {
    buffer.resize(static_cast<size_t>(count));
    const int fd = OpenOrThrow(path);
    int64_t total = 0;
    while (total < count) {
        const ssize_t got =
            ::pread(fd, buffer.data() + total, static_cast<size_t>(count - total), offset + total);
        if (got <= 0)
            break;
        total += got;
    }
    ::close(fd);
    return total;
}

}  // namespace velmora::bench
