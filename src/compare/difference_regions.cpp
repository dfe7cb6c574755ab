/*
 * Gathers differing dots into square cells per slot and joins touching cells into regions. Add
 * cuts each 64-dot word at the cell borders and books the pieces through At; Merge takes in the
 * table of another instance, which must use the same cell size. Regions works on a sorted copy of
 * the table, so its result depends neither on hash order nor on the order of the merges. Nothing
 * here locks, so callers that share an instance must take turns.
 */
#include "compare/difference_regions.h"

#include <algorithm>
#include <bit>
#include <map>
#include <numeric>
#include <tuple>

namespace velmora {

// Equality is decided by Key's own comparison, so the mixing affects only how evenly the keys
// spread, not the result.
std::size_t RegionCells::KeyHash::operator()(const Key& k) const {
    uint64_t h = static_cast<uint64_t>(k.cellX) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<uint64_t>(k.cellY) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
    h ^= static_cast<uint64_t>(k.slot) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
    return static_cast<size_t>(h ^ (h >> 29));
}

// A new cell starts with both ends of its box at the given dot, so later min and max calls work
// from a real dot; try_emplace leaves an existing cell's figures alone.
RegionCells::Figures& RegionCells::At(const Key& key, int64_t x, int64_t y) {
    if (m_last != nullptr && key == m_lastKey)
        return *m_last;
    // Nodes stay where they are when the table grows, so the pointer outlives later inserts.
    m_last = &m_cells.try_emplace(key, Figures{0, 0, x, x, y, y}).first->second;
    m_lastKey = key;
    return *m_last;
}

void RegionCells::Add(int32_t slot, int64_t y, int64_t x, uint64_t onlyA, uint64_t onlyB) {
    uint64_t d = onlyA | onlyB;
    const int64_t cellY = y / m_cell;
    // Each turn handles the leftmost remaining dot's cell and clears its bits. With cells of 32, x
    // = 0 and dots 5 and 40 set, the first turn takes dots 5 to 31 as column 0, the second 40 to
    // 63 as column 1.
    while (d != 0) {
        const int lead = std::countl_zero(d);
        const int64_t cellX = (x + lead) / m_cell;
        // The word's bits from `lead` to the last one inside this cell.
        const int64_t last = std::min<int64_t>(63, (cellX + 1) * m_cell - x - 1);
        // The cell holds dot `lead`, so lead <= last <= 63 and both shifts stay within 0 to 63.
        const uint64_t mask = (~uint64_t{0} >> lead) & (~uint64_t{0} << (63 - last));
        const uint64_t here = d & mask;
        Figures& f = At({cellX, cellY, slot}, x + lead, y);
        f.onlyA += std::popcount(onlyA & mask);
        f.onlyB += std::popcount(onlyB & mask);
        f.x0 = std::min<int64_t>(f.x0, x + lead);
        // `here` contains at least the bit at `lead`, so countr_zero stays below 64 and gives the
        // last differing dot in this cell.
        f.x1 = std::max<int64_t>(f.x1, x + 63 - std::countr_zero(here));
        f.y0 = std::min(f.y0, y);
        f.y1 = std::max(f.y1, y);
        d &= ~mask;
    }
}

void RegionCells::Merge(RegionCells&& other) {
    if (m_cells.empty()) {
        m_cells = std::move(other.m_cells);
    } else {
        for (const auto& [key, part] : other.m_cells) {
            const auto [it, made] = m_cells.try_emplace(key, part);
            if (made)
                continue;
            Figures& f = it->second;
            f.onlyA += part.onlyA;
            f.onlyB += part.onlyB;
            f.x0 = std::min(f.x0, part.x0);
            f.x1 = std::max(f.x1, part.x1);
            f.y0 = std::min(f.y0, part.y0);
            f.y1 = std::max(f.y1, part.y1);
        }
    }
    // The remembered pointer of `other` may lead to nodes now erased or owned by this table, so it
    // is dropped along with the cells.
    other.m_cells.clear();
    other.m_last = nullptr;
    m_last = nullptr;
}

std::vector<DifferenceRegion> RegionCells::Regions() const {
    // The cells in order of their row, then column, each with its slots' figures.
    std::vector<std::pair<Key, Figures>> entries(m_cells.begin(), m_cells.end());
    // Slot comes last, so all entries of one cell lie side by side whatever their slots.
    auto order = [](const Key& k) { return std::make_tuple(k.cellY, k.cellX, k.slot); };
    std::sort(entries.begin(), entries.end(),
              [&](const auto& l, const auto& r) { return order(l.first) < order(r.first); });
    std::vector<std::pair<int64_t, int64_t>> cells;  // row, column
    std::vector<size_t> firstEntry;
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::pair<int64_t, int64_t> cell{entries[i].first.cellY, entries[i].first.cellX};
        if (cells.empty() || cells.back() != cell) {
            cells.push_back(cell);
            firstEntry.push_back(i);
        }
    }
    // A closing bound, so that the entries of cell i are firstEntry[i] to firstEntry[i + 1] - 1
    // for the last cell as well.
    firstEntry.push_back(entries.size());

    // A union of the cells that touch by an edge or a corner.
    std::vector<size_t> parent(cells.size());
    std::iota(parent.begin(), parent.end(), size_t{0});
    // Follows the parents to the region's root, halving the path on the way to keep later walks
    // short.
    auto root = [&](size_t i) {
        while (parent[i] != i) {
            parent[i] = parent[parent[i]];
            i = parent[i];
        }
        return i;
    };
    for (size_t i = 0; i < cells.size(); ++i) {
        const auto [row, column] = cells[i];
        // The neighbours after this cell in row order; those before it look at this one.
        const std::pair<int64_t, int64_t> later[4] = {
            {row, column + 1}, {row + 1, column - 1}, {row + 1, column}, {row + 1, column + 1}};
        // Slots play no part here, so dots of different slots in touching cells form one region.
        // Cells (0, 3) and (1, 2) join by the corner; a neighbour at column -1 is simply not
        // found.
        for (const auto& n : later) {
            const auto it = std::lower_bound(cells.begin(), cells.end(), n);
            if (it == cells.end() || *it != n)
                continue;
            // The smaller index becomes the root, so a region's root is its first cell in row
            // order, which the map below relies on.
            const size_t l = root(i);
            const size_t r = root(static_cast<size_t>(it - cells.begin()));
            if (l != r)
                parent[std::max(l, r)] = std::min(l, r);
        }
    }

    struct Gathered {
        int64_t x0, y0, x1, y1;
        std::map<int32_t, RegionSlot> slots;
    };
    std::map<size_t, Gathered> gathered;  // by the region's first cell
    for (size_t i = 0; i < cells.size(); ++i) {
        const size_t r = root(i);
        for (size_t e = firstEntry[i]; e < firstEntry[i + 1]; ++e) {
            const auto& [key, f] = entries[e];
            Gathered& g =
                gathered.try_emplace(r, Gathered{f.x0, f.y0, f.x1, f.y1, {}}).first->second;
            g.x0 = std::min(g.x0, f.x0);
            g.y0 = std::min(g.y0, f.y0);
            g.x1 = std::max(g.x1, f.x1);
            g.y1 = std::max(g.y1, f.y1);
            RegionSlot& s = g.slots[key.slot];
            s.slot = key.slot;
            s.onlyA += f.onlyA;
            s.onlyB += f.onlyB;
            s.differing += f.onlyA + f.onlyB;
        }
    }
    std::vector<DifferenceRegion> regions;
    regions.reserve(gathered.size());
    for (const auto& [first, g] : gathered) {
        // Both ends of the box are inclusive, hence the + 1: dots 5 to 40 are 36 wide. A position
        // that differs in two slots counts twice in `differing`.
        DifferenceRegion region{g.x0, g.y0, g.x1 - g.x0 + 1, g.y1 - g.y0 + 1, 0, {}};
        for (const auto& [slot, s] : g.slots) {
            region.differing += s.differing;
            region.slots.push_back(s);
        }
        regions.push_back(std::move(region));
    }
    auto place = [](const DifferenceRegion& r) {
        return std::make_tuple(r.y, r.x, r.width, r.height);
    };
    // Separate regions can have equal boxes; the stable sort keeps those in the order of their
    // first cells.
    std::stable_sort(regions.begin(), regions.end(),
                     [&](const auto& l, const auto& r) { return place(l) < place(r); });
    return regions;
}

}  // namespace velmora
