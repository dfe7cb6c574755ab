#include "rip/region_load.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/zoom.h"
#include "rip/channel_buffer.h"

namespace velmora {
namespace {

// The bytes one band reads at most, about: large enough that a band's reads outweigh the
// cost of handing it to a worker, small enough that every worker gets bands even at zoom 1
// and that a cancel is seen within a few milliseconds.
constexpr int64_t kBandBytes = int64_t{2} << 20;
// How often a file that keeps changing length is read again before its last state is taken.
constexpr int kMaxAttempts = 3;

// Bands per worker at least, where the region has that many units: a small region is still
// split, so that a worker that is held up leaves its share to the others.
constexpr int64_t kBandsPerWorker = 4;

// Rows per band for records that cost `rowBytes` to read per row.
int64_t BandRows(int64_t rowBytes) {
    return std::max<int64_t>(kBandBytes / std::max<int64_t>(rowBytes, 1), 1);
}

// Units (rows or groups of rows) per band out of `count`, at most `limit`.
int64_t BandGrain(int64_t count, int64_t limit) {
    const int64_t bands = kBandsPerWorker * std::max(WorkerCount(), 1);
    return std::clamp<int64_t>((count + bands - 1) / bands, 1, std::max<int64_t>(limit, 1));
}

bool Stop(const JobControl* control) {
    return control != nullptr && control->Cancelled();
}

// Rows of bytes at zoom 1 and above (and for regions without dots): each band copies its rows
// into the buffers, which the bands share row-disjointly.
bool LoadRows(ReadableFile& file, const RipHeader& header, int32_t x, int32_t y, RegionSize size,
              LoadedRegion& into, JobControl* control) {
    const int32_t colors = header.Colors;
    const int32_t width = size.widthBytes;
    for (int32_t c = 0; c < colors; ++c)
        into.channels[c] = ChannelBuffer::Zeroed(width, size.height);
    if (width == 0)
        return true;
    const int64_t rowBytes = int64_t{colors} * std::min<int64_t>(header.BytesPerLine, width + 4096);
    ParallelFor(
        size.height, BandGrain(size.height, BandRows(rowBytes)), [&](int64_t first, int64_t end) {
            if (Stop(control))
                return;
            RegionReader reader(file, header, x, static_cast<int32_t>(y + first),
                                {width, static_cast<int32_t>(end - first)});
            reader.ForEachRecord([&](int32_t row, int32_t c, const uint8_t* bytes) {
                if (bytes != nullptr) {
                    std::memcpy(
                        into.channels[c]->Bytes() + static_cast<size_t>(first + row) * width, bytes,
                        static_cast<size_t>(width));
                }
            });
            if (control != nullptr)
                control->Advance(end - first);
        });
    return !Stop(control);
}

// Below zoom 1 each band reduces the records as they arrive, so the region's bytes are never
// held: memory follows the client area, whatever the region spans. Bands cover whole groups
// of rows, so that the bits of a group come from one band.
bool LoadReduced(ReadableFile& file, const RipHeader& header, int32_t x, int32_t y, RegionSize size,
                 float zoom, LoadedRegion& into, JobControl* control) {
    const int32_t colors = header.Colors;
    const int32_t width = size.widthBytes;
    std::vector<ReducedChannel> reduced;
    reduced.reserve(static_cast<size_t>(colors));
    for (int32_t c = 0; c < colors; ++c)
        reduced.emplace_back(width, size.height, zoom);
    if (colors > 0) {
        const ReducedChannel& shape = reduced.front();
        const int64_t rowBytes =
            int64_t{colors} * std::min<int64_t>(header.BytesPerLine, width + 4096);
        const int64_t rowsPerGroup =
            std::max<int64_t>(int64_t{size.height} / std::max(shape.Groups(), 1), 1);
        const int64_t groupsPerBand = std::max<int64_t>(BandRows(rowBytes) / rowsPerGroup, 1);
        ParallelFor(
            shape.Groups(), BandGrain(shape.Groups(), groupsPerBand),
            [&](int64_t firstGroup, int64_t endGroup) {
                if (Stop(control))
                    return;
                const int32_t first = shape.FirstRowOfGroup(static_cast<int32_t>(firstGroup));
                const int32_t end = shape.FirstRowOfGroup(static_cast<int32_t>(endGroup));
                if (end <= first)
                    return;
                std::vector<ReducedChannel::Gatherer> gatherers(static_cast<size_t>(colors));
                RegionReader reader(file, header, x, y + first, {width, end - first});
                reader.ForEachRecord([&](int32_t row, int32_t c, const uint8_t* bytes) {
                    if (bytes != nullptr) {
                        gatherers[c].AddRow(reduced[c], first + row, bytes);
                    } else {
                        gatherers[c].AddBlankRow(reduced[c], first + row);
                    }
                });
                for (int32_t c = 0; c < colors; ++c)
                    gatherers[c].Finish(reduced[c]);
                if (control != nullptr)
                    control->Advance(end - first);
            });
    }
    if (Stop(control))
        return false;
    for (int32_t c = 0; c < colors; ++c)
        into.channels[c] = ChannelBuffer::FromReduced(std::move(reduced[c]));
    return true;
}

}  // namespace

LoadedRegion LoadRegionFromFile(FileSystem& fileSystem, const std::string& path,
                                const RipHeader& header, int32_t x, int32_t y, int32_t clientWidth,
                                int32_t clientHeight, float zoom, JobControl* control) {
    LoadedRegion region;
    const auto file = fileSystem.OpenRead(path);
    if (!file)
        return region;
    zoom = SanitizeZoom(zoom);
    region.size = MeasureRegion(header, x, y, clientWidth, clientHeight, zoom);
    if (control != nullptr)
        control->SetTotal(region.size.height);
    for (int attempt = 1;; ++attempt) {
        const int64_t lengthBefore = file->Length();
        region.channels = {};
        const bool loaded =
            zoom >= 1.0f || region.size.widthBytes == 0 || region.size.height == 0
                ? LoadRows(*file, header, x, y, region.size, region, control)
                : LoadReduced(*file, header, x, y, region.size, zoom, region, control);
        if (!loaded) {
            region.channels = {};
            region.outcome = LoadedRegion::Outcome::kCancelled;
            return region;
        }
        if (file->Length() == lengthBefore || attempt == kMaxAttempts)
            break;
    }
    region.outcome = LoadedRegion::Outcome::kLoaded;
    return region;
}

}  // namespace velmora
