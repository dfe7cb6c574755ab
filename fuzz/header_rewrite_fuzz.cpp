#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/file_layer.h"
#include "dialogs/header_rewrite.h"
#include "fuzz_input.h"
#include "rip_file_builder.h"

// The header inspector's read and the patch of a fuzzed file. Input: the new Signature, XDPI
// and YDPI (three 32-bit words), a byte whose bits 0, 1 and 2 tell which of them are given,
// then the file's bytes. Checked after every run: the fields are the file's words (missing
// bytes as zero), a file of 48 bytes or more is patched in the given words only, a shorter
// one is refused as too short and left as it was, and the folder holds nothing but the file.

namespace {

using velmora::fuzz::FuzzInput;

void Require(bool condition) {
    if (!condition)
        std::abort();
}

uint32_t WordAt(const std::vector<uint8_t>& bytes, size_t offset) {
    uint32_t word = 0;
    for (size_t i = 0; i < 4; ++i) {
        if (offset + i < bytes.size())
            word |= static_cast<uint32_t>(bytes[offset + i]) << (8 * i);
    }
    return word;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    const uint32_t signature = input.U32();
    const int32_t xdpi = input.I32();
    const int32_t ydpi = input.I32();
    const uint8_t given = input.U8();
    const std::vector<uint8_t> original = input.Rest();

    const std::string dir = velmora::fuzz::ScratchDir() + "/rewrite";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directory(dir);
    const std::string path = dir + "/file.rip";
    velmora::test::WriteWholeFile(path, original);

    velmora::HeaderFields fields;
    velmora::ReadHeaderFields(velmora::DefaultFileSystem(), path, fields);
    Require(fields.path == path);
    Require(fields.signature == WordAt(original, 0));
    Require(fields.xdpi == static_cast<int32_t>(WordAt(original, 4)));
    Require(fields.ydpi == static_cast<int32_t>(WordAt(original, 8)));
    Require(fields.bytesPerLine == static_cast<int32_t>(WordAt(original, 12)));
    Require(fields.colors == static_cast<int32_t>(WordAt(original, 28)));

    velmora::HeaderWords words;
    if (given & 1)
        words.signature = signature;
    if (given & 2)
        words.xdpi = xdpi;
    if (given & 4)
        words.ydpi = ydpi;
    const velmora::HeaderPatchResult result =
        velmora::RewriteHeaderWords(velmora::DefaultFileSystem(), path, words);
    std::vector<uint8_t> expected = original;
    if (original.size() >= 48) {
        Require(result == velmora::HeaderPatchResult::Ok);
        const uint32_t values[3] = {signature, static_cast<uint32_t>(xdpi),
                                    static_cast<uint32_t>(ydpi)};
        for (size_t i = 0; i < 12; ++i) {
            if (given & (1 << (i / 4)))
                expected[i] = static_cast<uint8_t>(values[i / 4] >> (8 * (i % 4)));
        }
    } else {
        Require(result == velmora::HeaderPatchResult::TooShort);
    }
    Require(velmora::test::ReadWholeFile(path) == expected);
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir))
        ++entries;
    Require(entries == 1);
    return 0;
}
