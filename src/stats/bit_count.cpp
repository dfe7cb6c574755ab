#include "stats/bit_count.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "base/target_clones.h"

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

// The set bits of `words` whole words with the scalar population count, four sums at a time
// to keep its unit busy.
int64_t CountWords(const uint8_t* p, int64_t words) {
    int64_t a = 0, b = 0, c = 0, d = 0;
    int64_t k = 0;
    for (; k + 4 <= words; k += 4) {
        a += std::popcount(LoadWord(p + k * 8));
        b += std::popcount(LoadWord(p + k * 8 + 8));
        c += std::popcount(LoadWord(p + k * 8 + 16));
        d += std::popcount(LoadWord(p + k * 8 + 24));
    }
    for (; k < words; ++k)
        a += std::popcount(LoadWord(p + k * 8));
    return a + b + c + d;
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// The same on processors that count eight words at once; the loop vectorizes to that.
__attribute__((target("avx512f,avx512vpopcntdq"))) int64_t CountWordsWide(const uint8_t* p,
                                                                          int64_t words) {
    int64_t count = 0;
    for (int64_t k = 0; k < words; ++k)
        count += std::popcount(LoadWord(p + k * 8));
    return count;
}

int64_t CountWholeWords(const uint8_t* p, int64_t words) {
    static const bool wide = __builtin_cpu_supports("avx512vpopcntdq");
    return wide ? CountWordsWide(p, words) : CountWords(p, words);
}
#else
int64_t CountWholeWords(const uint8_t* p, int64_t words) {
    return CountWords(p, words);
}
#endif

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
    count += CountWholeWords(p, left / 8);
    p += left / 8 * 8;
    left %= 8;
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

namespace {

// A carry-save adder: a + b + c = 2 high + low, bit by bit.
inline void CarrySave(uint64_t& high, uint64_t& low, uint64_t a, uint64_t b, uint64_t c) {
    const uint64_t u = a ^ b;
    high = (a & b) | (u & c);
    low = u ^ c;
}

// Adds sixteen records to the planes (at least five, `stride` words apart): planes 0 to 3
// take the sum through the tree word by word, and the sixteens it carries out ripple into
// the planes above, plane after plane, until none is left. The tree vectorizes: wider
// registers where the processor has them give the same bits.
VELMORA_TARGET_CLONES("avx512f", "avx2", "default")
void AddSixteen(uint64_t* __restrict counts, int64_t stride, int64_t words, int32_t planes,
                const uint8_t* const* records, uint64_t* __restrict carry) {
    uint64_t* __restrict ones = counts;
    uint64_t* __restrict twos = counts + stride;
    uint64_t* __restrict fours = counts + 2 * stride;
    uint64_t* __restrict eights = counts + 3 * stride;
    const auto in = [&](int j, int64_t k) { return LoadWord(records[j] + k * 8); };
    for (int64_t k = 0; k < words; ++k) {
        uint64_t o = ones[k], t = twos[k], f = fours[k], e = eights[k];
        uint64_t twosA, twosB, foursA, foursB, eightsA, eightsB;
        CarrySave(twosA, o, o, in(0, k), in(1, k));
        CarrySave(twosB, o, o, in(2, k), in(3, k));
        CarrySave(foursA, t, t, twosA, twosB);
        CarrySave(twosA, o, o, in(4, k), in(5, k));
        CarrySave(twosB, o, o, in(6, k), in(7, k));
        CarrySave(foursB, t, t, twosA, twosB);
        CarrySave(eightsA, f, f, foursA, foursB);
        CarrySave(twosA, o, o, in(8, k), in(9, k));
        CarrySave(twosB, o, o, in(10, k), in(11, k));
        CarrySave(foursA, t, t, twosA, twosB);
        CarrySave(twosA, o, o, in(12, k), in(13, k));
        CarrySave(twosB, o, o, in(14, k), in(15, k));
        CarrySave(foursB, t, t, twosA, twosB);
        CarrySave(eightsB, f, f, foursA, foursB);
        uint64_t sixteens;
        CarrySave(sixteens, e, e, eightsA, eightsB);
        ones[k] = o;
        twos[k] = t;
        fours[k] = f;
        eights[k] = e;
        carry[k] = sixteens;
    }
    for (int32_t p = 4; p < planes; ++p) {
        uint64_t* __restrict plane = counts + p * stride;
        uint64_t any = 0;
        for (int64_t k = 0; k < words; ++k) {
            const uint64_t next = plane[k] & carry[k];
            plane[k] ^= carry[k];
            carry[k] = next;
            any |= next;
        }
        if (any == 0)
            break;
    }
}

constexpr int32_t kTreeInputs = 16;
constexpr int32_t kTreePlanes = 5;

}  // namespace

DotColumnCounter::DotColumnCounter(int64_t words, int32_t planes)
    : m_words(words),
      m_planes(std::max(planes, kTreePlanes)),
      m_counts(static_cast<size_t>((words + 1) * m_planes), 0),
      m_carry(static_cast<size_t>(words), 0) {}

void DotColumnCounter::Add(const uint8_t* const* records, int64_t count) {
    m_added += count;
    for (int64_t i = 0; i < count; i += kTreeInputs) {
        const uint8_t* group[kTreeInputs];
        const int64_t take = std::min<int64_t>(kTreeInputs, count - i);
        if (take < kTreeInputs && m_clear.empty())
            m_clear.assign(static_cast<size_t>(m_words * 8), 0);
        for (int64_t j = 0; j < kTreeInputs; ++j)
            group[j] = j < take ? records[i + j] : m_clear.data();
        AddSixteen(m_counts.data(), m_words + 1, m_words, m_planes, group, m_carry.data());
    }
}

void DotColumnCounter::AddToWindows(int64_t from, int64_t to, int64_t windowStart,
                                    int64_t windowWidth, int64_t* sums) const {
    const int64_t stride = m_words + 1;
    const auto* counts = reinterpret_cast<const uint8_t*>(m_counts.data());
    if (windowWidth > 56 || from >= to) {
        for (int32_t p = 0; p < m_planes; ++p)
            AddDotsToWindows(counts + p * stride * 8, from, to, windowStart, windowWidth, sums, p);
        return;
    }
    // A window of at most 56 dots lies in the word loaded from its first dot's byte: one load,
    // shift and mask a plane, the same for every plane, without a branch.
    const int64_t endWindow = (to - 1 - windowStart) / windowWidth + 1;
    for (int64_t j = (from - windowStart) / windowWidth; j < endWindow; ++j) {
        const int64_t left = std::max(from, windowStart + j * windowWidth);
        const int64_t right = std::min(to, windowStart + (j + 1) * windowWidth);
        const uint8_t* at = counts + left / 8;
        const int shift = static_cast<int>(left % 8);
        const uint64_t mask = ~(~uint64_t{0} >> (right - left));
        int64_t sum = 0;
        for (int32_t p = 0; p < m_planes; ++p)
            sum += int64_t{std::popcount((LoadDots(at + p * stride * 8) << shift) & mask)} << p;
        sums[j] += sum;
    }
}

bool AllClear(const uint8_t* bytes, int64_t count) {
    int64_t at = 0;
    // A block at a time, so a record with data stops at its first block.
    for (; at + 64 <= count; at += 64) {
        uint64_t any = 0;
        for (int64_t k = 0; k < 64; k += 8)
            any |= LoadWord(bytes + at + k);
        if (any != 0)
            return false;
    }
    for (; at < count; ++at) {
        if (bytes[at] != 0)
            return false;
    }
    return true;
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
