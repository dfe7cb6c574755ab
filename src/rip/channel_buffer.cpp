/*
 * Reduces rows of one-bit dots to one bit per screen column for zooms below 1, and wraps the
 * result, or plain bytes, as a channel's buffer. A Gatherer ORs the rows of one group and part
 * together; when the group changes, or at Finish, Reduce samples the gathered row once into that
 * group's line of bits. Three routines, chosen by zoom, write the same bit layout. Until Finish
 * runs, the ink of the last group is still in the gatherer and not in the channel.
 */
#include "rip/channel_buffer.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace velmora {
namespace {

// For zooms 1/2, 1/4 and 1/8 a run lies inside one byte: per byte value, the bits of its
// 8 >> shift columns (leftmost column in the lowest bit), once for the first dots of the
// runs and once for the OR of each run.
struct ByteTables {
    // Indexed by shift, 1 to 3; entry 0 stays zero and is not looked up.
    std::array<std::array<uint8_t, 256>, 4> firstDot{};
    std::array<std::array<uint8_t, 256>, 4> anyDot{};

    ByteTables() {
        for (int shift = 1; shift <= 3; ++shift) {
            const int run = 1 << shift;
            // For shift 2 a run is 4 dots and runMask is 0xF0. Value 0x18 then has its dots 3 and
            // 4 set: neither run is empty, so `any` is 3, but only the second run starts with a
            // set dot, so `first` is 2.
            const int runMask = (0xFF << (8 - run)) & 0xFF;
            for (int value = 0; value < 256; ++value) {
                uint8_t first = 0;
                uint8_t any = 0;
                for (int column = 0; column < (8 >> shift); ++column) {
                    const int offset = column << shift;
                    if (value & (0x80 >> offset))
                        first |= static_cast<uint8_t>(1 << column);
                    if (value & (runMask >> offset))
                        any |= static_cast<uint8_t>(1 << column);
                }
                firstDot[shift][value] = first;
                anyDot[shift][value] = any;
            }
        }
    }
};

// Built at the first call. Initialization of a local static runs once even when gatherers on
// several threads arrive together.
const ByteTables& Tables() {
    static const ByteTables tables;
    return tables;
}

// into[k] |= from[k], sixteen bytes at a time.
void OrInto(uint8_t* into, const uint8_t* from, int32_t count) {
    using Bytes16 = uint8_t __attribute__((vector_size(16)));
    int32_t k = 0;
    for (; k + 16 <= count; k += 16) {
        Bytes16 a;
        Bytes16 b;
        // Copied through memcpy because neither pointer need be aligned to 16 bytes.
        std::memcpy(&a, into + k, 16);
        std::memcpy(&b, from + k, 16);
        a |= b;
        std::memcpy(into + k, &a, 16);
    }
    for (; k < count; ++k)
        into[k] |= from[k];
}

// The leftmost dot is a byte's highest bit: dot 10 lies in byte 1 and is shifted down by 5.
bool DotSet(const uint8_t* bytes, int64_t dot) {
    return (bytes[dot >> 3] >> (7 - (dot & 7))) & 1;
}

}  // namespace

ReducedChannel::ReducedChannel(int32_t widthBytes, int32_t height, float zoom)
    : m_mapping(zoom),
      m_widthBytes(widthBytes),
      m_height(height),
      m_shift(m_mapping.RunShift()),
      m_columns(static_cast<int32_t>(m_mapping.LastColumn(widthBytes) + 1)) {
    if (m_shift < 0) {
        const int64_t dots = int64_t{8} * widthBytes;
        // One entry more than there are columns, so column c covers the dots from m_runStart[c] up
        // to, not including, m_runStart[c + 1]. Clamping to `dots` keeps the last run inside the
        // row.
        m_runStart.resize(static_cast<size_t>(m_columns) + 1);
        for (int32_t column = 0; column <= m_columns; ++column) {
            m_runStart[column] =
                static_cast<int32_t>(std::min(m_mapping.FirstDotFrom(column), dots));
        }
    }
    m_groups = static_cast<int32_t>(m_mapping.GroupOfRow(height - 1) + 1);
    m_wordsPerLine = (static_cast<size_t>(m_columns) + 63) / 64;
    // Two lines per group, exact rows first, in the order Index computes. They start at zero
    // because the reducing routines only OR bits in.
    m_bits.assign(static_cast<size_t>(m_groups) * 2 * m_wordsPerLine, 0);
    m_hasRows.assign(static_cast<size_t>(m_groups) * 2, 0);
}

std::pair<int32_t, ReducedChannel::Part> ReducedChannel::Locate(int32_t row) const {
    return {static_cast<int32_t>(m_mapping.GroupOfRow(row)),
            m_mapping.IsExactRow(row) ? kExactRows : kOtherRows};
}

int32_t ReducedChannel::FirstRowOfGroup(int32_t group) const {
    if (group >= m_groups)
        return m_height;
    return static_cast<int32_t>(std::min<int64_t>(m_mapping.FirstRowFrom(0, group), m_height));
}

void ReducedChannel::Gatherer::AddBlankRow(ReducedChannel& into, int32_t row) {
    const auto [group, part] = into.Locate(row);
    EnterGroup(into, group);
    // Marks the row as present though it adds no bits, so HasRows tells a group of blank rows from
    // one that had no row of this kind.
    into.m_hasRows[into.Index(group, part)] = 1;
}

void ReducedChannel::Gatherer::AddRow(ReducedChannel& into, int32_t row, const uint8_t* bytes) {
    const auto [group, part] = into.Locate(row);
    EnterGroup(into, group);
    into.m_hasRows[into.Index(group, part)] = 1;
    std::vector<uint8_t>& gathered = m_gathered[part];
    // The first row of a group overwrites the buffer, so bits left from the previous group need no
    // clearing and the storage is reused.
    if (!m_anyGathered[part]) {
        gathered.assign(bytes, bytes + into.m_widthBytes);
        m_anyGathered[part] = true;
        return;
    }
    OrInto(gathered.data(), bytes, into.m_widthBytes);
}

void ReducedChannel::Gatherer::Finish(ReducedChannel& into) {
    // No row has group -1, so this reduces whatever is pending. A second Finish finds m_group
    // already -1 and does nothing.
    EnterGroup(into, -1);
}

void ReducedChannel::Gatherer::EnterGroup(ReducedChannel& into, int32_t group) {
    if (group == m_group)
        return;
    if (m_group >= 0) {
        // Asked for the group being left, whose rows are in the buffers, not for the one being
        // entered.
        const bool everyDot = into.m_mapping.SamplesEveryDot(m_group, into.m_widthBytes);
        for (const Part part : {kExactRows, kOtherRows}) {
            if (!m_anyGathered[part])
                continue;
            into.Reduce(m_gathered[part].data(), everyDot, into.MutableBits(m_group, part));
            m_anyGathered[part] = false;
        }
    }
    m_group = group;
}

void ReducedChannel::Reduce(const uint8_t* bytes, bool everyDot, uint64_t* out) const {
    // A shift of -1, a zoom that is no power of two, falls through to the last branch, the one
    // that needs m_runStart.
    if (m_shift >= 1 && m_shift <= 3) {
        ReduceByTable(bytes, everyDot, out);
    } else if (m_shift > 3) {
        ReduceBySpans(bytes, everyDot, out);
    } else {
        ReduceDotByDot(bytes, everyDot, out);
    }
}

void ReducedChannel::ReduceByTable(const uint8_t* bytes, bool everyDot, uint64_t* out) const {
    const auto& table = everyDot ? Tables().anyDot[m_shift] : Tables().firstDot[m_shift];
    // With shift 2 a byte yields 2 columns and 32 bytes fill a word. The columns per byte divide
    // 64, so no byte's columns straddle two words.
    const int32_t columnsPerByte = 8 >> m_shift;
    const int32_t bytesPerWord = 64 / columnsPerByte;
    for (size_t word = 0; word < m_wordsPerLine; ++word) {
        const int32_t first = static_cast<int32_t>(word) * bytesPerWord;
        const int32_t last = std::min(first + bytesPerWord, m_widthBytes);
        uint64_t bits = 0;
        for (int32_t j = first, at = 0; j < last; ++j, at += columnsPerByte) {
            bits |= static_cast<uint64_t>(table[bytes[j]]) << at;
        }
        out[word] |= bits;
    }
}

void ReducedChannel::ReduceBySpans(const uint8_t* bytes, bool everyDot, uint64_t* out) const {
    // Runs here are whole bytes: shift 4 means 16 dots, so 2 bytes per column.
    const int64_t span = int64_t{1} << (m_shift - 3);
    for (int32_t first = 0; first < m_columns; first += 64) {
        const int32_t end = std::min(first + 64, m_columns);
        uint64_t bits = 0;
        if (everyDot) {
            for (int32_t column = first; column < end; ++column) {
                const int64_t from = column * span;
                // The last run may be cut short: 5 bytes at span 2 give 3 columns, the last
                // covering byte 4 alone.
                const int64_t to = std::min<int64_t>(from + span, m_widthBytes);
                const bool set =
                    std::any_of(bytes + from, bytes + to, [](uint8_t b) { return b != 0; });
                bits |= static_cast<uint64_t>(set) << (column - first);
            }
        } else {
            for (int32_t column = first; column < end; ++column) {
                // The run's first dot is the top bit of its first byte.
                bits |= static_cast<uint64_t>(bytes[column * span] >> 7) << (column - first);
            }
        }
        out[first >> 6] |= bits;
    }
}

void ReducedChannel::ReduceDotByDot(const uint8_t* bytes, bool everyDot, uint64_t* out) const {
    for (int32_t column = 0; column < m_columns; ++column) {
        const int64_t first = m_runStart[column];
        const int64_t end = m_runStart[column + 1];
        // A column without dots of its own is skipped; testing `first` would read another column's
        // dot or go past the row.
        if (first == end)
            continue;
        bool set = DotSet(bytes, first);
        // Runs only when every dot counts, and stops at the first set one.
        for (int64_t dot = first + 1; everyDot && !set && dot < end; ++dot) {
            set = DotSet(bytes, dot);
        }
        if (set)
            out[column >> 6] |= uint64_t{1} << (column & 63);
    }
}

ChannelBuffer::ChannelBuffer(int32_t widthBytes, int32_t height)
    : m_widthBytes(std::max(widthBytes, 0)), m_height(std::max(height, 0)) {}

std::unique_ptr<ChannelBuffer> ChannelBuffer::Blank(int32_t widthBytes, int32_t height) {
    return std::unique_ptr<ChannelBuffer>(new ChannelBuffer(widthBytes, height));
}

std::unique_ptr<ChannelBuffer> ChannelBuffer::Zeroed(int32_t widthBytes, int32_t height) {
    auto buffer = Blank(widthBytes, height);
    // The cast comes before the product, so a large region is not multiplied in 32 bits.
    buffer->m_bytes.assign(static_cast<size_t>(buffer->m_widthBytes) * buffer->m_height, 0);
    return buffer;
}

std::unique_ptr<ChannelBuffer> ChannelBuffer::FromReduced(ReducedChannel reduced) {
    auto buffer = Blank(reduced.WidthBytes(), reduced.Height());
    // Finishes only the channel's own gatherer. Separate gatherers need their Finish before this
    // call, as rows they still hold are not part of `reduced`.
    reduced.Finish();
    buffer->m_reduced.emplace(std::move(reduced));
    return buffer;
}

}  // namespace velmora
