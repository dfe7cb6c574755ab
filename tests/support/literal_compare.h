#pragma once

#include <string>

#include "compare/rip_compare.h"

namespace velmora::test {

// The slow yardstick for the comparison: a literal transcription of its definitions. Both
// files are read whole; each header is checked as the RIP open checks it; then every dot of
// every slot below the larger Colors, line below the larger Height and dot below the larger
// DotsPerLine is looked up bit by bit in each file (clear where the dot lies outside that
// file's image or past its end), and every shift is tried over the whole plane, one dot at a
// time. Keep the files given to it small.
CompareResult ReferenceCompare(const std::string& pathA, const std::string& pathB,
                               const CompareOptions& options);

}  // namespace velmora::test
