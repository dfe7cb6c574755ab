#pragma once

#include <cstdint>
#include <string>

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

// 12 channels of 24,000 dots, 120,000 lines, every byte data: 4.3 GB, the window's worst case.
extern const RipFileShape kDenseFile;

int64_t RipFileLength(const RipFileShape& shape);
// The header as the file holds it (one bit per pixel).
RipHeader RipFileHeader(const RipFileShape& shape);
// The path of the file, generated unless a file of that name and length is already there.
std::string EnsureRipFile(const RipFileShape& shape);

// A file of `length` bytes whose first `dataBytes` hold data and the rest is a hole.
std::string EnsureSparseFile(const std::string& name, int64_t length, int64_t dataBytes);

// Fills `count` bytes with the generated pattern for file position `position`.
void FillPattern(uint8_t* out, int64_t count, int64_t position);

}  // namespace velmora::bench
