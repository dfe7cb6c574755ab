// Writes the bundled test chart as a RIP file to the path given.
#include <cstdio>
#include <exception>

#include "sample_chart.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s RIPFILE\n", argv[0]);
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
