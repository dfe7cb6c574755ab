/*
 * Encodes a picture as a PNG in horizontal bands, so that drawing and compressing can run in
 * parallel while the file is written front to back. WritePngInBands puts out the header, then
 * takes the bands in groups: workers paint and deflate them, and the calling thread appends the
 * results in picture order. Each band is a raw deflate fragment with its own Adler-32, and the
 * fragments and checksums are joined into one zlib stream spread over many IDAT chunks.
 * WriteCanvasPng is the short way in: it gathers the palette of a finished canvas and copies its
 * rows as the painter.
 */
#include "interop/png_writer.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "base/parallel.h"

namespace velmora {
namespace {

// A band holds about this many bytes of pixels.
constexpr int64_t kBandBytes = 2 << 20;
// Bands drawn and compressed at once: enough to keep every worker busy.
constexpr int32_t kBandsAtOnce = 16;

// PNG stores integers most significant byte first: 0x00000102 goes out as 00 00 01 02.
void PutU32(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value >> 24));
    out.push_back(static_cast<uint8_t>(value >> 16));
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

// A chunk: length, type, data, CRC of type and data.
std::vector<uint8_t> Chunk(const char type[4], const uint8_t* data, size_t size) {
    std::vector<uint8_t> out;
    // The 12 bytes beyond the data are length, type and CRC, four each.
    out.reserve(size + 12);
    // The length counts the data alone, not the type or the CRC.
    PutU32(out, static_cast<uint32_t>(size));
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + size);
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    // zlib takes a null buffer as a request for the initial value: IEND has no data.
    if (size > 0)
        crc = crc32_z(crc, data, size);
    PutU32(out, static_cast<uint32_t>(crc));
    return out;
}

// Maps stored pixels to palette indices; the last hit is kept, since runs of one colour are
// the rule.
class PaletteIndex {
  public:
    // A colour listed twice keeps its first index, as emplace does not overwrite. The cast to one
    // byte relies on the limit of 256 colours that WritePngInBands checks.
    explicit PaletteIndex(const std::vector<COLORREF>& palette) {
        for (size_t i = 0; i < palette.size(); ++i)
            m_index.emplace(PixelCanvas::ToStored(palette[i]), static_cast<uint8_t>(i));
    }
    // False when the colour is not in the palette.
    bool Find(uint32_t stored, uint8_t& index) {
        if (stored == m_lastColour) {
            index = m_lastIndex;
            return true;
        }
        const auto found = m_index.find(stored);
        // A miss leaves both the caller's index and the remembered hit as they were.
        if (found == m_index.end())
            return false;
        m_lastColour = stored;
        m_lastIndex = index = found->second;
        return true;
    }

  private:
    std::unordered_map<uint32_t, uint8_t> m_index;
    uint32_t m_lastColour = 0;  // never stored: every stored pixel is opaque
    uint8_t m_lastIndex = 0;
};

// What a worker hands back for one band. ok stays false until deflate has ended as expected, so an
// early return counts as a failure. adler starts at 1, the Adler-32 of no data, and rawSize is the
// length before compression, which joining the checksums needs.
struct EncodedBand {
    std::vector<uint8_t> deflated;
    uLong adler = 1;
    size_t rawSize = 0;
    bool ok = false;
};

// Holds the picture's format and does not change after construction, so one encoder serves all
// workers at once. An empty palette stands for RGB throughout.
class PngEncoder {
  public:
    PngEncoder(int32_t width, const std::vector<COLORREF>& palette) : m_width(width) {
        if (!palette.empty()) {
            const size_t n = palette.size();
            // The smallest depth PNG allows for the count: 4 colours take 2 bits, 5 take 4, and 17
            // take 8.
            m_depth = n <= 2 ? 1 : n <= 4 ? 2 : n <= 16 ? 4 : 8;
        }
        m_palette = palette;
        const int64_t bits = int64_t{width} * (palette.empty() ? 24 : m_depth);
        // One filter byte plus the pixels rounded up to whole bytes: 10 pixels at 2 bits are 20
        // bits, so 3 bytes and a row of 4.
        m_rowBytes = 1 + static_cast<size_t>((bits + 7) / 8);
    }

    std::vector<uint8_t> Header(int32_t height) const {
        std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        std::vector<uint8_t> ihdr;
        PutU32(ihdr, static_cast<uint32_t>(m_width));
        PutU32(ihdr, static_cast<uint32_t>(height));
        ihdr.push_back(static_cast<uint8_t>(m_palette.empty() ? 8 : m_depth));
        ihdr.push_back(m_palette.empty() ? 2 : 3);  // truecolour or indexed
        ihdr.push_back(0);                          // deflate
        ihdr.push_back(0);                          // adaptive filters (each row says None)
        ihdr.push_back(0);                          // not interlaced
        const auto chunk = Chunk("IHDR", ihdr.data(), ihdr.size());
        out.insert(out.end(), chunk.begin(), chunk.end());
        if (!m_palette.empty()) {
            std::vector<uint8_t> plte;
            for (const COLORREF colour : m_palette) {
                // A COLORREF has red in its lowest byte, so this gives the red, green, blue order
                // PLTE wants.
                plte.push_back(static_cast<uint8_t>(colour));
                plte.push_back(static_cast<uint8_t>(colour >> 8));
                plte.push_back(static_cast<uint8_t>(colour >> 16));
            }
            const auto paletteChunk = Chunk("PLTE", plte.data(), plte.size());
            out.insert(out.end(), paletteChunk.begin(), paletteChunk.end());
        }
        return out;
    }

    // The band's rows, filtered (None) and deflated as a run of blocks that the next band's
    // continue; the last band ends the stream.
    EncodedBand Encode(const PixelCanvas& band, bool last) const {
        EncodedBand encoded;
        std::vector<uint8_t> raw(m_rowBytes *
                                 static_cast<size_t>(band.EndLine() - band.FirstLine()));
        // Made anew for each band because Find changes its remembered colour; one shared between
        // workers would be a data race.
        PaletteIndex index(m_palette);
        uint8_t* out = raw.data();
        for (int32_t y = band.FirstLine(); y < band.EndLine(); ++y, out += m_rowBytes) {
            // A colour outside the palette gives up the band with ok still false.
            if (!FillRow(band.Row(y), out, index))
                return encoded;
        }
        encoded.rawSize = raw.size();
        encoded.adler = adler32_z(1, raw.data(), raw.size());
        z_stream stream{};
        // Raw deflate: the zlib header and the checksum are written once for the whole stream.
        if (deflateInit2(&stream, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            return encoded;
        // deflateBound reckons with a single finishing call; the extra 16 bytes leave room for the
        // empty block a sync flush adds.
        encoded.deflated.resize(deflateBound(&stream, static_cast<uLong>(raw.size())) + 16);
        stream.next_in = raw.data();
        stream.avail_in = static_cast<uInt>(raw.size());
        stream.next_out = encoded.deflated.data();
        stream.avail_out = static_cast<uInt>(encoded.deflated.size());
        // A sync flush ends on a byte boundary with no final block, so the next band's blocks
        // follow straight on.
        const int result = deflate(&stream, last ? Z_FINISH : Z_SYNC_FLUSH);
        // Success has two forms: a finished stream reports Z_STREAM_END, a flushed one Z_OK.
        encoded.ok = last ? result == Z_STREAM_END : result == Z_OK;
        encoded.deflated.resize(stream.total_out);
        deflateEnd(&stream);
        return encoded;
    }

  private:
    // Turns one row of stored pixels into a filter byte and either RGB triples or packed indices.
    // A stored pixel has red in bits 16 to 23, the reverse of a COLORREF.
    bool FillRow(const uint32_t* pixels, uint8_t* out, PaletteIndex& index) const {
        *out++ = 0;  // filter None
        if (m_palette.empty()) {
            for (int32_t x = 0; x < m_width; ++x) {
                *out++ = static_cast<uint8_t>(pixels[x] >> 16);
                *out++ = static_cast<uint8_t>(pixels[x] >> 8);
                *out++ = static_cast<uint8_t>(pixels[x]);
            }
            return true;
        }
        const int perByte = 8 / m_depth;
        // The indices are ORed in below, so the bytes must start at 0; this also leaves the spare
        // bits of the last byte 0.
        std::memset(out, 0, m_rowBytes - 1);
        for (int32_t x = 0; x < m_width; ++x) {
            uint8_t i = 0;
            if (!index.Find(pixels[x], i))
                return false;
            // The leftmost pixel takes the highest bits. At depth 2, pixel 5 goes to byte 5 / 4 =
            // 1 with a shift of 8 - 2 x (1 + 1) = 4.
            out[x / perByte] |= static_cast<uint8_t>(i << (8 - m_depth * (x % perByte + 1)));
        }
        return true;
    }

    int32_t m_width;
    int m_depth = 8;
    std::vector<COLORREF> m_palette;
    size_t m_rowBytes;
};

}  // namespace

std::optional<std::vector<COLORREF>> CanvasPalette(const PixelCanvas& canvas) {
    std::vector<COLORREF> palette;
    std::unordered_map<uint32_t, bool> seen;
    // 0 cannot match a stored pixel, since those are opaque, so the first pixel is not skipped.
    uint32_t last = 0;
    for (int32_t y = canvas.FirstLine(); y < canvas.EndLine(); ++y) {
        const uint32_t* row = canvas.Row(y);
        for (int32_t x = 0; x < canvas.Width(); ++x) {
            // Within a run of one colour the map is not consulted.
            if (row[x] == last)
                continue;
            last = row[x];
            if (seen.emplace(last, true).second) {
                // This is the 257th different colour, so the rest of the picture need not be
                // looked at.
                if (palette.size() == 256)
                    return std::nullopt;
                palette.push_back(PixelCanvas::FromStored(last));
            }
        }
    }
    return palette;
}

std::optional<std::string> WritePngInBands(FileSystem& fileSystem, const std::string& path,
                                           int32_t width, int32_t height,
                                           const std::vector<COLORREF>& palette,
                                           const PngBandPainter& paint) {
    if (width < 1 || height < 1)
        return "a PNG needs at least one pixel";
    if (palette.size() > 256)
        return "a palette holds at most 256 colours";
    const PngEncoder encoder(width, palette);
    std::unique_ptr<ReplacingFile> output = ReplacingFile::Begin(fileSystem, path, 0644);
    if (!output)
        return "cannot create a file in the folder of " + path;
    WritableFile& file = output->File();
    // put appends at offset and is called on this thread only, so chunks land in the order of the
    // calls.
    int64_t offset = 0;
    const auto put = [&](const std::vector<uint8_t>& bytes) {
        const bool ok = file.WriteAt(offset, bytes.data(), static_cast<int64_t>(bytes.size()));
        offset += static_cast<int64_t>(bytes.size());
        return ok;
    };
    // The zlib stream's header (deflate, 32K window, fastest) leads the first IDAT.
    std::vector<uint8_t> start = encoder.Header(height);
    // Taken as one big-endian number, the two bytes must be a multiple of 31: 0x7801 is 30721, or
    // 31 x 991.
    const uint8_t zlibHeader[2] = {0x78, 0x01};
    const auto first = Chunk("IDAT", zlibHeader, sizeof zlibHeader);
    start.insert(start.end(), first.begin(), first.end());
    if (!put(start))
        return "cannot write " + path;

    // Four bytes a pixel are counted, as the canvas stores them. A width of 1000 gives 2097152 /
    // 4000 = 524 lines; very wide pictures still get one line, and low ones no more than their
    // height.
    const int32_t bandLines =
        static_cast<int32_t>(std::clamp<int64_t>(kBandBytes / (int64_t{width} * 4), 1, height));
    // Rounded up, so the last band may be shorter: 1200 lines in bands of 524 make 3, the last
    // with 152.
    const int32_t bands = (height + bandLines - 1) / bandLines;
    uLong adler = 1;
    std::vector<EncodedBand> encoded(kBandsAtOnce);
    for (int32_t group = 0; group < bands; group += kBandsAtOnce) {
        const int32_t count = std::min(kBandsAtOnce, bands - group);
        // Each index i has its own pixels and its own slot in encoded, so the workers need no
        // lock. The sizes and offsets come from the band number alone.
        ParallelFor(count, 1, [&](int64_t begin, int64_t end) {
            for (int64_t i = begin; i < end; ++i) {
                const int32_t firstLine = (group + static_cast<int32_t>(i)) * bandLines;
                const int32_t lines = std::min(bandLines, height - firstLine);
                std::vector<uint32_t> pixels(static_cast<size_t>(width) * lines);
                // The band keeps the picture's line numbers, so the painter and Encode both
                // address rows from firstLine on, not from 0.
                PixelCanvas band =
                    PixelCanvas::Band(pixels.data(), width, height, width, firstLine, lines);
                paint(band, firstLine, firstLine + lines);
                // Only the band that reaches the bottom ends the deflate stream; in a picture of
                // one band that is the first.
                encoded[i] = encoder.Encode(band, firstLine + lines == height);
            }
        });
        for (int32_t i = 0; i < count; ++i) {
            if (!encoded[i].ok) {
                return path + ": the picture holds a colour outside its palette, or zlib failed";
            }
            // Joining depends on order and on the length of the second part, so it has to follow
            // the bands from top to bottom.
            adler =
                adler32_combine(adler, encoded[i].adler, static_cast<z_off_t>(encoded[i].rawSize));
            if (!put(Chunk("IDAT", encoded[i].deflated.data(), encoded[i].deflated.size())))
                return "cannot write " + path;
            // Gives back the band's memory once it is written, before the next group is encoded.
            encoded[i] = {};
        }
    }
    // The checksum covers the raw rows of all bands. It can stand in an IDAT of its own because
    // readers join the data of consecutive IDAT chunks before they inflate it.
    std::vector<uint8_t> checksum;
    PutU32(checksum, static_cast<uint32_t>(adler));
    std::vector<uint8_t> end = Chunk("IDAT", checksum.data(), checksum.size());
    const auto iend = Chunk("IEND", nullptr, 0);
    end.insert(end.end(), iend.begin(), iend.end());
    // Any return before Commit leaves the replacement incomplete, so the commit comes after the
    // last chunk.
    if (!put(end) || !output->Commit())
        return "cannot write " + path;
    return std::nullopt;
}

std::optional<std::string> WriteCanvasPng(FileSystem& fileSystem, const std::string& path,
                                          const PixelCanvas& canvas) {
    // More than 256 colours turn into an empty palette here, which selects RGB.
    const std::vector<COLORREF> palette = CanvasPalette(canvas).value_or(std::vector<COLORREF>{});
    return WritePngInBands(fileSystem, path, canvas.Width(), canvas.Height(), palette,
                           [&](PixelCanvas& band, int32_t firstLine, int32_t endLine) {
                               // The canvas is only read, so several workers can copy from it at
                               // once. Rows are copied as stored, with no colour conversion.
                               for (int32_t y = firstLine; y < endLine; ++y)
                                   std::copy_n(canvas.Row(y), canvas.Width(), band.Row(y));
                           });
}

}  // namespace velmora
