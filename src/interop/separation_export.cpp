#include "interop/separation_export.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "interop/tiff_file.h"
#include "rip/rip_header.h"

namespace velmora {
namespace {

// Lines are read from the RIP file in blocks of about this many bytes.
constexpr int64_t kReadBytes = 1 << 20;

// The pixels x0 to x0 + width - 1 of a record as an output line: dots packed from bit 0
// (bits == 1), else one level byte per pixel.
void CutLine(const uint8_t* record, int32_t bits, int32_t x0, int32_t width, uint8_t* out) {
    if (bits == 1 && x0 % 8 == 0) {
        const int32_t bytes = (width + 7) / 8;
        std::memcpy(out, record + x0 / 8, static_cast<size_t>(bytes));
        if (width % 8 != 0)
            out[bytes - 1] &= static_cast<uint8_t>(0xFF00u >> (width % 8));
        return;
    }
    if (bits == 1) {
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
        const int64_t bit = (int64_t{x0} + x) * bits;
        out[x] = static_cast<uint8_t>((record[bit >> 3] >> (8 - bits - (bit & 7))) & mask);
    }
}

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
        m_ok = m_file.WriteAt(0, header.data(), static_cast<int64_t>(header.size()));
        m_offset = static_cast<int64_t>(header.size());
    }

    bool WriteLine(const uint8_t* line) override {
        m_ok = m_ok && m_file.WriteAt(m_offset, line, m_lineBytes);
        m_offset += m_lineBytes;
        return m_ok;
    }
    bool Finish() override { return m_ok; }

  private:
    WritableFile& m_file;
    int64_t m_lineBytes;
    int64_t m_offset = 0;
    bool m_ok = false;
};

class TiffWriter final : public SeparationWriter {
  public:
    TiffWriter(WritableFile& file, int32_t bits, int32_t width, int32_t height,
               const RipHeader& header, const std::string& inkName)
        : m_handle(TiffHandle::OpenWrite(file)) {
        TIFF* tiff = m_handle->Get();
        if (!tiff)
            return;
        // The tags' values go through C's variadic arguments, where 16-bit ones travel as int.
        TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(width));
        TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(height));
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, bits == 1 ? 1 : 8);
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
        TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tiff, TIFFTAG_COMPRESSION,
                     bits == 1 ? COMPRESSION_CCITTFAX4 : COMPRESSION_ADOBE_DEFLATE);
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
    if (cut.x < 0 || cut.y < 0 || cut.width < 1 || cut.height < 1 ||
        int64_t{cut.x} + cut.width > page.width || int64_t{cut.y} + cut.height > page.height) {
        return "the region " + std::to_string(cut.x) + "," + std::to_string(cut.y) + "," +
               std::to_string(cut.width) + "," + std::to_string(cut.height) +
               " does not lie in the page of " + std::to_string(page.width) + " x " +
               std::to_string(page.height) + " pixels";
    }
    if (const auto status = fileSystem.Stat(folder); !status || status->isRegular)
        return folder + ": not a folder";

    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    const int64_t bytesPerLine = header.BytesPerLine;
    const int64_t lineBytes = bytesPerLine * header.Colors;
    std::vector<uint8_t> cutLine(static_cast<size_t>(*bits == 1 ? (cut.width + 7) / 8 : cut.width));
    // One pass over the file per channel keeps one writer open at a time; the block read
    // holds whole lines of every channel.
    const int64_t linesPerRead = std::max<int64_t>(1, kReadBytes / std::max<int64_t>(lineBytes, 1));
    std::vector<uint8_t> block(static_cast<size_t>(linesPerRead * lineBytes));
    for (int32_t c = 0; c < header.Colors; ++c) {
        const std::string path = prefix + SeparationFileName(c, format, *bits);
        std::unique_ptr<ReplacingFile> output = ReplacingFile::Begin(fileSystem, path, 0644);
        if (!output)
            return path + ": cannot create a file in its folder";
        std::unique_ptr<SeparationWriter> writer;
        if (format == SeparationFormat::kTiff) {
            writer = std::make_unique<TiffWriter>(output->File(), *bits, cut.width, cut.height,
                                                  header, InkName(c));
        } else {
            writer = std::make_unique<NetpbmWriter>(output->File(), *bits, cut.width, cut.height);
        }
        for (int32_t y = cut.y; y < cut.y + cut.height;) {
            const int64_t lines = std::min<int64_t>(linesPerRead, cut.y + cut.height - y);
            const int64_t want = lines * lineBytes;
            const int64_t got =
                file->ReadAt(RIP_HEADER_SIZE + int64_t{y} * lineBytes, block.data(), want);
            if (got < 0)
                return ripPath + ": read error";
            std::fill(block.begin() + got, block.begin() + want, uint8_t{0});
            for (int64_t i = 0; i < lines; ++i, ++y) {
                CutLine(block.data() + i * lineBytes + c * bytesPerLine, *bits, cut.x, cut.width,
                        cutLine.data());
                if (!writer->WriteLine(cutLine.data()))
                    return path + ": write error";
            }
        }
        if (!writer->Finish() || !output->Commit())
            return path + ": cannot be written";
        if (written)
            written->push_back(path);
    }
    return std::nullopt;
}

}  // namespace velmora
