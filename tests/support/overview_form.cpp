#include "overview_form.h"

#include <algorithm>

namespace velmora::test {
namespace {

uint64_t Unsigned(const std::vector<uint8_t>& bytes, size_t at, int size) {
    uint64_t value = 0;
    for (int i = 0; i < size; ++i)
        value |= uint64_t{bytes[at + i]} << (8 * i);
    return value;
}

void PutUnsigned(std::vector<uint8_t>& bytes, size_t at, uint64_t value) {
    for (int i = 0; i < 8; ++i)
        bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// The counts' checksum as the format states it: per piece of 1 MiB, word 4i + j (little-
// endian, a last short word padded with zeros) taken through lane j, lanes seeded 1 to 4,
// each step h = rotl(h ^ word, 31) x 0x9E3779B97F4A7C15; the piece's value the same steps
// from its length over the four lanes; the level's value the same steps from its length over
// the pieces' values.
uint64_t Step(uint64_t hash, uint64_t word) {
    hash ^= word;
    return ((hash << 31) | (hash >> 33)) * 0x9E3779B97F4A7C15ull;
}

uint64_t CountsChecksum(const uint8_t* bytes, size_t size) {
    constexpr size_t kPiece = size_t{1} << 20;
    uint64_t level = size;
    for (size_t piece = 0; piece < size; piece += kPiece) {
        const size_t length = std::min(kPiece, size - piece);
        uint64_t lanes[4] = {1, 2, 3, 4};
        for (size_t word = 0; word * 8 < length; ++word) {
            uint64_t value = 0;
            for (size_t i = 0; i < 8 && word * 8 + i < length; ++i)
                value |= uint64_t{bytes[piece + word * 8 + i]} << (8 * i);
            // Whole groups of four words go lane by lane; the words after the last group all
            // go through lane 0.
            const bool grouped = (word / 4 + 1) * 32 <= length;
            uint64_t& lane = lanes[grouped ? word % 4 : 0];
            lane = Step(lane, value);
        }
        uint64_t value = length;
        for (uint64_t lane : lanes)
            value = Step(value, lane);
        level = Step(level, value);
    }
    return level;
}

}  // namespace

void SealOverviewForm(std::vector<uint8_t>& bytes, const RipHeader& header) {
    // The fields: magic, version, key (six 64-bit words), the header's four words, the level
    // count (at byte 76), then per level its block size and the checksum of its counts, then
    // FNV-1a (64 bits) of all of them; the levels' counts follow, finest first, each Colors x
    // rows x columns 16-bit words.
    constexpr size_t kFields = 80;
    if (bytes.size() < kFields + 8)
        return;
    const size_t levels = static_cast<size_t>(std::min<uint64_t>(Unsigned(bytes, 76, 4), 16));
    const size_t fieldsEnd = kFields + 16 * levels;
    if (bytes.size() < fieldsEnd + 8)
        return;
    size_t at = fieldsEnd + 8;
    for (size_t level = 0; level < levels; ++level) {
        const uint64_t block = Unsigned(bytes, kFields + 16 * level, 8);
        if (block == 0 || block > 4096)
            break;
        const size_t size = size_t{2} * header.Colors * ((header.Width + block - 1) / block) *
                            ((header.Height + block - 1) / block);
        if (at + size > bytes.size())
            break;
        PutUnsigned(bytes, kFields + 16 * level + 8, CountsChecksum(bytes.data() + at, size));
        at += size;
    }
    uint64_t hash = 0xcbf29ce484222325ull;
    for (size_t i = 0; i < fieldsEnd; ++i) {
        hash ^= bytes[i];
        hash *= 0x100000001b3ull;
    }
    PutUnsigned(bytes, fieldsEnd, hash);
}

}  // namespace velmora::test
