#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/file_layer.h"

namespace velmora {

// One ink's picture, read line by line so that a page of any size needs a few lines of memory
// (Netpbm reads ahead up to 256 KiB, libtiff holds a strip):
// a PBM (P4), a PGM (P5, maxval at most 255) or a TIFF libtiff reads (strips, one sample per
// pixel, any compression it knows).
class SeparationReader {
  public:
    // A 1-bit image gives dots: packed, most significant bit leftmost, 1 = ink (PBM's 1, and
    // a TIFF's dark value whichever photometric it declares), padding bits of the last byte
    // zero. An 8-bit image gives one byte per pixel, the sample value itself (its drop level,
    // 0 = no drop, whatever a TIFF's photometric).
    enum class Kind { kDots, kLevels };

    virtual ~SeparationReader() = default;
    Kind GetKind() const { return m_kind; }
    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }
    // Bytes a line delivers: ceil(Width / 8) for dots, Width for levels.
    int64_t LineBytes() const {
        return m_kind == Kind::kDots ? (int64_t{m_width} + 7) / 8 : int64_t{m_width};
    }
    // The pages the file holds: a TIFF's directories, the images of a PBM or PGM one after
    // the other (at most 1024 are counted).
    int32_t Pages() const { return m_pages; }
    // The TIFF's resolution in dots per inch, rounded; empty for PBM, PGM and a TIFF without
    // the tags or with a unit other than the inch or centimetre.
    std::optional<std::pair<int32_t, int32_t>> Resolution() const { return m_resolution; }

    // The next line, top first, into `line` (LineBytes() bytes); false with Error() set when
    // the file ends early or cannot be decoded.
    virtual bool ReadLine(uint8_t* line) = 0;
    const std::string& Error() const { return m_error; }

  protected:
    Kind m_kind = Kind::kDots;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_pages = 1;
    std::optional<std::pair<int32_t, int32_t>> m_resolution;
    std::string m_error;
};

// Pages up to this many pixels on a side are read; larger headers are refused before any
// line is read.
inline constexpr int32_t kMaxSeparationSide = 1 << 24;

// Opens page `page` (0 the first) of `file` (which must outlive the reader) by its first
// bytes. Null with `error` set when the file is neither, has no such page, or is a kind of
// image that holds no separation (colour, several samples, depths other than 1 and 8, tiles,
// sizes of 0 or above kMaxSeparationSide, a PBM or PGM shorter than its header claims).
std::unique_ptr<SeparationReader> OpenSeparation(ReadableFile& file, std::string& error,
                                                 int32_t page = 0);

}  // namespace velmora
