#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_layer.h"
#include "rip/rip_header.h"

namespace velmora {

class JobControl;

// A rectangle of the image in dots (x, width) and lines (y, height).
struct DotRect {
    int64_t x = 0;
    int64_t y = 0;
    int64_t width = 0;
    int64_t height = 0;

    bool operator==(const DotRect&) const = default;
};

// What a count is asked for besides the file.
struct InkSettings {
    // Drop volume in picolitres per channel slot and pixel value 1, 2, ...; a value past the end
    // of a channel's list takes its last one. An empty list gives that channel no ink figure.
    std::array<std::vector<double>, MAX_CHANNELS> dropPicolitres;
    // Multiplies every ink volume.
    double calibration = 1.0;
    // Width in dots and height in lines of the ink-load windows; empty takes DefaultTacWindow.
    std::optional<std::array<int64_t, 2>> tacWindow;
    double tacLimitPercent = 300.0;
    // The channels whose dots make the ink load (the window shows only the visible ones).
    std::array<bool, MAX_CHANNELS> tacChannels{true, true, true, true, true, true,
                                               true, true, true, true, true, true};
    // Whether the count makes the checks of the file. They are about the whole file, so for a
    // region they cost a second pass over all of it; without them (the checks stay empty) a
    // region's count reads the region alone.
    bool fileChecks = true;
};

enum class CheckSeverity { Error, Warning, Info };
const char* CheckSeverityName(CheckSeverity severity);  // "error", "warning", "info"

struct FileCheck {
    std::string id;  // "short-file", "trailing-bytes", ..., or "refused" for a refused file
    CheckSeverity severity = CheckSeverity::Info;
    std::string message;
    std::optional<int64_t> offset;  // the byte of the file the check points at, where one does

    bool operator==(const FileCheck&) const = default;
};

struct ChannelCount {
    int64_t dots = 0;         // set bits inside the counted region
    int64_t paddingDots = 0;  // set bits past DotsPerLine in the region's lines
    // Pixels at each value 1 .. 2^n - 1 for BitsPerPixel n from 2 to 16 (only pixels wholly
    // inside the region count); [dots] for n = 1; empty for any other n, which has no pixels.
    std::vector<int64_t> levels;

    bool operator==(const ChannelCount&) const = default;
};

// Connected ink-load windows over the limit (windows sharing an edge belong together).
struct HotSpot {
    DotRect box;             // bounding box of its windows' parts inside the region
    int64_t areaDots = 0;    // dots of those parts
    double peakPercent = 0;  // the highest load among its windows

    bool operator==(const HotSpot&) const = default;
};

// One ink-load window over the limit: its part inside the region and its load.
struct HotWindow {
    DotRect box;
    double loadPercent = 0;

    bool operator==(const HotWindow&) const = default;
};

struct InkCounts {
    // The file was refused as the open refuses it (or could not be read); `checks` then holds
    // the refusal alone and nothing else is set.
    bool refused = false;
    bool cancelled = false;
    RipHeader header;  // as the file holds it: word 20 is Width
    int32_t bitsPerPixel = 0;
    int32_t dotsPerLine = 0;
    int64_t fileLength = 0;
    // The region counted: the one asked for cut to the image, else the whole image. A region
    // that misses the image is 0 wide or 0 high at its own corner, cut to 0.
    DotRect region;
    std::vector<ChannelCount> channels;  // one per channel of the file
    std::array<int64_t, 2> tacWindow{0, 0};
    double tacLimitPercent = 0;
    double maxPercent = 0;  // the highest window load; 0 for an empty region
    // Ranked by peak, highest first; equal peaks by area, larger first, then top, then left,
    // then the narrower box, then the shorter one.
    std::vector<HotSpot> hotspots;
    // Every window over the limit, top row first, each row left to right.
    std::vector<HotWindow> hotWindows;
    // About the whole file, whatever region is counted.
    std::vector<FileCheck> checks;

    // Every field, the header word for word.
    bool operator==(const InkCounts& other) const;
};

// The length of a complete file of this header (as the file holds it), held at INT64_MAX
// where it would be more (a hostile header's Height x Colors x BytesPerLine passes 2^63).
int64_t CompleteLength(const RipHeader& fileHeader);

// The ink-load window of a header (as the file holds it): 1 mm by 1 mm, rounded to whole dots
// and at least 1, when XDPI and YDPI are both positive (a pixel of BitsPerPixel n >= 1 being n
// dots wide), else 64 x 64.
std::array<int64_t, 2> DefaultTacWindow(const RipHeader& fileHeader);

// Counts the file at `path` as the definitions of the ink report say, on the shared workers.
// The figures are the same whatever the number of workers. `region`, when given, is cut to the
// image. With `control` the count reports its progress in lines and stops early when asked
// (the result then says `cancelled` and its figures are partial).
InkCounts CountInk(FileSystem& fileSystem, const std::string& path, const InkSettings& settings,
                   const std::optional<DotRect>& region = std::nullopt,
                   JobControl* control = nullptr);

// A number of 0 or more in decimal ("2", "4.5", "1e3"), blanks around it allowed; empty
// otherwise.
std::optional<double> ParseAmountText(std::string_view text);
// One channel's drop volumes, "CH=PL[,PL...]": CH a slot 0 to 11 or a channel's name, each PL
// a number of 0 or more. Stores them in `settings` and returns the channel's slot; empty (and
// `settings` as it was) when the text breaks these rules.
std::optional<int32_t> ParseDropVolumes(std::string_view text, InkSettings& settings);
// The drop volumes of every channel that has some, "K=3,6,9 C=4.5", as ParseDropVolumes
// reads each.
std::string DropVolumesText(const InkSettings& settings);

// The ink volume of a channel in millilitres, calibration included; empty when the channel has
// no drop volumes or no levels.
std::optional<double> ChannelInkMillilitres(const InkCounts& counts, const InkSettings& settings,
                                            int32_t channel);
// The sum of the channels' ink volumes; empty when no channel has one.
std::optional<double> TotalInkMillilitres(const InkCounts& counts, const InkSettings& settings);

}  // namespace velmora
