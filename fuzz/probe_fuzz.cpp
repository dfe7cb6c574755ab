#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/file_layer.h"
#include "fake_user_interaction.h"
#include "fuzz_input.h"
#include "probe/readout.h"
#include "rip/velmora_doc.h"
#include "rip_file_builder.h"

// The probe's argument and file reader: a fuzzed "X,Y" text, a fuzzed file opened as the RIP
// open opens it, then the probe of that dot and the readout of a fuzzed pixel of a fuzzed
// view. Input: U8 text length, the text, I32 origin x and y, U8 zoom code (2^(code % 13 - 6)),
// U16 client width and height, U16 pixel x and y, I32 channel 0's offsets, then the file.
// Every offset named must be the record layout's, every bit the file's byte at it.

namespace {

using velmora::fuzz::FuzzInput;

void CheckDot(const velmora::DotBit& dot, const velmora::RipHeader& header, int32_t channel,
              int64_t x, int64_t y, const std::vector<uint8_t>& file) {
    const bool inside = x >= 0 && y >= 0 && y < header.Height &&
                        x < std::min<int64_t>(header.Width, int64_t{8} * header.BytesPerLine);
    // A byte past what 64 bits address has no offset either.
    const __int128 wide =
        velmora::RIP_HEADER_SIZE +
        (static_cast<__int128>(y) * header.Colors + channel) * header.BytesPerLine + x / 8;
    const bool addressable = wide <= INT64_MAX;
    if (dot.offset.has_value() != (inside && addressable))
        std::abort();
    if (!dot.offset)
        return;
    const auto offset = static_cast<int64_t>(wide);
    if (*dot.offset != offset || dot.mask != (0x80 >> (x % 8)))
        std::abort();
    if (offset < static_cast<int64_t>(file.size())) {
        if (!dot.bit || *dot.bit != ((file[offset] & dot.mask) != 0 ? 1 : 0))
            std::abort();
    } else if (dot.bit) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    std::string text;
    for (uint8_t length = input.U8(); length > 0; --length)
        text.push_back(static_cast<char>(input.U8()));
    velmora::ViewState view;
    view.m_originX = input.I32();
    view.m_originY = input.I32();
    view.m_zoom = std::ldexp(1.0f, input.U8() % 13 - 6);
    const int32_t width = input.U16() % 2049;
    const int32_t height = input.U16() % 2049;
    const int32_t px = input.U16() % 2049;
    const int32_t py = input.U16() % 2049;
    velmora::ReadoutLayout layout;
    layout.viewOffsetX[0] = input.I32();
    layout.viewOffsetY[0] = input.I32();
    const std::vector<uint8_t> file = input.Rest();

    const std::optional<velmora::DotPosition> position = velmora::ParseDotPosition(text);
    const std::string path = velmora::fuzz::ScratchDir() + "/probe.rip";
    velmora::test::WriteWholeFile(path, file);
    velmora::test::FakeUserInteraction ui;
    velmora::CVELMORADoc doc(ui);
    if (!doc.OpenRipFile(path))
        return 0;
    const auto opened = velmora::DefaultFileSystem().OpenRead(path);
    if (!opened)
        return 0;
    const velmora::RipHeader& header = doc.m_header;
    if (position) {
        const velmora::Readout readout =
            velmora::ReadDotPosition(*opened, header, position->x, position->y);
        if (readout.channels.size() != static_cast<size_t>(header.Colors))
            std::abort();
        for (const velmora::ChannelReadout& channel : readout.channels)
            CheckDot(channel.dot, header, channel.slot, position->x, position->y, file);
        velmora::ReadoutJson(readout);
    }
    const velmora::Readout cursor =
        velmora::ReadCursor(opened.get(), header, layout, view, width, height, px, py);
    for (const velmora::ChannelReadout& channel : cursor.channels) {
        if (channel.drawn)
            CheckDot(channel.dot, header, channel.slot, channel.x, channel.y, file);
        if (channel.setDots < 0 || channel.setDots > channel.blockDots)
            std::abort();
    }
    return 0;
}
