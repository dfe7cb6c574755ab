#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "base/dot_mapping.h"

namespace velmora {

// A channel's region reduced to what the dot plotter can show of it below zoom 1, so that its
// size follows the client area and not the region (a 1/64 zoom-out of a large window spans
// thousands of lines of tens of kilobytes).
//
// Below zoom 1 the dots sharing a screen column form a run (DotMapping). In the rows of
// group 0 every dot of a run is tested, so the run's pixel is the OR of its bits; in later
// rows only the run's first dot is tested; when the whole row lands on column 0 every dot of
// every row is tested. A group is the rows sharing trunc(i x zoom); its exact rows and its
// other rows may land on different lines (DotMapping::LineOfGroup), so each group keeps one
// line of bits for each of the two kinds of row.
class ReducedChannel {
  public:
    enum Part { kExactRows = 0, kOtherRows = 1 };

    // Rows of `widthBytes` >= 1 bytes, `height` >= 1 rows, zoom below 1 (kept in range as
    // SanitizeZoom keeps it); powers of two take a fast path, any other zoom is reduced dot by
    // dot.
    ReducedChannel(int32_t widthBytes, int32_t height, float zoom);

    // Gathers rows of whole groups, ORing the rows of a group as they come and sampling the
    // group once, since a tested bit of any row of the group sets the same pixel. Rows come in
    // order, each once (a row without ink through AddBlankRow), every row of a group to the
    // same gatherer; Finish follows its last row. Gatherers of disjoint groups may fill one
    // channel at the same time, each on its own thread: a group's bits belong to one of them.
    class Gatherer {
      public:
        void AddRow(ReducedChannel& into, int32_t row, const uint8_t* bytes);
        void AddBlankRow(ReducedChannel& into, int32_t row);
        void Finish(ReducedChannel& into);

      private:
        // Starts `group`, reducing the rows gathered for the one before.
        void EnterGroup(ReducedChannel& into, int32_t group);

        int32_t m_group = -1;                // the group whose rows are being gathered
        std::vector<uint8_t> m_gathered[2];  // per part: OR of the group's rows so far
        bool m_anyGathered[2] = {false, false};
    };

    // Rows 0 to height - 1 through one gatherer of the channel's own.
    void AddRow(int32_t row, const uint8_t* bytes) { m_ownRows.AddRow(*this, row, bytes); }
    void AddBlankRow(int32_t row) { m_ownRows.AddBlankRow(*this, row); }
    void Finish() { m_ownRows.Finish(*this); }

    // The first row of `group`, 0 <= group <= Groups(); Height() for Groups().
    int32_t FirstRowOfGroup(int32_t group) const;

    int32_t WidthBytes() const { return m_widthBytes; }
    int32_t Height() const { return m_height; }
    // The screen column of a row's last dot, where the row-end marker stands.
    int32_t LastColumn() const { return m_columns - 1; }
    int32_t Groups() const { return m_groups; }
    // Whether any added row of `group` is of the kind `part`.
    bool HasRows(int32_t group, Part part) const { return m_hasRows[Index(group, part)] != 0; }
    // LastColumn() + 1 bits, bit X of word X / 64 at position X % 64: set where a tested bit
    // of a row of that kind is set.
    const uint64_t* Bits(int32_t group, Part part) const {
        return m_bits.data() + static_cast<size_t>(Index(group, part)) * m_wordsPerLine;
    }

  private:
    size_t Index(int32_t group, Part part) const { return static_cast<size_t>(group) * 2 + part; }
    uint64_t* MutableBits(int32_t group, Part part) {
        return m_bits.data() + static_cast<size_t>(Index(group, part)) * m_wordsPerLine;
    }
    // The group of a row and whether row x zoom is a whole number.
    std::pair<int32_t, Part> Locate(int32_t row) const;
    void Reduce(const uint8_t* bytes, bool everyDot, uint64_t* out) const;
    void ReduceByTable(const uint8_t* bytes, bool everyDot, uint64_t* out) const;
    void ReduceBySpans(const uint8_t* bytes, bool everyDot, uint64_t* out) const;
    void ReduceDotByDot(const uint8_t* bytes, bool everyDot, uint64_t* out) const;

    DotMapping m_mapping;
    int32_t m_widthBytes;
    int32_t m_height;
    int32_t m_shift;  // zoom = 2^-m_shift, or -1 for other zooms
    int32_t m_columns;
    int32_t m_groups = 0;
    size_t m_wordsPerLine = 0;
    std::vector<int32_t> m_runStart;  // other zooms: first dot of each column, then 8 x width
    std::vector<uint64_t> m_bits;
    std::vector<uint8_t> m_hasRows;
    Gatherer m_ownRows;
};

// One channel slot's loaded region, in one of three forms: rows of bytes (zoom 1 and above),
// rows of no ink held without storage (an open's fresh buffers, which the first draw
// replaces), or the reduced form above (below zoom 1).
class ChannelBuffer {
  public:
    // Negative sizes count as 0.
    static std::unique_ptr<ChannelBuffer> Blank(int32_t widthBytes, int32_t height);
    // Zero-filled, to be filled through Bytes().
    static std::unique_ptr<ChannelBuffer> Zeroed(int32_t widthBytes, int32_t height);
    // Finishes `reduced` (its rows all added) and keeps it.
    static std::unique_ptr<ChannelBuffer> FromReduced(ReducedChannel reduced);

    int32_t WidthBytes() const { return m_widthBytes; }
    int32_t Height() const { return m_height; }
    bool IsBlank() const { return !m_reduced && m_bytes.empty(); }
    // Height() rows of WidthBytes() bytes, top row first; null when blank or reduced.
    uint8_t* Bytes() { return m_bytes.empty() ? nullptr : m_bytes.data(); }
    const uint8_t* Bytes() const { return m_bytes.empty() ? nullptr : m_bytes.data(); }
    // Null unless reduced.
    const ReducedChannel* Reduced() const { return m_reduced ? &*m_reduced : nullptr; }

  private:
    ChannelBuffer(int32_t widthBytes, int32_t height);

    int32_t m_widthBytes;
    int32_t m_height;
    std::vector<uint8_t> m_bytes;
    std::optional<ReducedChannel> m_reduced;
};

}  // namespace velmora
