#include "stats/bit_count.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace velmora {
namespace {

uint64_t LoadWord(const uint8_t* bytes) {
    uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// The eight bytes from `bytes` on with the first byte's leftmost dot as the top bit.
uint64_t LoadDots(const uint8_t* bytes) {
    const uint64_t word = LoadWord(bytes);
    if constexpr (std::endian::native == std::endian::little)
        return __builtin_bswap64(word);
    return word;
}

// Dots `at` onwards at the top of a word: at least 57 of them are valid.
uint64_t DotsFrom(const uint8_t* bytes, int64_t at) {
    return LoadDots(bytes + at / 8) << (at % 8);
}

}  // namespace

int64_t CountBitsInRange(const uint8_t* bytes, int64_t begin, int64_t end) {
    int64_t count = 0;
    if (end - begin < 64) {
        for (int64_t x = begin; x < end;) {
            const int64_t take = std::min<int64_t>(64 - x % 8, end - x);
            uint64_t word = DotsFrom(bytes, x);
            if (take < 64)
                word &= ~uint64_t{0} << (64 - take);
            count += std::popcount(word);
            x += take;
        }
        return count;
    }
    int64_t byte = begin / 8;
    if (begin % 8 != 0) {
        count += std::popcount(static_cast<uint8_t>(bytes[byte] & (0xFFu >> (begin % 8))));
        ++byte;
    }
    const int64_t endByte = end / 8;
    const uint8_t* p = bytes + byte;
    int64_t left = endByte - byte;
    // Four independent sums keep the population-count unit busy.
    int64_t a = 0, b = 0, c = 0, d = 0;
    for (; left >= 32; p += 32, left -= 32) {
        a += std::popcount(LoadWord(p));
        b += std::popcount(LoadWord(p + 8));
        c += std::popcount(LoadWord(p + 16));
        d += std::popcount(LoadWord(p + 24));
    }
    count += a + b + c + d;
    for (; left >= 8; p += 8, left -= 8)
        count += std::popcount(LoadWord(p));
    for (; left > 0; ++p, --left)
        count += std::popcount(*p);
    if (end % 8 != 0)
        count += std::popcount(static_cast<uint8_t>(bytes[endByte] & (0xFF00u >> (end % 8))));
    return count;
}

int64_t AddDotsToWindows(const uint8_t* bytes, int64_t from, int64_t to, int64_t windowStart,
                         int64_t windowWidth, int64_t* sums, int32_t shift) {
    int64_t total = 0;
    int64_t boundary = windowStart + windowWidth;
    for (int64_t x = from; x < to;) {
        // One word at a time, split where windows meet: no division per window.
        const int64_t wordStart = x & ~int64_t{63};
        const int64_t wordEnd = std::min(to, wordStart + 64);
        const uint64_t word = LoadDots(bytes + wordStart / 8);
        while (x < wordEnd) {
            const int64_t stop = std::min(wordEnd, boundary);
            const uint64_t mask =
                (~uint64_t{0} >> (x & 63)) & (~uint64_t{0} << (63 - ((stop - 1) & 63)));
            const int64_t dots = int64_t{std::popcount(word & mask)} << shift;
            *sums += dots;
            total += dots;
            if (stop == boundary) {
                ++sums;
                boundary += windowWidth;
            }
            x = stop;
        }
    }
    return total;
}

DotColumnCounter::DotColumnCounter(int64_t words, int32_t planes)
    : m_words(words), m_planes(planes), m_counts(static_cast<size_t>((words + 1) * planes), 0) {}

void DotColumnCounter::Add(const uint8_t* record) {
    const int64_t stride = m_words + 1;
    m_carry.resize(static_cast<size_t>(m_words));
    std::memcpy(m_carry.data(), record, static_cast<size_t>(m_words * 8));
    // Plane after plane over the whole record, without a branch per word, so the compiler can
    // use vector registers; a count below 2^planes never carries out of the last plane.
    ++m_added;
    const auto reach = static_cast<int32_t>(std::bit_width(static_cast<uint64_t>(m_added)));
    for (int32_t p = 0; p < std::min(reach, m_planes); ++p) {
        uint64_t* plane = m_counts.data() + p * stride;
        uint64_t* carry = m_carry.data();
        uint64_t any = 0;
        for (int64_t k = 0; k < m_words; ++k) {
            const uint64_t next = plane[k] & carry[k];
            plane[k] ^= carry[k];
            carry[k] = next;
            any |= next;
        }
        if (any == 0)
            break;
    }
}

void DotColumnCounter::AddToWindows(int64_t from, int64_t to, int64_t windowStart,
                                    int64_t windowWidth, int64_t* sums) const {
    const int64_t stride = m_words + 1;
    for (int32_t p = 0; p < m_planes; ++p) {
        const auto* plane = reinterpret_cast<const uint8_t*>(m_counts.data() + p * stride);
        AddDotsToWindows(plane, from, to, windowStart, windowWidth, sums, p);
    }
}

int64_t FirstSetBit(const uint8_t* bytes, int64_t begin, int64_t end) {
    for (int64_t x = begin; x < end;) {
        const int64_t take = std::min<int64_t>(64 - x % 8, end - x);
        uint64_t word = DotsFrom(bytes, x);
        if (take < 64)
            word &= ~uint64_t{0} << (64 - take);
        if (word != 0)
            return x + std::countl_zero(word);
        x += take;
    }
    return end;
}

void CountPixelLevels(const uint8_t* bytes, int64_t first, int64_t pixels, int32_t bits,
                      int64_t* levels) {
    int64_t pixel = 0;
    if (first % 8 == 0 && bits == 2) {
        // 32 pixels a word: the first dot of a pixel is the higher bit of its pair.
        constexpr uint64_t kLow = 0x5555555555555555ull;
        const uint8_t* p = bytes + first / 8;
        int64_t one = 0, two = 0, three = 0;
        for (; pixel + 32 <= pixels; pixel += 32, p += 8) {
            const uint64_t word = LoadWord(p);
            const uint64_t high = (word >> 1) & kLow;
            const uint64_t low = word & kLow;
            three += std::popcount(high & low);
            two += std::popcount(high & ~low);
            one += std::popcount(low & ~high);
        }
        levels[0] += one;
        levels[1] += two;
        levels[2] += three;
    } else if (first % 8 == 0 && (bits == 4 || bits == 8)) {
        int64_t counts[256] = {};
        const uint8_t* p = bytes + first / 8;
        if (bits == 4) {
            for (; pixel + 2 <= pixels; pixel += 2, ++p) {
                ++counts[*p >> 4];
                ++counts[*p & 15];
            }
        } else {
            for (; pixel < pixels; ++pixel, ++p)
                ++counts[*p];
        }
        for (int32_t value = 1; value < (1 << bits); ++value)
            levels[value - 1] += counts[value];
    }
    for (; pixel < pixels; ++pixel) {
        const uint64_t value = DotsFrom(bytes, first + pixel * bits) >> (64 - bits);
        if (value != 0)
            ++levels[value - 1];
    }
}

}  // namespace velmora
