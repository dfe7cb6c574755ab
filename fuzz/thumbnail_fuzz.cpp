#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/pixel_canvas.h"
#include "fake_user_interaction.h"
#include "fuzz_input.h"
#include "interop/thumbnail.h"
#include "rip/velmora_doc.h"
#include "rip_file_builder.h"

// Opens a fuzzed RIP file and draws its thumbnail at a fuzzed size (1 to 256) and read budget,
// so that the exact draw, the whole-line sample and the span sample all meet whatever the
// header claims. Input: size, budget bytes and reads, then the file's bytes. The picture must
// lie within the size.

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    velmora::fuzz::FuzzInput input(data, size);
    const int32_t side = input.U8() + 1;
    velmora::ThumbnailBudget budget;
    budget.bytes = input.U32() % (int64_t{1} << 20) + 1;
    budget.reads = input.U16() % 4096 + 1;
    const std::vector<uint8_t> file = input.Rest();

    // No cached overview of the user's may take part.
    setenv("XDG_CACHE_HOME", (velmora::fuzz::ScratchDir() + "/cache").c_str(), 1);
    const std::string path = velmora::fuzz::ScratchDir() + "/thumbnail.rip";
    velmora::test::WriteWholeFile(path, file);
    velmora::test::FakeUserInteraction ui;
    velmora::CVELMORADoc doc(ui);
    if (!doc.OpenRipFile(path))
        return 0;
    const velmora::PixelCanvas picture = velmora::ComposeThumbnail(doc, side, budget);
    if (picture.Width() < 1 || picture.Height() < 1 || picture.Width() > side ||
        picture.Height() > side)
        std::abort();
    return 0;
}
