#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/pixel_canvas.h"
#include "fake_user_interaction.h"
#include "fuzz_input.h"
#include "literal_reference.h"
#include "rip/velmora_doc.h"
#include "rip_file_builder.h"
#include "view/compose.h"

// Opens a fuzzed RIP file and draws it twice at fuzzed origins, zooms (powers of two from
// 1/64 to 64), client sizes (up to 512 x 512), per-channel offsets and visibility. Input:
// see ReadDraw and the settings below, then the file's bytes. Where the region is small
// enough for the literal reference, every pixel and the region's recorded size must match
// it.

namespace {

using velmora::fuzz::FuzzInput;

constexpr double kLiteralRegionBytes = 1 << 15;
constexpr double kLiteralReadBytes = 1 << 22;

struct DrawRequest {
    velmora::ViewState view;
    int32_t width;
    int32_t height;
};

DrawRequest ReadDraw(FuzzInput& input) {
    DrawRequest draw;
    draw.view.m_originX = input.I32();
    draw.view.m_originY = input.I32();
    draw.view.m_zoom = std::ldexp(1.0f, input.U8() % 13 - 6);
    draw.width = input.U16() % 513;
    draw.height = input.U16() % 513;
    return draw;
}

// Small enough for the literal reference, which holds the whole region and reads (and
// clears) a whole record for every row of every channel.
bool FitsLiteral(const DrawRequest& draw, const std::vector<uint8_t>& file) {
    if (file.size() < 16)
        return true;
    const int32_t bytesPerLine = static_cast<int32_t>(file[12] | file[13] << 8 | file[14] << 16 |
                                                      static_cast<uint32_t>(file[15]) << 24);
    const double zoom = draw.view.m_zoom;
    const double rows = velmora::MAX_CHANNELS * (draw.height / zoom + 1);
    const double regionBytes = rows * (draw.width / zoom / 8 + 1);
    return regionBytes <= kLiteralRegionBytes && rows * bytesPerLine <= kLiteralReadBytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    const DrawRequest draws[2] = {ReadDraw(input), ReadDraw(input)};
    velmora::test::ReferenceDocSettings settings;
    const uint16_t visible = input.U16();
    for (int32_t c = 0; c < velmora::MAX_CHANNELS; ++c) {
        settings.channelVisible[c] = (visible >> c) & 1;
        settings.viewOffsetX[c] = input.I32();
        settings.viewOffsetY[c] = input.I32();
    }
    const bool negativeLeft = input.U8() & 1;  // the open then ends with "ERROR#1"
    const std::vector<uint8_t> file = input.Rest();

    const std::string path = velmora::fuzz::ScratchDir() + "/draw.rip";
    velmora::test::WriteWholeFile(path, file);
    velmora::test::FakeUserInteraction ui;
    velmora::CVELMORADoc doc(ui);
    doc.m_channelVisible = settings.channelVisible;
    doc.m_viewOffsetX = settings.viewOffsetX;
    doc.m_viewOffsetY = settings.viewOffsetY;
    if (negativeLeft)
        doc.m_regionLeft[0] = -8;
    doc.OpenRipFile(path);

    for (const DrawRequest& draw : draws) {
        velmora::PixelCanvas canvas(draw.width, draw.height);
        velmora::ComposeChannelView(doc, draw.view, canvas);
        if (!FitsLiteral(draw, file))
            continue;
        // The sizes the channel layout dialog and the next open read are those of the region.
        const velmora::test::ReferenceRegion region =
            velmora::test::ReferenceLoadRegion(path, draw.view.m_originX, draw.view.m_originY,
                                               draw.width, draw.height, draw.view.m_zoom);
        if (region.loaded &&
            (doc.m_loadedWidthBytes != region.widthBytes || doc.m_loadedHeight != region.height ||
             doc.m_regionWidthBytes != region.widthBytes || doc.m_regionHeight != region.height)) {
            std::abort();
        }
        const velmora::PixelCanvas expected =
            velmora::test::ReferenceCompose(path, settings, draw.view, draw.width, draw.height);
        for (int32_t y = 0; y < draw.height; ++y) {
            if (!std::equal(canvas.Row(y), canvas.Row(y) + draw.width, expected.Row(y))) {
                std::abort();
            }
        }
    }
    return 0;
}
