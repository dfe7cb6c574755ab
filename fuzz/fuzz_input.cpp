/*
 * Makes a uniquely named folder under the system's temporary directory when ScratchDir is first
 * called. A function-local static owns it, so its destructor deletes the folder and its contents
 * at normal exit.
 */
#include "fuzz_input.h"

#include <cstdlib>
#include <filesystem>

namespace velmora::fuzz {
namespace {

struct Scratch {
    Scratch() {
        std::string pattern = (std::filesystem::temp_directory_path() / "velmora-fuzz-XXXXXX");
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        path = pattern;
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    ~Scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

}  // namespace

const std::string& ScratchDir() {
    static const Scratch scratch;
    return scratch.path;
}

}  // namespace velmora::fuzz
