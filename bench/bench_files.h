#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rip/rip_header.h"

namespace velmora::bench {

// The folder for generated benchmark files: $VELMORA_BENCH_DIR, or /tmp/velmora-bench.
// Created when missing. Nothing here is ever committed.
std::string BenchDataDir();

// A RIP file of `colors` records of `bytesPerLine` bytes per line and `height` lines. Only
// lines firstDataLine to firstDataLine + dataLines - 1 hold data (about a quarter of the bits
// set, varying with the line); every other line is a hole of a sparse file.
struct RipFileShape {
    std::string name;
    int32_t colors = 0;
    int32_t bytesPerLine = 0;
    int32_t height = 0;
    int32_t firstDataLine = 0;
    int32_t dataLines = 0;
};

// Shared by every benchmark that needs them, so each is generated once: the dense 4 GB file
// (12 channels of 24,000 dots, 120,000 lines, every line with data) and a 24 GiB sparse file
// of the same width with data in 2,200 lines from line 600,000 (21.6 GB into the file).
inline const RipFileShape kDense4GbFile{"dense-12ch-24000x120000.rip", 12, 3000, 120000, 0, 120000};
inline const RipFileShape kSparse24GiBFile{
    "sparse-12ch-24000x715828.rip", 12, 3000, 715828, 600000, 2200};

int64_t RipFileLength(const RipFileShape& shape);
// The header as the file holds it (one bit per pixel).
RipHeader RipFileHeader(const RipFileShape& shape);
// The path of the file, generated unless a file of that name and length is already there.
std::string EnsureRipFile(const RipFileShape& shape);

// The dense whole-file benchmarks' file: 12 channels of 24000 dots by 120000 lines, 4.3 GB,
// every line holding data (twice that with its variant below).
inline const RipFileShape kDenseRipFile{"dense-12ch-24000x120000.rip", 12, 3000, 120000, 0, 120000};

// The file of `shape` under the name `name` with the bytes at the file positions `offsets`
// inverted: a second file that differs from EnsureRipFile(shape) there alone.
std::string EnsureRipFileVariant(const RipFileShape& shape, const std::string& name,
                                 const std::vector<int64_t>& offsets);

// A file of `length` bytes whose first `dataBytes` hold data and the rest is a hole.
std::string EnsureSparseFile(const std::string& name, int64_t length, int64_t dataBytes);

// Fills `count` bytes with the generated pattern for file position `position`.
void FillPattern(uint8_t* out, int64_t count, int64_t position);

}  // namespace velmora::bench
