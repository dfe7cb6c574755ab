// Writes the bundled test chart as a RIP file to the path given.
#include <cstdio>
#include <cstring>
#include <exception>

#include "sample_chart.h"

namespace {

constexpr const char* kUsage =
    "usage: velmora_make_sample RIPFILE\n"
    "       velmora_make_sample --help\n"
    "Writes the bundled test chart, a RIP file of eight channels, to RIPFILE, replacing a file\n"
    "of that name. A name that starts with '-' is taken for an option: write ./-NAME for such\n"
    "a file.\n"
    "Exit codes: 0 written, 1 the file could not be written, 2 bad usage.\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // An option mistaken for a name would leave a file called "-h" or "--version" behind.
    if (argc != 2 || argv[1][0] == '\0' || argv[1][0] == '-') {
        if (argc == 2 && argv[1][0] == '-')
            std::fprintf(stderr, "velmora_make_sample: unknown option %s\n", argv[1]);
        std::fputs(kUsage, stderr);
        return 2;
    }
    try {
        velmora::sample::BuildSampleChart().WriteTo(argv[1]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "velmora_make_sample: %s\n", error.what());
        return 1;
    }
    return 0;
}
