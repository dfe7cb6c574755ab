#pragma once

#include <cstdint>
#include <vector>

// Counting set bits in records (dot x is bit 0x80 >> x % 8 of byte x / 8) with the processor's
// population count on 64-bit words.
namespace velmora {

// Every buffer handed to these functions holds this many readable bytes past the last byte
// of the range (their values do not matter): words are loaded whole.
inline constexpr int64_t kBitCountSlack = 8;

// Set bits among dots begin..end - 1 of `bytes`; 0 when end <= begin.
int64_t CountBitsInRange(const uint8_t* bytes, int64_t begin, int64_t end);

// Adds the set dots of from..to - 1 to the windows of `windowWidth` dots they fall in:
// sums[0] is the window that begins at dot windowStart (from lies in it), sums[1] the next,
// and so on. Each dot counts 2^shift. Returns the sum added.
int64_t AddDotsToWindows(const uint8_t* bytes, int64_t from, int64_t to, int64_t windowStart,
                         int64_t windowWidth, int64_t* sums, int32_t shift = 0);

// How many of the records added set each dot, for records of `words` 64-bit words: the counts
// are held bit-sliced (plane p holds bit p of every dot's count), and records are added sixteen
// at a time through a tree of carry-save adders, so a record costs about five logic operations
// a word; its windows are summed once for all the records added. Holds counts below 2^planes:
// add fewer records than that.
class DotColumnCounter {
  public:
    DotColumnCounter(int64_t words, int32_t planes);
    // Adds `count` records, each read as words x 8 bytes.
    void Add(const uint8_t* const* records, int64_t count);
    // Whether no record has been added.
    bool Empty() const { return m_added == 0; }
    // AddDotsToWindows over the counts.
    void AddToWindows(int64_t from, int64_t to, int64_t windowStart, int64_t windowWidth,
                      int64_t* sums) const;

  private:
    int64_t m_words;
    int32_t m_planes;
    std::vector<uint64_t> m_counts;  // plane after plane, each with a slack word
    std::vector<uint64_t> m_carry;
    std::vector<uint8_t> m_clear;  // stands in for the records missing from a group of sixteen
    int64_t m_added = 0;
};

// Whether bytes 0..count - 1 are all 0.
bool AllClear(const uint8_t* bytes, int64_t count);

// The first set dot in begin..end - 1; end when there is none.
int64_t FirstSetBit(const uint8_t* bytes, int64_t begin, int64_t end);

// Reads `pixels` pixels of `bits` dots each (2 to 16), the first at dot `first`, the first dot
// of each the most significant bit of its value, and adds 1 to levels[value - 1] for each
// value from 1 on.
void CountPixelLevels(const uint8_t* bytes, int64_t first, int64_t pixels, int32_t bits,
                      int64_t* levels);

}  // namespace velmora
