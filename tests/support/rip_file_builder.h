#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rip/rip_header.h"

namespace velmora::test {

// Builds RIP files in memory: a header and Colors records of BytesPerLine bytes per line,
// all zero until bits are set.
class RipFileBuilder {
  public:
    // Width defaults to BytesPerLine x 8 (one bit per pixel).
    RipFileBuilder(int32_t colors, int32_t bytesPerLine, int32_t height);

    // Header fields as they will stand in the file; the record layout keeps the sizes given
    // to the constructor whatever is written here.
    RipHeader& Header() { return m_header; }

    void SetDot(int32_t channel, int32_t line, int32_t dot, bool on = true);
    void SetByte(int32_t channel, int32_t line, int32_t byteIndex, uint8_t value);
    uint8_t GetByte(int32_t channel, int32_t line, int32_t byteIndex) const;
    // Fills every record byte from a deterministic generator seeded with `seed`; `density`
    // is the chance (0..1) that a bit is set.
    void FillRandom(uint32_t seed, double density = 0.5);

    std::vector<uint8_t> Bytes() const;
    // Writes the file; a non-negative `length` cuts it (or pads it with zeros) to that size.
    void WriteTo(const std::string& path, int64_t length = -1) const;

  private:
    int64_t RecordOffset(int32_t channel, int32_t line) const;

    RipHeader m_header;
    int32_t m_colors;
    int32_t m_bytesPerLine;
    int32_t m_height;
    std::vector<uint8_t> m_records;
};

// A fresh directory under the system's temporary folder, removed with all it holds.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }
    // Names of the entries in the directory, sorted.
    std::vector<std::string> Entries() const;

  private:
    std::string m_path;
};

std::vector<uint8_t> ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace velmora::test
