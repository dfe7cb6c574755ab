/*
 * Builds RIP files in memory for tests and supplies temporary folders and whole-file helpers to go
 * with them. The constructor derives a header and a zeroed block of records from three numbers,
 * the setters change bits or bytes of the records, and header and records are joined only when the
 * bytes are asked for or written. A temporary folder lasts as long as its object.
 */
#include "rip_file_builder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

namespace velmora::test {

RipFileBuilder::RipFileBuilder(int32_t colors, int32_t bytesPerLine, int32_t height)
    : m_colors(colors), m_bytesPerLine(bytesPerLine), m_height(height) {
    m_header.Signature = 0x50495200;
    m_header.XDPI = 720;
    m_header.YDPI = 720;
    m_header.BytesPerLine = bytesPerLine;
    m_header.Height = height;
    m_header.Width = bytesPerLine * 8;
    m_header.Colors = colors;
    m_header.BitsPerPixel = 1;
    // Negative sizes give no records but stay in the header as passed, so files with such headers
    // can be made.
    m_records.assign(
        static_cast<size_t>(std::max(colors, 0)) * std::max(bytesPerLine, 0) * std::max(height, 0),
        0);
}

int64_t RipFileBuilder::RecordOffset(int32_t channel, int32_t line) const {
    if (channel < 0 || channel >= m_colors || line < 0 || line >= m_height) {
        throw std::out_of_range("record outside the file");
    }
    return (static_cast<int64_t>(line) * m_colors + channel) * m_bytesPerLine;
}

// Dot 10 is byte 1 with mask 0x80 >> 2 = 0x20. Keep `dot` within the line: at() checks against the
// end of all records, not of this one.
void RipFileBuilder::SetDot(int32_t channel, int32_t line, int32_t dot, bool on) {
    const int64_t at = RecordOffset(channel, line) + dot / 8;
    const uint8_t mask = static_cast<uint8_t>(0x80 >> (dot % 8));
    if (on) {
        m_records.at(at) |= mask;
    } else {
        m_records.at(at) &= static_cast<uint8_t>(~mask);
    }
}

void RipFileBuilder::SetByte(int32_t channel, int32_t line, int32_t byteIndex, uint8_t value) {
    m_records.at(RecordOffset(channel, line) + byteIndex) = value;
}

uint8_t RipFileBuilder::GetByte(int32_t channel, int32_t line, int32_t byteIndex) const {
    return m_records.at(RecordOffset(channel, line) + byteIndex);
}

// Replaces every earlier dot. The generator starts afresh from `seed`, so a call can be repeated;
// another standard library may turn the same seed into other bits.
void RipFileBuilder::FillRandom(uint32_t seed, double density) {
    std::mt19937 random(seed);
    std::bernoulli_distribution bit(density);
    for (auto& byte : m_records) {
        uint8_t value = 0;
        for (int b = 0; b < 8; ++b)
            value = static_cast<uint8_t>((value << 1) | bit(random));
        byte = value;
    }
}

std::vector<uint8_t> RipFileBuilder::Bytes() const {
    std::vector<uint8_t> bytes(RIP_HEADER_SIZE);
    m_header.ToBytes(bytes.data());
    bytes.insert(bytes.end(), m_records.begin(), m_records.end());
    return bytes;
}

void RipFileBuilder::WriteTo(const std::string& path, int64_t length) const {
    auto bytes = Bytes();
    // The length includes the header: a smaller one cuts the file short, a larger one pads it with
    // zeros, a negative one keeps it whole.
    if (length >= 0)
        bytes.resize(static_cast<size_t>(length), 0);
    WriteWholeFile(path, bytes);
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora-test-XXXXXX").string();
    // mkdtemp writes the chosen name over the six X's, so the path is kept only after the call.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // Tests may leave read-only folders behind; make them writable so they can go.
    for (auto it = std::filesystem::recursive_directory_iterator(m_path, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        // Setting permissions follows links, so links are skipped lest a folder outside this one
        // be changed.
        if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
        }
    }
    // The iterator yields what the folder holds, not the folder itself.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(m_path, ignored);
}

std::vector<std::string> TempDir::Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_path)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory order is unspecified; sorting lets tests compare the list directly.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<uint8_t> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as empty, with no exception.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

}  // namespace velmora::test
