#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/file_layer.h"
#include "interop/separation_reader.h"

namespace velmora {

enum class SeparationFormat { kTiff, kPbm };

// A rectangle of pixels of the page: left, top, width, height.
struct PixelRegion {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// Channel `slot`'s ink name: K, C, M, Y, LC, LM, R1, R2, and for the unnamed slots 8 to 11
// their number counted from 1, 9 to 12 (ChannelLabel).
std::string InkName(int32_t slot);
// The file name of channel `slot`'s separation: its ink name with ".tif", or ".pbm" (".pgm"
// for drop levels).
std::string SeparationFileName(int32_t slot, SeparationFormat format, int32_t bitsPerPixel);

// The widest separation written, in pixels: the widest --pack reads.
inline constexpr int32_t kMaxExportWidth = kMaxSeparationSide;
// Records missing at the end of the file read as empty, but the lines asked for may lie past
// its end by no more bytes than it holds of them plus this many: beyond that the output would
// be blank lines made of nothing.
inline constexpr int64_t kMaxMissingBytes = 1 << 20;

// Writes one image per channel of the RIP file `ripPath` into the folder `folder`: with
// BitsPerPixel 1 a 1-bit image, ink black (TIFF: min-is-white, Group 4, the header's
// resolution, the ink name as PageName; PBM: 1 = ink); with BitsPerPixel n of 2 or 4 an 8-bit
// greyscale one whose samples are the drop levels (TIFF: min-is-white, so larger drops show
// darker, Deflate; PGM with maxval 2^n - 1 in place of the PBM). BitsPerPixel is derived as
// the viewer derives it; 8 or any value other than 1, 2 and 4 is refused. `region`, when
// given, is cut from the page and must lie in it, at most kMaxExportWidth pixels wide. Lines
// are streamed; records missing at the end of the file read as empty (see kMaxMissingBytes).
// `folder` is made when it does not exist (its parent must). All or nothing: the images
// replace their files only once every one is complete, and on any refusal or failure the
// folder is left as it was. An image that would replace the RIP file itself is refused.
// Returns the refusal, empty when done; `written` gets the paths of the files made.
std::optional<std::string> ExportSeparations(FileSystem& fileSystem, const std::string& ripPath,
                                             const std::string& folder, SeparationFormat format,
                                             const std::optional<PixelRegion>& region,
                                             std::vector<std::string>* written = nullptr);

}  // namespace velmora
