#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/file_layer.h"
#include "base/parallel.h"
#include "compare/difference_regions.h"
#include "rip/rip_header.h"

namespace velmora {

inline constexpr int32_t kMaxShiftSearch = 16;

// What a comparison reports beyond the counts.
struct DotPlace {
    int64_t x = 0;  // dot; with the padding compared, any bit of a record
    int32_t y = 0;  // line
    friend bool operator==(const DotPlace&, const DotPlace&) = default;
};

struct CompareOptions {
    int32_t maxDots = 20;  // differing dots listed per channel, first in line order
    // Shifts of file B's channels tried, |dx| and |dy| up to this (0 to kMaxShiftSearch); none
    // when empty. The search costs (2K + 1)^2 passes over the set dots of A.
    std::optional<int32_t> shiftSearch;
    // For finding places: only the dots from `from` on in line order (its line from its dot
    // on, then the later lines) and before line `endLine` are compared, and every figure
    // covers those alone. The shift search is not run when either is given.
    std::optional<DotPlace> from;
    std::optional<int64_t> endLine;
    // The padding bits count as dots: each file's dot is then its bit wherever it lies in its
    // record (BytesPerLine x 8 bits), not only below its DotsPerLine.
    bool padding = false;
    // The differing dots are grouped into regions over cells of regionCell x regionCell dots
    // (1 to kMaxRegionCell); 0 makes none.
    int32_t regionCell = kDefaultRegionCell;
};

// The shift (dx, dy) of file B's channel, B's dot (x, y) moved to (x + dx, y + dy), with the
// dots that then differ, counted over the whole plane so that no dot is shifted out of sight.
struct ChannelShift {
    int32_t dx = 0;
    int32_t dy = 0;
    int64_t differing = 0;
    friend bool operator==(const ChannelShift&, const ChannelShift&) = default;
};

struct ChannelDifference {
    int32_t slot = 0;
    int64_t differing = 0;
    int64_t onlyA = 0;  // set in A, clear in B
    int64_t onlyB = 0;
    // x0, y0, x1, y1 of the differing dots, inclusive; empty when none differs.
    std::optional<std::array<int64_t, 4>> bbox;
    std::vector<DotPlace> first;  // at most maxDots, in line order
    // With a shift search: the shift with the fewest differing dots; of equal counts the one
    // with the smallest |dx| + |dy|, then the smallest dy, then the smallest dx.
    std::optional<ChannelShift> shift;
    // The padding bits that differ: bits past the DotsPerLine of both files, inside the
    // record of either, each file's bit as its record holds it (clear outside its record and
    // past its end). Counted whether or not `padding` is asked for; with it they are among
    // the dots above as well.
    int64_t paddingDiffering = 0;
    friend bool operator==(const ChannelDifference&, const ChannelDifference&) = default;
};

// One of the twelve header words that differ, the words as the files hold them.
struct HeaderWordDifference {
    const char* name;  // "Signature", "XDPI", ..., "word 24", "BitsPerPixel", "word 36", ...
    bool isSigned;     // every word but Signature
    uint32_t a;
    uint32_t b;
    friend bool operator==(const HeaderWordDifference& l, const HeaderWordDifference& r) {
        return std::string(l.name) == r.name && l.isSigned == r.isSigned && l.a == r.a &&
               l.b == r.b;
    }
};

// Which part of the comparison went wrong.
enum class CompareFailure {
    kNone,
    kRefusedA,  // the RIP open would refuse file A (message says why)
    kRefusedB,
    kReadA,  // a read of file A failed after its header was accepted
    kReadB,
    kCancelled,
};

struct CompareResult {
    CompareFailure failure = CompareFailure::kNone;
    const char* message = nullptr;  // the open command's refusal
    RipHeader headerA;              // as read
    RipHeader headerB;
    int32_t dotsPerLineA = 0;
    int32_t dotsPerLineB = 0;
    std::vector<HeaderWordDifference> header;
    // One per slot below the larger Colors, in slot order.
    std::vector<ChannelDifference> channels;
    // Every region of the differing dots of all slots, in the order of their box's top, then
    // left, width and height; none when the options ask for none.
    std::vector<DifferenceRegion> regions;

    // No header word, no dot and no padding bit differs.
    bool Identical() const;
};

// Compares two RIP files dot by dot. Each is opened and its header checked as the RIP open
// does; then for every channel slot below the larger Colors, every line below the larger
// Height and every dot below the larger DotsPerLine, the dot of each file is its bit where
// the dot lies in that file's image and in the file, clear elsewhere: a missing channel, line
// or record is clear, and the padding bits past DotsPerLine are dots only with
// `options.padding` (their differences are counted apart either way).
//
// The lines go in bands over the shared workers (ParallelFor), each band read with as few
// reads as its records allow, so memory stays a few MiB per worker whatever the files' size;
// the answer is the same for any number of workers. `control`, when given, gets the number of
// bands as its total, advances by one per band and is checked before each.
CompareResult CompareRipFiles(FileSystem& fileSystem, const std::string& pathA,
                              const std::string& pathB, const CompareOptions& options,
                              JobControl* control = nullptr);

struct DifferencePlace {
    int32_t slot = 0;
    DotPlace place;
    friend bool operator==(const DifferencePlace&, const DifferencePlace&) = default;
};

// The first place after `after` in line order (a later dot of its line, or any dot of a later
// line) where the two files differ in a slot whose bit is set in `slots` (bit c for slot c),
// the lowest such slot where several differ there; empty when there is none or the files
// cannot be compared. Windows of lines that double in height are compared from `after`'s line
// on, so that a near place is found after reading little. A cancel through `control` ends the
// search with none.
std::optional<DifferencePlace> FindNextDifference(FileSystem& fileSystem, const std::string& pathA,
                                                  const std::string& pathB, DotPlace after,
                                                  uint32_t slots, JobControl* control = nullptr);

}  // namespace velmora
