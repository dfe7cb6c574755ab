/*
 * Splits a RIP file, whose lines hold one record per channel, into one image file per channel.
 * ExportSeparations first checks the header, the region and the length of the file, then makes one
 * pass per channel: RecordSpans delivers a record's bytes, CutLine turns them into an output line,
 * and a SeparationWriter for Netpbm or TIFF takes that line. All passes share one RecordSpans, so
 * a pointer it returns holds only until its next call. The finished images wait as ReplacingFile
 * objects until CommitAll puts them in place together; an early return before that drops them.
 */
#include "interop/separation_export.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "interop/tiff_file.h"
#include "rip/rip_header.h"

namespace velmora {
namespace {

// Lines are read from the RIP file, and Netpbm lines written, in blocks of about this many
// bytes.
constexpr int64_t kBlockBytes = 1 << 20;

// The pixels x0 to x0 + width - 1 of a record as an output line: dots packed from bit 0
// (bits == 1), else one level byte per pixel. `record` holds the record's bytes from the
// one that pixel 0 lies in.
void CutLine(const uint8_t* record, int32_t bits, int32_t x0, int32_t width, uint8_t* out) {
    if (bits == 1 && x0 % 8 == 0) {
        const int32_t bytes = (width + 7) / 8;
        std::memcpy(out, record + x0 / 8, static_cast<size_t>(bytes));
        // The last byte may carry dots from beyond the cut. For a width of 10, 0xFF00 >> 2 is
        // 0x3FC0, whose low byte 0xC0 keeps the two dots that belong to the line.
        if (width % 8 != 0)
            out[bytes - 1] &= static_cast<uint8_t>(0xFF00u >> (width % 8));
        return;
    }
    if (bits == 1) {
        // The loop below only sets bits, so the line must start out as zeros. With x0 = 3, output
        // dot 0 is tested with 0x10 in the first record byte and lands on 0x80.
        std::memset(out, 0, static_cast<size_t>((width + 7) / 8));
        for (int32_t x = 0; x < width; ++x) {
            const int64_t dot = int64_t{x0} + x;
            if (record[dot >> 3] & (0x80 >> (dot & 7)))
                out[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
        }
        return;
    }
    const uint32_t mask = (1u << bits) - 1;
    for (int32_t x = 0; x < width; ++x) {
        // With 2 bits and x0 = 1, pixel 0 starts at bit 2, so the byte is shifted right by 8 - 2 -
        // 2 = 4 and masked with 3. One byte is enough because 2 and 4 divide 8, so no pixel
        // straddles two.
        const int64_t bit = (int64_t{x0} + x) * bits;
        out[x] = static_cast<uint8_t>((record[bit >> 3] >> (8 - bits - (bit & 7))) & mask);
    }
}

// The bytes of one record that the region's pixels lie in: read in blocks of whole lines
// where lines are small, record by record where they are not, so that memory stays at a few
// MiB whatever the header claims. Bytes past the end of the file read as 0.
class RecordSpans {
  public:
    // The span's start rounds down and its end rounds up to whole bytes: with 2 bits, x = 5 and
    // width = 6 it runs from byte 10 / 8 = 1 to (22 + 7) / 8 = 3, two bytes. The region must
    // already be known to lie in the page. Several initializers use earlier members, so the order
    // in which the members are declared matters.
    RecordSpans(ReadableFile& file, const RipHeader& header, int32_t bits, const PixelRegion& cut)
        : m_file(file),
          m_recordBytes(header.BytesPerLine),
          m_lineBytes(int64_t{header.BytesPerLine} * header.Colors),
          m_spanStart(int64_t{cut.x} * bits / 8),
          m_spanBytes((int64_t{cut.x + cut.width} * bits + 7) / 8 - m_spanStart),
          m_wholeLines(m_lineBytes <= kBlockBytes),
          m_blockLines(m_wholeLines
                           ? std::max<int64_t>(1, kBlockBytes / std::max<int64_t>(m_lineBytes, 1))
                           : 1),
          m_endLine(int64_t{cut.y} + cut.height) {
        m_buffer.resize(
            static_cast<size_t>(m_wholeLines ? m_blockLines * m_lineBytes : m_spanBytes));
    }

    // Null on a read error.
    const uint8_t* Span(int32_t y, int32_t channel) {
        const int64_t record = channel * m_recordBytes + m_spanStart;
        if (!m_wholeLines)
            return Read(RIP_HEADER_SIZE + y * m_lineBytes + record, m_spanBytes) ? m_buffer.data()
                                                                                 : nullptr;
        // No line is held at first, which forces a read. A region that fits one block is read once
        // and serves all channels; a taller one is read again for each channel, as each pass
        // starts back at the top.
        if (y < m_firstLine || y >= m_firstLine + m_heldLines) {
            const int64_t lines = std::min(m_blockLines, m_endLine - y);
            if (!Read(RIP_HEADER_SIZE + y * m_lineBytes, lines * m_lineBytes))
                return nullptr;
            m_firstLine = y;
            m_heldLines = lines;
        }
        return m_buffer.data() + (y - m_firstLine) * m_lineBytes + record;
    }

  private:
    bool Read(int64_t offset, int64_t count) {
        const int64_t got = m_file.ReadAt(offset, m_buffer.data(), count);
        if (got < 0)
            return false;
        // A short read is no error. The buffer is reused, so its tail must be cleared or lines
        // from an earlier block would show up as ink.
        std::fill(m_buffer.begin() + got, m_buffer.begin() + count, uint8_t{0});
        return true;
    }

    ReadableFile& m_file;
    int64_t m_recordBytes;
    int64_t m_lineBytes;
    int64_t m_spanStart;
    int64_t m_spanBytes;
    bool m_wholeLines;
    int64_t m_blockLines;
    int64_t m_endLine;
    int64_t m_firstLine = 0;
    int64_t m_heldLines = 0;
    std::vector<uint8_t> m_buffer;
};

// One output image, written line by line.
class SeparationWriter {
  public:
    virtual ~SeparationWriter() = default;
    virtual bool WriteLine(const uint8_t* line) = 0;
    virtual bool Finish() = 0;
};

class NetpbmWriter final : public SeparationWriter {
  public:
    NetpbmWriter(WritableFile& file, int32_t bits, int32_t width, int32_t height)
        : m_file(file), m_lineBytes(bits == 1 ? (int64_t{width} + 7) / 8 : width) {
        const std::string header =
            bits == 1 ? "P4\n" + std::to_string(width) + " " + std::to_string(height) + "\n"
                      : "P5\n" + std::to_string(width) + " " + std::to_string(height) + "\n" +
                            std::to_string((1 << bits) - 1) + "\n";
        m_pending.assign(header.begin(), header.end());
    }

    bool WriteLine(const uint8_t* line) override {
        m_pending.insert(m_pending.end(), line, line + m_lineBytes);
        return static_cast<int64_t>(m_pending.size()) < kBlockBytes || Flush();
    }
    bool Finish() override { return Flush(); }

  private:
    // One write per block: a system call per line would cost more than the line itself.
    bool Flush() {
        // Once a write has failed, m_ok stays false and no later block is written, so a gap in the
        // file cannot end in success.
        m_ok = m_ok &&
               m_file.WriteAt(m_offset, m_pending.data(), static_cast<int64_t>(m_pending.size()));
        m_offset += static_cast<int64_t>(m_pending.size());
        m_pending.clear();
        return m_ok;
    }

    WritableFile& m_file;
    int64_t m_lineBytes;
    std::vector<uint8_t> m_pending;
    int64_t m_offset = 0;
    bool m_ok = true;
};

class TiffWriter final : public SeparationWriter {
  public:
    TiffWriter(WritableFile& file, int32_t bits, int32_t width, int32_t height,
               const RipHeader& header, const std::string& inkName)
        : m_handle(TiffHandle::OpenWrite(file)) {
        // A constructor cannot return a failure, so a handle without a TIFF is left as it is and
        // the first WriteLine returns false.
        TIFF* tiff = m_handle->Get();
        if (!tiff)
            return;
        // The tags' values go through C's variadic arguments, where 16-bit ones travel as int.
        TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(width));
        TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(height));
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
        // Drop levels of 2 or 4 bits are stored one per byte without scaling, so level 3 stays 3.
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, bits == 1 ? 1 : 8);
        // A set dot means ink, and with min-is-white a 1 is black, so the dots need no inversion.
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
        TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tiff, TIFFTAG_COMPRESSION,
                     bits == 1 ? COMPRESSION_CCITTFAX4 : COMPRESSION_ADOBE_DEFLATE);
        // libtiff works out the strip size from the line size and the codec, so the width, sample
        // and compression tags have to be set before this.
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));
        TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        TIFFSetField(tiff, TIFFTAG_XRESOLUTION, static_cast<float>(header.XDPI));
        TIFFSetField(tiff, TIFFTAG_YRESOLUTION, static_cast<float>(header.YDPI));
        TIFFSetField(tiff, TIFFTAG_PAGENAME, inkName.c_str());
        m_line.resize(static_cast<size_t>(bits == 1 ? (int64_t{width} + 7) / 8 : width));
    }

    bool WriteLine(const uint8_t* line) override {
        if (!m_handle->Get())
            return false;
        // libtiff's encoders may work in the buffer they are given.
        std::memcpy(m_line.data(), line, m_line.size());
        return TIFFWriteScanline(m_handle->Get(), m_line.data(), m_row++, 0) == 1;
    }
    // Closing makes libtiff write what it still holds, such as the directory, so the image is
    // complete only if this succeeds.
    bool Finish() override { return m_handle->Close(); }

  private:
    std::unique_ptr<TiffHandle> m_handle;
    uint32_t m_row = 0;
    std::vector<uint8_t> m_line;
};

}  // namespace

std::string InkName(int32_t slot) {
    return ChannelLabel(slot);
}

std::string SeparationFileName(int32_t slot, SeparationFormat format, int32_t bitsPerPixel) {
    const char* extension = format == SeparationFormat::kTiff ? ".tif"
                            : bitsPerPixel == 1               ? ".pbm"
                                                              : ".pgm";
    return InkName(slot) + extension;
}

std::optional<std::string> ExportSeparations(FileSystem& fileSystem, const std::string& ripPath,
                                             const std::string& folder, SeparationFormat format,
                                             const std::optional<PixelRegion>& region,
                                             std::vector<std::string>* written) {
    const std::unique_ptr<ReadableFile> file = fileSystem.OpenRead(ripPath);
    if (!file)
        return ripPath + ": cannot be opened for reading";
    uint8_t headerBytes[RIP_HEADER_SIZE];
    if (file->ReadAt(0, headerBytes, RIP_HEADER_SIZE) != RIP_HEADER_SIZE)
        return ripPath + ": shorter than a RIP header";
    const RipHeader header = RipHeader::FromBytes(headerBytes);
    const std::optional<int32_t> bits = DeriveBitsPerPixel(header.BytesPerLine, header.Width);
    if (header.Colors < 1 || header.Colors > MAX_CHANNELS || header.Height < 0 ||
        header.BytesPerLine < 0 || !bits) {
        return ripPath + ": the header is not one the viewer accepts";
    }
    if (*bits != 1 && *bits != 2 && *bits != 4) {
        return ripPath + ": " + std::to_string(*bits) +
               " bits per pixel (separations hold 1, 2 or 4)";
    }
    PixelRegion page{0, 0, header.Width, header.Height};
    const PixelRegion cut = region.value_or(page);
    // The sums are made in 64 bits because x + width could overflow 32. Once they pass, the
    // int32_t sums further down, such as cut.y + cut.height, are in range too.
    if (cut.x < 0 || cut.y < 0 || cut.width < 1 || cut.height < 1 ||
        int64_t{cut.x} + cut.width > page.width || int64_t{cut.y} + cut.height > page.height) {
        return "the region " + std::to_string(cut.x) + "," + std::to_string(cut.y) + "," +
               std::to_string(cut.width) + "," + std::to_string(cut.height) +
               " does not lie in the page of " + std::to_string(page.width) + " x " +
               std::to_string(page.height) + " pixels";
    }
    if (cut.width > kMaxExportWidth) {
        return "separations " + std::to_string(cut.width) + " pixels wide: at most " +
               std::to_string(kMaxExportWidth) +
               " are written (the widest page --pack reads); give a narrower --region";
    }
    const int64_t lineBytes = int64_t{header.BytesPerLine} * header.Colors;
    const int64_t regionStart = RIP_HEADER_SIZE + int64_t{cut.y} * lineBytes;
    const int64_t claimed = int64_t{cut.height} * lineBytes;
    const int64_t length = file->Length();
    // A length below 0 counts as unknown and as nothing missing. Otherwise, with 10 MiB claimed
    // and 4 MiB held, the 6 MiB missing exceed 4 + 1 and are refused; with 5 MiB held, 5 against 6
    // passes.
    const int64_t held =
        length < 0 ? claimed : std::clamp<int64_t>(length - regionStart, 0, claimed);
    if (claimed - held > held + kMaxMissingBytes) {
        return ripPath + ": the lines " + std::to_string(cut.y) + " to " +
               std::to_string(int64_t{cut.y} + cut.height - 1) + " take " +
               std::to_string(claimed) + " bytes, but the file holds " + std::to_string(held) +
               " of them; blank lines past its end are written only up to the bytes it holds "
               "plus 1 MiB (give a --region of the lines it holds)";
    }

    std::unique_ptr<MadeFolder> madeFolder;
    if (const auto status = fileSystem.Stat(folder); !status) {
        madeFolder = MadeFolder::Make(fileSystem, folder);
        if (!madeFolder)
            return folder + ": does not exist and cannot be made (its parent folder must exist)";
    } else if (!status->isFolder) {
        return folder + ": not a folder";
    }
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    // Compares file status rather than names, because one file can be reached by several paths.
    // The loop settles this for every channel before any output is begun.
    const std::optional<FileStatus> input = file->Status();
    std::vector<std::string> paths;
    for (int32_t c = 0; c < header.Colors; ++c) {
        paths.push_back(prefix + SeparationFileName(c, format, *bits));
        const std::optional<FileStatus> there = fileSystem.Stat(paths.back());
        if (input && there && there->SameFileAs(*input))
            return paths.back() + ": is the RIP file itself, which would be replaced";
    }

    // Every image is written before any is put in place, so that a failure anywhere leaves
    // the folder as it was. One pass over the file per channel keeps one writer busy at a time.
    RecordSpans spans(*file, header, *bits, cut);
    // The span starts at a whole byte, so what remains is the pixel's place within it: with 2 bits
    // and x = 5, the span starts at byte 1 and x0 is 5 % 4 = 1.
    const int32_t x0 = cut.x % (8 / *bits);
    std::vector<uint8_t> cutLine(static_cast<size_t>(*bits == 1 ? (cut.width + 7) / 8 : cut.width));
    std::vector<std::unique_ptr<ReplacingFile>> outputs;
    for (int32_t c = 0; c < header.Colors; ++c) {
        const std::string& path = paths[c];
        outputs.push_back(ReplacingFile::Begin(fileSystem, path, 0644));
        if (!outputs.back())
            return path + ": cannot create a file in its folder";
        std::unique_ptr<SeparationWriter> writer;
        if (format == SeparationFormat::kTiff) {
            writer = std::make_unique<TiffWriter>(outputs.back()->File(), *bits, cut.width,
                                                  cut.height, header, InkName(c));
        } else {
            writer = std::make_unique<NetpbmWriter>(outputs.back()->File(), *bits, cut.width,
                                                    cut.height);
        }
        for (int32_t y = cut.y; y < cut.y + cut.height; ++y) {
            const uint8_t* span = spans.Span(y, c);
            if (!span)
                return ripPath + ": read error";
            CutLine(span, *bits, x0, cut.width, cutLine.data());
            if (!writer->WriteLine(cutLine.data()))
                return path + ": write error";
        }
        // Buffered lines may fail only here, so this has to succeed before the next channel is
        // begun and before the commit.
        if (!writer->Finish())
            return path + ": cannot be written";
    }
    std::vector<ReplacingFile*> group;
    for (const auto& output : outputs)
        group.push_back(output.get());
    if (!ReplacingFile::CommitAll(group))
        return prefix + ": the separations cannot be put in place (the sync or a rename failed)";
    // Comes after the commit, so that any earlier return leaves a newly made folder unkept.
    if (madeFolder)
        madeFolder->Keep();
    if (written)
        *written = paths;
    return std::nullopt;
}

}  // namespace velmora
