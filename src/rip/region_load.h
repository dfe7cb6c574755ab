#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "base/file_layer.h"
#include "base/parallel.h"
#include "rip/region_reader.h"
#include "rip/rip_header.h"

namespace velmora {

class ChannelBuffer;

// One draw's region of every channel, loaded apart from any document so that a draw can run
// on the workers while the document changes.
struct LoadedRegion {
    enum class Outcome {
        kLoaded,      // `channels` and `size` hold the region
        kOpenFailed,  // the file could not be opened: nothing was read
        kCancelled,   // the control asked to stop: nothing is kept
    };
    Outcome outcome = Outcome::kOpenFailed;
    RegionSize size;
    // Slots 0 to Colors - 1 hold buffers of size.widthBytes x size.height (reduced below zoom
    // 1, see ChannelBuffer); the others are null.
    std::array<std::unique_ptr<ChannelBuffer>, MAX_CHANNELS> channels;
};

// Loads the region of a draw at origin (x dots, y lines) for a client of clientWidth x
// clientHeight pixels at `zoom` (kept in range as SanitizeZoom keeps it) from the RIP file at
// `path`, whose checked header is `header` (DotsPerLine in word 20), as MeasureRegion and
// RegionReader give it. Bands of lines are read and reduced on the shared workers, each band
// with its own positioned reads of the one open file. A file whose length changes during the
// load is loaded again, a few times at most, so that the region is not mixed from two states
// of the file. `control`, when given, is checked before every band and told the rows done of
// the region's height.
LoadedRegion LoadRegionFromFile(FileSystem& fileSystem, const std::string& path,
                                const RipHeader& header, int32_t x, int32_t y, int32_t clientWidth,
                                int32_t clientHeight, float zoom, JobControl* control = nullptr);

}  // namespace velmora
