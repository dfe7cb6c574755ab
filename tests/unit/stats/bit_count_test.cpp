// The word-wise counts against one dot at a time, at every start and end within a few words.
#include "stats/bit_count.h"

#include <gtest/gtest.h>

#include <bit>
#include <random>
#include <utility>
#include <vector>

namespace velmora {
namespace {

// The reference the word-wise counts are held against: one dot per call, the highest bit first, so
// x = 19 is bit 0x10 of byte 2.
bool Dot(const std::vector<uint8_t>& bytes, int64_t x) {
    return (bytes[static_cast<size_t>(x / 8)] & (0x80 >> (x % 8))) != 0;
}

std::vector<uint8_t> RandomBytes(size_t count, double density) {
    std::mt19937 random(static_cast<uint32_t>(count));
    std::bernoulli_distribution bit(density);
    std::vector<uint8_t> bytes(count + kBitCountSlack, 0xFF);  // the slack must not count
    for (size_t i = 0; i < count; ++i) {
        uint8_t value = 0;
        for (int b = 0; b < 8; ++b)
            value = static_cast<uint8_t>(value << 1 | (bit(random) ? 1 : 0));
        bytes[i] = value;
    }
    return bytes;
}

TEST(BitCountTest, CountsAndFindsTheSetDotsOfAnyRange) {
    for (const double density : {0.0, 0.03, 0.5, 1.0}) {
        const std::vector<uint8_t> bytes = RandomBytes(40, density);
        const int64_t dots = 40 * 8;
        for (int64_t begin = 0; begin <= dots; ++begin) {
            int64_t expected = 0;
            int64_t first = -1;
            // At each check expected and first describe the dots from begin up to but not
            // including end; the dot at end is added afterwards. The first pass therefore checks
            // the empty range.
            for (int64_t end = begin; end <= dots; ++end) {
                ASSERT_EQ(CountBitsInRange(bytes.data(), begin, end), expected)
                    << begin << ".." << end << " density " << density;
                // A range with no set dot answers its end, not -1.
                ASSERT_EQ(FirstSetBit(bytes.data(), begin, end), first < 0 ? end : first);
                // The bound keeps the last pass from reading the slack, whose bits are all set.
                if (end < dots && Dot(bytes, end)) {
                    ++expected;
                    if (first < 0)
                        first = end;
                }
            }
        }
    }
}

TEST(BitCountTest, AddsTheDotsOfARangeToTheWindowsTheyFallIn) {
    const std::vector<uint8_t> bytes = RandomBytes(48, 0.5);
    // Widths below, at and above a 64-bit word; 1000 is wider than all 384 dots, so a single
    // window takes them all.
    for (const int64_t width : {1, 3, 7, 8, 28, 63, 64, 65, 130, 1000}) {
        for (const int64_t from : {0, 1, 27, 64, 100}) {
            for (const int64_t to : {from, from + 1, int64_t{200}, int64_t{48 * 8}}) {
                if (to < from)
                    continue;
                // Windows are aligned to multiples of the width, not to the range: from 100 with
                // width 28 starts at 84, so dot 100 lies in window 0 and dot 112 opens window 1.
                const int64_t windowStart = from / width * width;
                // The highest index in use is at most 383 / width, so the last entry stays 0 and
                // shows a count that runs one window too far.
                std::vector<int64_t> expected(48 * 8 / width + 2, 0);
                int64_t total = 0;
                for (int64_t x = from; x < to; ++x) {
                    if (Dot(bytes, x)) {
                        ++expected[static_cast<size_t>((x - windowStart) / width)];
                        ++total;
                    }
                }
                std::vector<int64_t> sums(expected.size(), 0);
                EXPECT_EQ(AddDotsToWindows(bytes.data(), from, to, windowStart, width, sums.data()),
                          total);
                EXPECT_EQ(sums, expected) << width << " wide, " << from << ".." << to;
            }
        }
    }
}

TEST(BitCountTest, ColumnCountsOfManyRecordsAddToTheirWindows) {
    // Record counts on both sides of the adder tree's groups of sixteen, and enough all-set
    // records to carry into every plane.
    constexpr int64_t kWords = 6;
    for (const int64_t records : {1, 15, 16, 17, 40, 300}) {
        std::vector<std::vector<uint8_t>> data;
        for (int64_t r = 0; r < records; ++r) {
            const double density = r % 5 == 0 ? 1.0 : 0.1 + 0.2 * static_cast<double>(r % 4);
            // The size grows with r because RandomBytes seeds from it; equal sizes would draw
            // every record from the same random sequence. Every fifth record is all set, the
            // others have densities from 0.1 to 0.7.
            data.push_back(RandomBytes(static_cast<size_t>(kWords * 8 + r), density));
        }
        std::vector<const uint8_t*> pointers;
        for (const std::vector<uint8_t>& record : data)
            pointers.push_back(record.data());
        // The second argument is the number of binary digits a column's count can need: 5 for 16
        // records, 9 for 300.
        DotColumnCounter counter(
            kWords, static_cast<int32_t>(std::bit_width(static_cast<uint64_t>(records))));
        // In two calls, the first ending inside a group.
        const int64_t split = records / 3;
        // With one record the split is 0, so this call adds nothing and the next one adds it all.
        counter.Add(pointers.data(), split);
        counter.Add(pointers.data() + split, records - split);
        // One counter serves all widths and ranges, so reading it into windows must leave its
        // counts as they were.
        for (const int64_t width : {1, 7, 28, 56, 57, 63, 100}) {
            for (const auto& [from, to] :
                 {std::pair<int64_t, int64_t>{0, kWords * 64}, {5, 333}, {29, 30}, {64, 64}}) {
                const int64_t windowStart = from / width * width;
                std::vector<int64_t> expected(static_cast<size_t>(kWords * 64 / width + 2), 0);
                for (const std::vector<uint8_t>& record : data) {
                    for (int64_t x = from; x < to; ++x) {
                        if (Dot(record, x))
                            ++expected[static_cast<size_t>((x - windowStart) / width)];
                    }
                }
                std::vector<int64_t> sums(expected.size(), 0);
                counter.AddToWindows(from, to, windowStart, width, sums.data());
                EXPECT_EQ(sums, expected)
                    << records << " records, " << width << " wide, " << from << ".." << to;
            }
        }
    }
}

TEST(BitCountTest, FindsAnySetByteOfARange) {
    for (const int64_t count : {0, 1, 63, 64, 65, 200}) {
        std::vector<uint8_t> bytes(static_cast<size_t>(count) + 1, 0);
        bytes[static_cast<size_t>(count)] = 1;  // past the range
        EXPECT_TRUE(AllClear(bytes.data(), count)) << count;
        // One bit is set in one byte at a time and cleared again, so each position has to be found
        // by itself, including those after the last whole word.
        for (int64_t at = 0; at < count; ++at) {
            bytes[static_cast<size_t>(at)] = 0x10;
            EXPECT_FALSE(AllClear(bytes.data(), count)) << count << " set at " << at;
            bytes[static_cast<size_t>(at)] = 0;
        }
    }
}

TEST(BitCountTest, CountsPixelValuesOfEveryDepth) {
    const std::vector<uint8_t> bytes = RandomBytes(96, 0.5);
    for (int32_t bits = 2; bits <= 16; ++bits) {
        for (const int64_t first : {int64_t{0}, int64_t{8}, int64_t{5}, int64_t{bits}}) {
            // Only whole pixels count: 3-bit pixels from dot 5 give 763 / 3 = 254, with one dot
            // left over.
            const int64_t pixels = (96 * 8 - first) / bits;
            // Value 0 has no entry and value v is counted at v - 1, so two bits need three
            // entries.
            std::vector<int64_t> expected(static_cast<size_t>((1 << bits) - 1), 0);
            for (int64_t p = 0; p < pixels; ++p) {
                // The first dot is the most significant: dots 1, 0 make value 2, counted at index
                // 1.
                int64_t value = 0;
                for (int32_t k = 0; k < bits; ++k)
                    value = value * 2 + (Dot(bytes, first + p * bits + k) ? 1 : 0);
                if (value > 0)
                    ++expected[static_cast<size_t>(value - 1)];
            }
            std::vector<int64_t> levels(expected.size(), 0);
            CountPixelLevels(bytes.data(), first, pixels, bits, levels.data());
            EXPECT_EQ(levels, expected) << bits << " bits from dot " << first;
        }
    }
}

}  // namespace
}  // namespace velmora
