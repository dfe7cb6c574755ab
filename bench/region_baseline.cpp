/*
 * Reads parts of a RIP file with bare system calls and reports how many bytes arrived, leaving the
 * timing to the callers. The two region readers turn client size and zoom into the same window of
 * bytes; one walks it record by record on the calling thread, the other splits it into bands for
 * the workers. Each call opens and closes its own descriptor, so no state passes between calls and
 * the cost of opening falls within any timing around them.
 */
#include "region_baseline.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "base/parallel.h"

namespace velmora::bench {
namespace {

// The caller owns the descriptor and has to close it. A file that cannot be opened throws, so a
// reader's result of 0 never stands for that.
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
    // Without a usable line length this is 0, which for an x of 0 or more leaves no width, and the
    // call returns before it opens the file.
    const int32_t dotsPerLine = DeriveDotsPerLine(header.BytesPerLine, header.Width).value_or(0);
    const int32_t width =
        std::min(static_cast<int32_t>(clientWidth / static_cast<double>(zoom)), dotsPerLine - x);
    const int32_t height =
        std::min(static_cast<int32_t>(clientHeight / static_cast<double>(zoom)), header.Height - y);
    // Whole bytes only, rounded down: a window 1,003 dots wide reads 125 bytes of each record, and
    // one under 8 dots wide reads nothing.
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
    // pread may deliver less than asked, so each turn goes on where the last one stopped. End of
    // file and an error both end the loop, and the caller sees either only as a total below count.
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

namespace {

// The bytes a band reads at most, as the loader's bands.
constexpr int64_t kBandBytes = int64_t{2} << 20;

}  // namespace

int64_t ReadRegionParallelBaseline(const std::string& path, const RipHeader& header, int32_t x,
                                   int32_t y, int32_t clientWidth, int32_t clientHeight, float zoom,
                                   ReadMethod method) {
    const int32_t dotsPerLine = DeriveDotsPerLine(header.BytesPerLine, header.Width).value_or(0);
    const int32_t width =
        std::min(static_cast<int32_t>(clientWidth / static_cast<double>(zoom)), dotsPerLine - x);
    const int32_t height =
        std::min(static_cast<int32_t>(clientHeight / static_cast<double>(zoom)), header.Height - y);
    const int64_t widthBytes = width / 8;
    if (widthBytes <= 0 || height <= 0)
        return 0;
    const int fd = OpenOrThrow(path);
    const int64_t lineBytes = static_cast<int64_t>(header.Colors) * header.BytesPerLine;
    // Only when the window takes each record from its first byte to its last do the bytes of
    // neighbouring channels and lines join without gaps, so that one read can fetch a band.
    const bool wholeLines = widthBytes == header.BytesPerLine && x / 8 == 0;
    const int64_t rowBytes = wholeLines ? lineBytes : header.Colors * widthBytes;
    // With 12 channels of 4,000 bytes a row takes 48,000 bytes and a band 43 rows. A row above 2
    // MiB would give 0, hence the minimum of 1.
    const int64_t bandRows = std::max<int64_t>(kBandBytes / rowBytes, 1);
    const uint8_t* map = nullptr;
    const int64_t fileLength = ::lseek(fd, 0, SEEK_END);
    if (method == ReadMethod::kMmap) {
        void* mapped =
            ::mmap(nullptr, static_cast<size_t>(fileLength), PROT_READ, MAP_SHARED, fd, 0);
        if (mapped == MAP_FAILED) {
            ::close(fd);
            throw std::runtime_error("cannot map " + path);
        }
        map = static_cast<const uint8_t*>(mapped);
    }
    std::atomic<int64_t> total{0};
    ParallelFor(height, bandRows, [&](int64_t first, int64_t end) {
        // Sized for bandRows lines, so no range handed to this function may be longer than that.
        const auto buffer = std::make_unique<uint8_t[]>(static_cast<size_t>(bandRows * rowBytes));
        const auto read = [&](uint8_t* into, int64_t offset, int64_t count) {
            // Cut at the end of the file: a copy out of the map beyond it could fault, and a
            // negative count would turn into a huge size_t.
            count = std::min(count, fileLength - offset);
            if (count <= 0)
                return int64_t{0};
            if (map != nullptr) {
                std::memcpy(into, map + offset, static_cast<size_t>(count));
                return count;
            }
            return static_cast<int64_t>(
                ::pread(fd, into, static_cast<size_t>(count), static_cast<off_t>(offset)));
        };
        int64_t got = 0;
        const int64_t lineStart = RIP_HEADER_SIZE + (int64_t{y} + first) * lineBytes;
        if (wholeLines) {
            got = read(buffer.get(), lineStart, (end - first) * lineBytes);
        } else {
            uint8_t* into = buffer.get();
            for (int64_t row = first; row < end; ++row) {
                for (int32_t c = 0; c < header.Colors; ++c, into += widthBytes) {
                    got += std::max<int64_t>(read(into,
                                                  lineStart + (row - first) * lineBytes +
                                                      int64_t{c} * header.BytesPerLine + x / 8,
                                                  widthBytes),
                                             0);
                }
            }
        }
        total += got;
    });
    // The workers read through the map and the descriptor, so both are released only after
    // ParallelFor.
    if (map != nullptr)
        ::munmap(const_cast<uint8_t*>(map), static_cast<size_t>(fileLength));
    ::close(fd);
    return total;
}

bool EvictFromPageCache(const std::string& path) {
    const int fd = OpenOrThrow(path);
    // Offset and length 0 mean the whole file. Pages not yet written to the disk can stay cached
    // even when the call succeeds.
    const bool evicted = ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0;
    ::close(fd);
    return evicted;
}

}  // namespace velmora::bench
