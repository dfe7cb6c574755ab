#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "base/file_layer.h"
#include "base/parallel.h"
#include "rip/rip_header.h"
#include "view/block_counts.h"

namespace velmora {

// What names one version of a file: its device and inode, its size, its modification and
// change times, and a hash of part of its content. A write changes the change time even when
// the size stays and the modification time is put back (as `cp -p` does); the content's hash
// catches a file system whose times do not tell.
struct OverviewKey {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modifiedNs = 0;
    int64_t changedNs = 0;
    uint64_t content = 0;

    // What Of reads at most: kContentPieces pieces of kContentPieceBytes.
    static constexpr int64_t kContentPieceBytes = 4096;
    static constexpr int64_t kContentPieces = 16;

    // The key of the open file as it is now: one fstat, and the hash of its first 4 KiB
    // (the header) and of 4 KiB pieces spread evenly over the rest, 64 KiB at most read.
    // Empty when the file has no status of its own or a read fails.
    static std::optional<OverviewKey> Of(ReadableFile& file);
    // Whether `status` still names this version, by its times alone (no read).
    bool Names(const FileStatus& status) const {
        return device == status.device && inode == status.inode && size == status.size &&
               modifiedNs == status.modifiedNs && changedNs == status.changedNs;
    }
    bool operator==(const OverviewKey&) const = default;
};

// The overview of a RIP file: per channel, the set dots of every block of the image in blocks
// aligned at its origin (BlockGeometry), at the base block size and at each power of two above
// it up to 128 dots, so that a tone draw at one block per pixel from the base size up needs no
// file read. Each count is 16 bits, which holds the 16,384 dots of a 128 x 128 block.
class ToneOverview {
  public:
    // The base block size for a file: the smallest of 32, 64 and 128 at which all levels take
    // at most 1/32 of the image's record bytes (Colors x BytesPerLine x Height) and at most
    // 512 MiB; 0 when none does, or the image has no dot (such a file gets no overview).
    static int64_t BaseBlockSizeFor(const RipHeader& header);
    // The bytes the levels of an overview of `header` take at `baseBlockSize`.
    static int64_t MemoryFor(const RipHeader& header, int64_t baseBlockSize);

    // Counts the file (header as the document holds it, DotsPerLine in word 20) in one pass
    // on the shared workers, with progress in rows of base blocks. Null when cancelled, when
    // the file gets no overview, or when the open file's status after the pass is not the one
    // before it (OverviewKey::Names): the counts may mix two states of the file. Records
    // missing from a short file count as clear.
    static std::unique_ptr<ToneOverview> Build(ReadableFile& file, const RipHeader& header,
                                               const OverviewKey& key, JobControl& control);

    // The cache's form: every field with a checksum of its own and of each level's counts,
    // then the counts, level by level from the finest.
    std::vector<uint8_t> Serialize() const;
    // Reads the cache's form, from outside input: null unless it is whole, verifies, belongs
    // to `key` and `header`, has the levels BaseBlockSizeFor gives, and no count exceeds the
    // dots of its block inside the image.
    static std::unique_ptr<ToneOverview> Parse(const uint8_t* bytes, size_t size,
                                               const RipHeader& header, const OverviewKey& key);
    // As Parse, from a file, read and verified on the shared workers. With `blockSize` from
    // the base block size up, only the one level a tone draw at that block size takes (the
    // coarsest at or below it) is read and kept, which serves that size and any above it.
    static std::unique_ptr<ToneOverview> Load(ReadableFile& file, const RipHeader& header,
                                              const OverviewKey& key, int64_t blockSize = 0);

    const OverviewKey& Key() const { return m_key; }
    // Whether the overview was made from this file as it is now (`status` of the open file).
    bool Matches(const FileStatus& status) const { return m_key.Names(status); }
    // Whether it was made for this header.
    bool Describes(const RipHeader& header) const;
    int64_t BaseBlockSize() const { return m_levels.front().blockSize; }
    // Block counts come from it for any power of two from the base block size up.
    bool Serves(int64_t blockSize) const { return blockSize >= BaseBlockSize(); }
    int64_t MemoryBytes() const;

    // As CountBlocks, for a blockSize it serves (else nothing is counted), from the counts:
    // out[i] holds exactly the asked window cut to the image.
    void Count(const BlockGeometry& geometry, int64_t firstRow, int64_t endRow, int64_t firstColumn,
               int64_t endColumn, const std::vector<int32_t>& channels,
               std::vector<BlockCounts>& out) const;

  private:
    // Leaves new counts uninitialised: each is written before it is read, by the worker that
    // owns it, so that their pages are first touched on all cores and not cleared first.
    template <typename T>
    struct Uninitialised : std::allocator<T> {
        template <typename U>
        struct rebind {
            using other = Uninitialised<U>;
        };
        template <typename U>
        void construct(U* at) noexcept {
            ::new (static_cast<void*>(at)) U;
        }
    };
    struct Level {
        int64_t blockSize = 0;
        int64_t columns = 0;
        int64_t rows = 0;
        // Channel by channel, each rows x columns.
        std::vector<uint16_t, Uninitialised<uint16_t>> counts;
    };

    // Where a cache form is read from: true when all `count` bytes at `offset` arrived.
    using ReadBytes = std::function<bool(int64_t offset, uint8_t* into, int64_t count)>;

    // With the levels of finestBlock to coarsestBlock, their counts not yet written.
    ToneOverview(const RipHeader& header, const OverviewKey& key, int64_t finestBlock,
                 int64_t coarsestBlock);
    static std::unique_ptr<ToneOverview> Read(const ReadBytes& read, int64_t size,
                                              const RipHeader& header, const OverviewKey& key,
                                              int64_t blockSize);

    OverviewKey m_key;
    int32_t m_dotsPerLine;
    int32_t m_height;
    int32_t m_colors;
    int32_t m_bytesPerLine;
    std::vector<Level> m_levels;
};

}  // namespace velmora
