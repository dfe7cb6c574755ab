/*
 * Recognises a PBM, PGM or TIFF by its first bytes, picks one page of it and delivers that page
 * line by line through one reader type. OpenSeparation hands over to OpenNetpbm or OpenTiff, which
 * check sizes and sample format before a reader exists and otherwise return null with `error`
 * filled; later failures make ReadLine return false and set m_error. In either format dots come
 * out as 1 for ink with zero padding bits, and levels as stored. Lines are read in order, from the
 * top. Pages count from 0 here and from 1 in the messages. NetpbmReader keeps a reference to the
 * file, which has to outlive it.
 */
#include "interop/separation_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "interop/tiff_file.h"

namespace velmora {
namespace {

// Netpbm's P4 and P5: "P4" or "P5", then width, height (and maxval for P5) as decimal
// numbers separated by white space and comments, one white-space byte, then rows of raw data.
class NetpbmReader final : public SeparationReader {
  public:
    NetpbmReader(ReadableFile& file, Kind kind, int32_t width, int32_t height, int64_t dataStart)
        : m_file(file), m_offset(dataStart) {
        m_kind = kind;
        m_width = width;
        m_height = height;
    }

    void SetPages(int32_t pages) { m_pages = pages; }

    bool ReadLine(uint8_t* line) override {
        const int64_t bytes = LineBytes();
        // The buffer holds whole lines, so it is either used up or good for at least one more.
        if (m_held - m_used < bytes && !Refill(bytes))
            return false;
        std::memcpy(line, m_buffer.data() + m_used, static_cast<size_t>(bytes));
        m_used += bytes;
        // The file's padding bits may hold anything; for a width of 12 the mask is the low byte of
        // 0xFF00 >> 4, 0xF0.
        if (m_kind == Kind::kDots && m_width % 8 != 0)
            line[bytes - 1] &= static_cast<uint8_t>(0xFF00u >> (m_width % 8));
        return true;
    }

  private:
    // Reads whole lines ahead, as many as fit kReadAhead (one at least): one read call per
    // block instead of one per line.
    bool Refill(int64_t bytes) {
        const int64_t lines = std::max<int64_t>(1, kReadAhead / bytes);
        const int64_t linesLeft = m_height - m_linesRead;
        // The block stops at the image's last line, since another page may follow. At 100000 bytes
        // a line, 262144 / 100000 gives 2 lines at a time; a line longer than kReadAhead is read
        // alone.
        const int64_t want = std::min(lines, std::max<int64_t>(linesLeft, 1)) * bytes;
        m_buffer.resize(static_cast<size_t>(want));
        const int64_t got = m_file.ReadAt(m_offset, m_buffer.data(), want);
        if (got < bytes) {
            m_error = got < 0 ? "read error" : "the file ends before its last line";
            return false;
        }
        // A partial line at the end of a short read is dropped and read again: with lines of 100
        // bytes and 250 read, m_offset moves on by 200.
        const int64_t whole = got / bytes;
        m_offset += whole * bytes;
        m_linesRead += whole;
        m_held = whole * bytes;
        m_used = 0;
        return true;
    }

    static constexpr int64_t kReadAhead = 256 << 10;

    ReadableFile& m_file;
    int64_t m_offset;
    int64_t m_linesRead = 0;
    std::vector<uint8_t> m_buffer;
    int64_t m_held = 0;
    int64_t m_used = 0;
};

// Parses the header's numbers from the first bytes of the file.
class NetpbmHeader {
  public:
    NetpbmHeader(const uint8_t* bytes, int64_t count) : m_bytes(bytes), m_count(count) {}

    // A decimal number after white space and comments; empty when there is none or it
    // exceeds `limit`.
    std::optional<int64_t> Number(int64_t limit) {
        while (m_at < m_count) {
            if (m_bytes[m_at] == '#') {
                while (m_at < m_count && m_bytes[m_at] != '\n' && m_bytes[m_at] != '\r')
                    ++m_at;
            } else if (IsSpace(m_bytes[m_at])) {
                ++m_at;
            } else {
                break;
            }
        }
        int64_t value = 0;
        const int64_t start = m_at;
        while (m_at < m_count && m_bytes[m_at] >= '0' && m_bytes[m_at] <= '9') {
            value = value * 10 + (m_bytes[m_at] - '0');
            // Checked after each digit, so the value is at most `limit` before it is multiplied
            // and long digit strings cannot overflow it.
            if (value > limit)
                return std::nullopt;
            ++m_at;
        }
        if (m_at == start)
            return std::nullopt;
        return value;
    }
    // The single white-space byte that ends the header; empty when it is missing.
    std::optional<int64_t> DataStart() {
        // Also refuses a header that runs past the bytes given: a number cut off there leaves m_at
        // at m_count.
        if (m_at >= m_count || !IsSpace(m_bytes[m_at]))
            return std::nullopt;
        // Only one byte is skipped because the data may itself begin with a byte that equals a
        // space or a line end.
        return m_at + 1;
    }

  private:
    static bool IsSpace(uint8_t c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    }

    const uint8_t* m_bytes;
    int64_t m_count;
    // Starts behind the two magic bytes, which have been matched before the header is parsed.
    int64_t m_at = 2;
};

// One image of a Netpbm file: a file may hold several, one after the other.
struct NetpbmImage {
    bool dots = true;
    int32_t width = 0;
    int32_t height = 0;
    int64_t dataStart = 0;
    int64_t end = 0;  // where the next image would begin
};

// Enough for any sensible Netpbm header with its comments.
constexpr int64_t kNetpbmHeadBytes = 4096;
// Pages counted at most, so that a file of tiny images costs little to look through.
constexpr int32_t kMaxNetpbmPages = 1024;

// Whether a PBM or PGM header begins at `offset`.
bool NetpbmAt(ReadableFile& file, int64_t offset) {
    uint8_t magic[2] = {};
    return file.ReadAt(offset, magic, 2) == 2 && magic[0] == 'P' &&
           (magic[1] == '4' || magic[1] == '5');
}

std::optional<NetpbmImage> ReadNetpbmHeader(ReadableFile& file, int64_t offset,
                                            std::string& error) {
    uint8_t head[kNetpbmHeadBytes];
    const int64_t count = file.ReadAt(offset, head, sizeof head);
    if (count < 2) {
        error = "read error";
        return std::nullopt;
    }
    NetpbmImage image;
    image.dots = head[1] == '4';
    NetpbmHeader header(head, count);
    const std::optional<int64_t> width = header.Number(kMaxSeparationSide);
    const std::optional<int64_t> height = header.Number(kMaxSeparationSide);
    // A PBM has no maxval, so 1 stands in and passes the checks. For a PGM up to 65535 is parsed,
    // so that 16-bit samples get their own message below.
    const std::optional<int64_t> maxval =
        image.dots ? std::optional<int64_t>(1) : header.Number(65535);
    const std::optional<int64_t> start = header.DataStart();
    if (!width || !height || !maxval || !start || *width == 0 || *height == 0 || *maxval == 0) {
        error = "not a valid PBM or PGM header, or a size of 0 or above 16777216";
        return std::nullopt;
    }
    if (*maxval > 255) {
        error = "a PGM of 16-bit samples holds no drop levels";
        return std::nullopt;
    }
    image.width = static_cast<int32_t>(*width);
    image.height = static_cast<int32_t>(*height);
    image.dataStart = offset + *start;
    // Its data is not compressed, so a header that claims more than the file holds is found
    // out before a line is read or written.
    const int64_t dataBytes = (image.dots ? (*width + 7) / 8 : *width) * *height;
    // No overflow here: both sides are at most 2^24. With 10 dots by 3 lines, dataBytes is 2 x 3 =
    // 6 and the next image would begin 6 bytes after dataStart.
    image.end = image.dataStart + dataBytes;
    const int64_t length = file.Length();
    // A negative length skips this check; a short file then shows up in NetpbmReader::Refill.
    if (length >= 0 && length < image.end) {
        error = "the file ends before its last line (it holds " +
                std::to_string(std::max<int64_t>(length - image.dataStart, 0)) + " of the " +
                std::to_string(dataBytes) + " bytes of lines its header claims)";
        return std::nullopt;
    }
    return image;
}

std::unique_ptr<SeparationReader> OpenNetpbm(ReadableFile& file, int32_t page, std::string& error) {
    std::optional<NetpbmImage> chosen;
    int32_t pages = 0;
    for (int64_t offset = 0; pages < kMaxNetpbmPages;) {
        // The walk goes on past the chosen page to get the page count for SetPages, so a bad
        // header on a later page refuses the file too. The offset grows each round, as an image
        // holds at least one byte.
        const std::optional<NetpbmImage> image = ReadNetpbmHeader(file, offset, error);
        if (!image) {
            if (pages > 0)
                error = "page " + std::to_string(pages + 1) + ": " + error;
            return nullptr;
        }
        if (pages++ == page)
            chosen = image;
        offset = image->end;
        if (!NetpbmAt(file, offset))
            break;
    }
    if (!chosen) {
        error = "no page " + std::to_string(int64_t{page} + 1) + " (the file holds " +
                std::to_string(pages) + ")";
        return nullptr;
    }
    auto reader = std::make_unique<NetpbmReader>(
        file, chosen->dots ? SeparationReader::Kind::kDots : SeparationReader::Kind::kLevels,
        chosen->width, chosen->height, chosen->dataStart);
    reader->SetPages(pages);
    return reader;
}

// Owns the TIFF handle, which OpenTiff has already set to the wanted page; the resolution and the
// lines come from that directory.
class TiffReader final : public SeparationReader {
  public:
    TiffReader(std::unique_ptr<TiffHandle> handle, Kind kind, int32_t width, int32_t height,
               int32_t pages, bool invert)
        : m_handle(std::move(handle)), m_invert(invert) {
        m_kind = kind;
        m_width = width;
        m_height = height;
        m_pages = pages;
        ReadResolution();
    }

    bool ReadLine(uint8_t* line) override {
        const tmsize_t scanline = TIFFScanlineSize(m_handle->Get());
        // Guards the copy below: LineBytes() bytes are taken from a buffer of `scanline` bytes.
        if (scanline < LineBytes()) {
            m_error = "the TIFF's lines are shorter than its width";
            return false;
        }
        // libtiff may deliver more than the line's bytes; it writes into its own size.
        m_buffer.resize(static_cast<size_t>(scanline));
        // Rows are asked for in order, as compressed strips decode forwards.
        if (TIFFReadScanline(m_handle->Get(), m_buffer.data(), m_line, 0) != 1) {
            m_error = m_handle->LastError().empty() ? "cannot decode line " + std::to_string(m_line)
                                                    : m_handle->LastError();
            return false;
        }
        ++m_line;
        const int64_t bytes = LineBytes();
        std::memcpy(line, m_buffer.data(), static_cast<size_t>(bytes));
        if (m_invert) {
            for (int64_t i = 0; i < bytes; ++i)
                line[i] = static_cast<uint8_t>(~line[i]);
        }
        // Must follow the inversion, which turns zero padding into ones: at a width of 10 an
        // inverted last byte of 0x00 is 0xFF, and the mask 0xC0 leaves the two dots.
        if (m_kind == Kind::kDots && m_width % 8 != 0)
            line[bytes - 1] &= static_cast<uint8_t>(0xFF00u >> (m_width % 8));
        return true;
    }

  private:
    void ReadResolution() {
        TIFF* tiff = m_handle->Get();
        float x = 0.0f;
        float y = 0.0f;
        uint16_t unit = RESUNIT_INCH;
        TIFFGetFieldDefaulted(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
        if (TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &x) != 1 ||
            TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &y) != 1)
            return;
        // Any other unit gives 0, which the range check turns into no resolution. 141.73 per
        // centimetre times 2.54 is 359.99, rounded to 360.
        const double scale = unit == RESUNIT_INCH ? 1.0 : unit == RESUNIT_CENTIMETER ? 2.54 : 0.0;
        const auto dpi = [&](float value) -> std::optional<int32_t> {
            const double inch = std::round(double{value} * scale);
            // Written as a negated range so that NaN fails it too; the upper bound keeps the cast
            // defined.
            if (!(inch >= 1.0 && inch <= 2147483647.0))
                return std::nullopt;
            return static_cast<int32_t>(inch);
        };
        const auto dpiX = dpi(x);
        const auto dpiY = dpi(y);
        if (dpiX && dpiY)
            m_resolution = std::make_pair(*dpiX, *dpiY);
    }

    std::unique_ptr<TiffHandle> m_handle;
    bool m_invert;
    uint32_t m_line = 0;
    std::vector<uint8_t> m_buffer;
};

std::unique_ptr<SeparationReader> OpenTiff(ReadableFile& file, int32_t page, std::string& error) {
    std::unique_ptr<TiffHandle> handle = TiffHandle::OpenRead(file);
    TIFF* tiff = handle->Get();
    if (!tiff) {
        error = handle->LastError().empty() ? "not a TIFF libtiff reads" : handle->LastError();
        return nullptr;
    }
    const int32_t pages = static_cast<int32_t>(TIFFNumberOfDirectories(tiff));
    if (page < 0 || page >= pages) {
        error = "no page " + std::to_string(int64_t{page} + 1) + " (the TIFF holds " +
                std::to_string(pages) + ")";
        return nullptr;
    }
    // Page 0 needs no call, as libtiff opens a file at its first directory.
    if (page > 0 && TIFFSetDirectory(tiff, static_cast<tdir_t>(page)) != 1) {
        error = handle->LastError().empty() ? "page " + std::to_string(page + 1) + " cannot be read"
                                            : handle->LastError();
        return nullptr;
    }
    // These values stand when a tag is absent: a missing size stays 0 and is refused below.
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t bits = 1;
    uint16_t samples = 1;
    uint16_t photometric = 0;
    uint16_t planar = PLANARCONFIG_CONTIG;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    const bool hasPhotometric = TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric) == 1;
    // The upper bound also lets the sides be cast to int32_t for the reader.
    if (width == 0 || height == 0 || width > kMaxSeparationSide || height > kMaxSeparationSide) {
        error = "a TIFF of " + std::to_string(width) + " x " + std::to_string(height) +
                " pixels (sides from 1 to 16777216 are read)";
        return nullptr;
    }
    if (samples != 1 || (bits != 1 && bits != 8) ||
        (hasPhotometric && photometric != PHOTOMETRIC_MINISWHITE &&
         photometric != PHOTOMETRIC_MINISBLACK)) {
        error = "a TIFF of " + std::to_string(samples) + " sample(s) of " + std::to_string(bits) +
                " bit(s), photometric " + std::to_string(photometric) +
                ": a separation is one grey or black-and-white sample per pixel";
        return nullptr;
    }
    // The reader uses TIFFReadScanline, which does not work on tiles.
    if (TIFFIsTiled(tiff)) {
        error = "a tiled TIFF (separations are read in strips)";
        return nullptr;
    }
    // Without the tag a 1-bit TIFF is taken as a fax is: 1 = black = ink.
    const bool minIsBlack = hasPhotometric && photometric == PHOTOMETRIC_MINISBLACK;
    const bool dots = bits == 1;
    // Only dots are inverted. Samples of 8 bits are drop levels, numbers rather than shades, so
    // they pass as stored whichever photometric is declared.
    return std::make_unique<TiffReader>(
        std::move(handle), dots ? SeparationReader::Kind::kDots : SeparationReader::Kind::kLevels,
        static_cast<int32_t>(width), static_cast<int32_t>(height), pages, dots && minIsBlack);
}

}  // namespace

std::unique_ptr<SeparationReader> OpenSeparation(ReadableFile& file, std::string& error,
                                                 int32_t page) {
    uint8_t head[4];
    const int64_t count = file.ReadAt(0, head, sizeof head);
    if (count < 0) {
        error = "read error";
        return nullptr;
    }
    // Testing count first keeps unread bytes of `head` out of the comparison when the file is
    // shorter than that.
    if (count >= 2 && head[0] == 'P' && (head[1] == '4' || head[1] == '5'))
        return OpenNetpbm(file, page, error);
    // Only the byte-order mark is looked at; libtiff judges the rest.
    if (count >= 4 && ((head[0] == 'I' && head[1] == 'I') || (head[0] == 'M' && head[1] == 'M')))
        return OpenTiff(file, page, error);
    error = "neither a PBM (P4), a PGM (P5) nor a TIFF";
    return nullptr;
}

}  // namespace velmora
