#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/pixel_canvas.h"
#include "compare/difference_compose.h"
#include "compare/rip_compare.h"
#include "fuzz_input.h"
#include "literal_compare.h"
#include "rip_file_builder.h"

// Compares two fuzzed RIP files and draws their differences at a fuzzed origin, zoom (a power
// of two from 1/64 to 64) and client size (up to 256 x 256). Input: a byte for the shift
// search (none, or K 0 to 3) and whether the padding is compared, one for the dots listed, one
// for the region cell (none, or 1 to 255), two for the length of file A, the view,
// then file A's bytes and file B's. Where the files' images are small enough for the literal
// yardstick, the figures and every pixel must match it.

namespace {

using velmora::fuzz::FuzzInput;

constexpr double kLiteralDots = 1 << 18;

// The dots the literal yardstick visits for the headers' claims, whatever the files hold:
// every slot, line and bit of the longer record, with the margin a shift adds on every side.
double LiteralVisits(const std::vector<uint8_t>& fileA, const std::vector<uint8_t>& fileB,
                     int32_t reach) {
    double colors = 0, lines = 0, dots = 0;
    for (const std::vector<uint8_t>* file : {&fileA, &fileB}) {
        if (file->size() < 48)
            continue;
        const velmora::HeaderCheck check = velmora::CheckRipHeader(file->data(), 48);
        if (check.refusal != nullptr)
            continue;
        colors = std::max<double>(colors, check.withDots.Colors);
        lines = std::max<double>(lines, check.withDots.Height);
        dots = std::max<double>(dots, 8.0 * check.withDots.BytesPerLine);
    }
    const double side = 2.0 * reach + 1;
    return colors * (lines + side) * (dots + side) * side * side;
}

void Abort() {
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    const uint8_t shift = input.U8();
    velmora::CompareOptions options;
    if (shift % 5 != 0)
        options.shiftSearch = shift % 5 - 1;
    options.padding = shift / 5 % 2 != 0;
    options.maxDots = input.U8() % 40;
    options.regionCell = input.U8();
    const uint16_t lengthA = input.U16();
    velmora::ViewState view;
    view.m_originX = input.I32();
    view.m_originY = input.I32();
    view.m_zoom = std::ldexp(1.0f, input.U8() % 13 - 6);
    const int32_t width = input.U8() + 1;
    const int32_t height = input.U8() + 1;
    const std::vector<uint8_t> rest = input.Rest();
    const size_t split = std::min<size_t>(lengthA, rest.size());
    const std::vector<uint8_t> fileA(rest.begin(), rest.begin() + static_cast<ptrdiff_t>(split));
    const std::vector<uint8_t> fileB(rest.begin() + static_cast<ptrdiff_t>(split), rest.end());

    const std::string pathA = velmora::fuzz::ScratchDir() + "/diff-a.rip";
    const std::string pathB = velmora::fuzz::ScratchDir() + "/diff-b.rip";
    velmora::test::WriteWholeFile(pathA, fileA);
    velmora::test::WriteWholeFile(pathB, fileB);

    const velmora::CompareResult result =
        velmora::CompareRipFiles(velmora::DefaultFileSystem(), pathA, pathB, options);
    velmora::ComparedFile a;
    velmora::ComparedFile b;
    velmora::PixelCanvas canvas(width, height);
    const bool opened =
        velmora::OpenComparedFile(velmora::DefaultFileSystem(), pathA, a) == nullptr &&
        velmora::OpenComparedFile(velmora::DefaultFileSystem(), pathB, b) == nullptr;
    if (opened != (result.failure == velmora::CompareFailure::kNone))
        Abort();
    if (opened)
        velmora::ComposeDifferenceView(velmora::DefaultFileSystem(), a, b, {}, view, canvas);

    if (LiteralVisits(fileA, fileB, options.shiftSearch.value_or(0)) > kLiteralDots)
        return 0;
    const velmora::CompareResult expected = velmora::test::ReferenceCompare(pathA, pathB, options);
    if (result.failure != expected.failure || !(result.header == expected.header) ||
        !(result.channels == expected.channels) || !(result.regions == expected.regions) ||
        result.Identical() != expected.Identical()) {
        Abort();
    }
    if (!opened)
        return 0;
    const velmora::PixelCanvas picture =
        velmora::test::ReferenceDifferenceCompose(pathA, pathB, {}, view, width, height);
    for (int32_t y = 0; y < height; ++y) {
        if (!std::equal(canvas.Row(y), canvas.Row(y) + width, picture.Row(y)))
            Abort();
    }
    return 0;
}
