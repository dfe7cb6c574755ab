#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velmora::fuzz {

// The fuzz targets read fixed little-endian fields from the front of their input and take
// the rest as a file's bytes. FuzzInputWriter lays seeds out the same way.
class FuzzInput {
  public:
    FuzzInput(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    // Past the end of the input every field reads as zero.
    uint32_t U32() { return static_cast<uint32_t>(Take(4)); }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    uint16_t U16() { return static_cast<uint16_t>(Take(2)); }
    uint8_t U8() { return static_cast<uint8_t>(Take(1)); }
    // Everything not yet taken.
    std::vector<uint8_t> Rest() const {
        return std::vector<uint8_t>(m_data + m_used, m_data + m_size);
    }

  private:
    uint64_t Take(int bytes) {
        uint64_t value = 0;
        for (int i = 0; i < bytes; ++i) {
            if (m_used < m_size)
                value |= static_cast<uint64_t>(m_data[m_used++]) << (8 * i);
        }
        return value;
    }

    const uint8_t* m_data;
    size_t m_size;
    size_t m_used = 0;
};

class FuzzInputWriter {
  public:
    FuzzInputWriter& U32(uint32_t v) { return Put(v, 4); }
    FuzzInputWriter& I32(int32_t v) { return Put(static_cast<uint32_t>(v), 4); }
    FuzzInputWriter& U16(uint16_t v) { return Put(v, 2); }
    FuzzInputWriter& U8(uint8_t v) { return Put(v, 1); }
    FuzzInputWriter& Bytes(const std::vector<uint8_t>& bytes) {
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    const std::vector<uint8_t>& Result() const { return m_bytes; }

  private:
    FuzzInputWriter& Put(uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            m_bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }

    std::vector<uint8_t> m_bytes;
};

// A private folder for the files a target writes, made once per process and removed at exit.
const std::string& ScratchDir();

}  // namespace velmora::fuzz
