#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace velmora {

inline constexpr int32_t kDefaultRegionCell = 32;
inline constexpr int32_t kMaxRegionCell = 4096;

// One slot's differing dots inside a region.
struct RegionSlot {
    int32_t slot = 0;
    int64_t differing = 0;
    int64_t onlyA = 0;
    int64_t onlyB = 0;
    friend bool operator==(const RegionSlot&, const RegionSlot&) = default;
};

// Differing cells that touch by an edge or a corner, as one place to look at.
struct DifferenceRegion {
    // The bounding box of the region's differing dots (not of its cells).
    int64_t x = 0;
    int64_t y = 0;
    int64_t width = 0;
    int64_t height = 0;
    int64_t differing = 0;  // over every slot
    // The slots with a differing dot in the region, in slot order.
    std::vector<RegionSlot> slots;
    friend bool operator==(const DifferenceRegion&, const DifferenceRegion&) = default;
};

// The differing dots of one part of the image gathered per cell of cell x cell dots from
// (0, 0) and slot. Only cells with a difference are held, so a part costs what differs in it.
class RegionCells {
  public:
    explicit RegionCells(int32_t cell) : m_cell(cell) {}

    // The 64 dots from `x` of line `y` in `slot`: the bits set only in A and only in B, the
    // leftmost dot in the top bit.
    void Add(int32_t slot, int64_t y, int64_t x, uint64_t onlyA, uint64_t onlyB);

    // Takes in the cells of another part of the same comparison.
    void Merge(RegionCells&& other);

    // The regions in the order of their box's top, then left, then width, then height.
    std::vector<DifferenceRegion> Regions() const;

  private:
    struct Key {
        int64_t cellX;
        int64_t cellY;
        int32_t slot;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    struct Figures {
        int64_t onlyA = 0;
        int64_t onlyB = 0;
        int64_t x0 = 0;
        int64_t x1 = 0;
        int64_t y0 = 0;
        int64_t y1 = 0;
    };
    Figures& At(const Key& key, int64_t x, int64_t y);

    int32_t m_cell;
    std::unordered_map<Key, Figures, KeyHash> m_cells;
    // The cell last added to: a run of differing words mostly stays in one.
    Key m_lastKey{-1, -1, -1};
    Figures* m_last = nullptr;
};

}  // namespace velmora
