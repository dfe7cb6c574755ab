/*
 * Packs one image file per colour separation into a single RIP file. PackRipFile first opens every
 * input and checks kind, size, depth and resolution against each other, and only then begins the
 * output, so a refusal at that stage creates no file. It then reads all separations in step, a
 * line from each in turn, and writes the records interleaved behind the header. 1-bit input goes
 * into the records as read, while drop levels pass through PackLevels. The output takes its place
 * only at the final commit.
 */
#include "interop/rip_pack.h"

#include <algorithm>
#include <memory>

#include "interop/separation_reader.h"
#include "rip/rip_header.h"

namespace velmora {
namespace {

// Lines are gathered into writes of about this many bytes.
constexpr int64_t kWriteBytes = 1 << 20;

// Packs one line of levels (one byte each) into `bits` bits per pixel, first bit most
// significant; false when a level does not fit.
bool PackLevels(const uint8_t* levels, int32_t width, int32_t bits, uint8_t* record) {
    const int32_t perByte = 8 / bits;
    const uint32_t limit = 1u << bits;
    for (int32_t x = 0; x < width; x += perByte) {
        uint32_t byte = 0;
        // The last group may be short when the width is no multiple of perByte; its spare low bits
        // stay 0.
        const int32_t count = std::min(perByte, width - x);
        for (int32_t i = 0; i < count; ++i) {
            if (levels[x + i] >= limit)
                return false;
            // At 2 bits the levels 1, 2, 3, 0 become 01 10 11 00, or 0x6C.
            byte |= uint32_t{levels[x + i]} << (8 - bits * (i + 1));
        }
        record[x / perByte] = static_cast<uint8_t>(byte);
    }
    return true;
}

// One input and its reader. The reader is opened on *file, so file is declared first: members are
// destroyed in reverse order, which ends the reader before its file. Moving the struct moves only
// the pointers, so both objects stay where they are.
struct OpenedSeparation {
    std::string path;
    std::unique_ptr<ReadableFile> file;
    std::unique_ptr<SeparationReader> reader;
};

}  // namespace

std::optional<std::string> PackRipFile(FileSystem& fileSystem, const std::string& out,
                                       const std::vector<std::string>& separations,
                                       const PackOptions& options) {
    const int32_t bits = options.bitsPerPixel;
    if (bits != 1 && bits != 2 && bits != 4)
        return "bits per pixel must be 1, 2 or 4";
    if (separations.empty() || separations.size() > static_cast<size_t>(MAX_CHANNELS)) {
        return "give 1 to 12 separations, not " + std::to_string(separations.size());
    }
    if (const auto status = fileSystem.Stat(out); status && !status->isRegular)
        return out + ": exists and is not a regular file, so it is not replaced";

    std::vector<OpenedSeparation> inputs;
    const SeparationReader::Kind wanted =
        bits == 1 ? SeparationReader::Kind::kDots : SeparationReader::Kind::kLevels;
    // Pages count from 1 in the options and from 0 for the reader; with none given, the first is
    // taken.
    const int32_t page = options.page.value_or(1) - 1;
    const std::optional<FileStatus> outStatus = fileSystem.Stat(out);
    int64_t inputBytes = 0;
    for (const std::string& path : separations) {
        OpenedSeparation input{path, fileSystem.OpenRead(path), nullptr};
        if (!input.file)
            return path + ": cannot be opened for reading";
        const std::optional<FileStatus> status = input.file->Status();
        // Compares the files themselves rather than the path texts, so another spelling of the
        // same path is caught too.
        if (outStatus && status && outStatus->SameFileAs(*status))
            return out + ": is the separation " + path + " itself, which would be lost";
        // A negative length adds nothing to the sum that the size limit is measured against.
        inputBytes += std::max<int64_t>(input.file->Length(), 0);
        std::string error;
        input.reader = OpenSeparation(*input.file, error, page);
        if (!input.reader)
            return path + ": " + error;
        if (!options.page && input.reader->Pages() > 1) {
            return path + ": holds " + std::to_string(input.reader->Pages()) +
                   " pages; give --page N to pack page N of every separation";
        }
        // One depth holds for the whole file, so dots and drop levels cannot be mixed.
        if (input.reader->GetKind() != wanted) {
            return path + (bits == 1 ? ": not a 1-bit image (give 8-bit drop levels with "
                                       "--bits-per-pixel 2 or 4)"
                                     : ": not an 8-bit greyscale image of drop levels");
        }
        // Each input is measured against the first, which therefore sets the size for the whole
        // file.
        if (!inputs.empty() && (input.reader->Width() != inputs.front().reader->Width() ||
                                input.reader->Height() != inputs.front().reader->Height())) {
            return path + ": " + std::to_string(input.reader->Width()) + " x " +
                   std::to_string(input.reader->Height()) + " pixels, but " + inputs.front().path +
                   " has " + std::to_string(inputs.front().reader->Width()) + " x " +
                   std::to_string(inputs.front().reader->Height());
        }
        inputs.push_back(std::move(input));
    }

    const SeparationReader& first = *inputs.front().reader;
    // Rounded up to whole bytes: 10 pixels at 2 bits take 3. The sum is done in 64 bits so that it
    // cannot overflow before the check against the header's 32-bit field.
    const int64_t bytesPerLine = (int64_t{first.Width()} * bits + 7) / 8;
    if (bytesPerLine > INT32_MAX)
        return "lines of " + std::to_string(bytesPerLine) + " bytes do not fit a RIP header";
    // The viewer derives the depth from the header; a width it derives another one from
    // would make a file that reads back as something else.
    const std::optional<int32_t> derived =
        DeriveBitsPerPixel(static_cast<int32_t>(bytesPerLine), first.Width());
    // An undefined depth also counts as different here, and the message gives it as 0.
    if (derived != bits) {
        return "separations " + std::to_string(first.Width()) + " pixels wide pack into lines of " +
               std::to_string(bytesPerLine) + " byte(s), from which a RIP header derives " +
               std::to_string(derived.value_or(0)) + " bits per pixel, not " +
               std::to_string(bits) + ": such a width cannot be packed at " + std::to_string(bits) +
               " bit(s) per pixel";
    }
    // Two separations of 1000 x 500 pixels at 2 bits give 48 + 250 x 2 x 500 = 250048 bytes.
    const int64_t packedBytes =
        RIP_HEADER_SIZE + bytesPerLine * static_cast<int64_t>(inputs.size()) * first.Height();
    if (options.sizeLimit && packedBytes > kPackBaseBytes + kPackSizeRatio * inputBytes) {
        return "the RIP file would take " + std::to_string(packedBytes) + " bytes, made of " +
               std::to_string(inputBytes) +
               " bytes of separations: more than 64 MiB plus 64 times their size is refused "
               "(give --no-size-limit to pack it anyway)";
    }
    // The resolution the inputs agree on. Inputs that state none are passed over, and with
    // options.dpi set no input is consulted, so differing ones are then accepted.
    std::optional<std::pair<int32_t, int32_t>> declared;
    for (const OpenedSeparation& input : inputs) {
        const auto resolution = input.reader->Resolution();
        if (!resolution || options.dpi)
            continue;
        if (declared && *declared != *resolution) {
            return input.path + ": " + std::to_string(resolution->first) + " x " +
                   std::to_string(resolution->second) + " dpi, but the separations before it " +
                   std::to_string(declared->first) + " x " + std::to_string(declared->second) +
                   "; give --dpi X[,Y] for the file";
        }
        declared = resolution;
    }
    RipHeader header;
    header.Signature = options.signature;
    // The option wins over the inputs' resolution, and the default serves only when neither is
    // there.
    const std::pair<int32_t, int32_t> dpi =
        options.dpi.value_or(declared.value_or(std::make_pair(kDefaultPackDpi, kDefaultPackDpi)));
    header.XDPI = dpi.first;
    header.YDPI = dpi.second;
    header.BytesPerLine = static_cast<int32_t>(bytesPerLine);
    header.Height = first.Height();
    header.Width = first.Width();
    header.Colors = static_cast<int32_t>(inputs.size());
    header.BitsPerPixel = bits;

    std::unique_ptr<ReplacingFile> output = ReplacingFile::Begin(fileSystem, out, 0644);
    if (!output)
        return out + ": cannot create a file in its folder";
    uint8_t headerBytes[RIP_HEADER_SIZE];
    header.ToBytes(headerBytes);
    if (!output->File().WriteAt(0, headerBytes, RIP_HEADER_SIZE))
        return out + ": write error";

    // One picture line is a record for each separation, side by side. With 1000 bytes for all of
    // them, 1048 lines make one write; a line longer than kWriteBytes is still written whole.
    const int64_t lineBytes = bytesPerLine * header.Colors;
    const int64_t linesPerWrite = std::max<int64_t>(1, kWriteBytes / lineBytes);
    std::vector<uint8_t> buffer(static_cast<size_t>(lineBytes * linesPerWrite));
    // Only drop levels need this line of one byte per pixel; 1-bit lines are read straight into
    // the buffer.
    std::vector<uint8_t> levels(bits == 1 ? 0 : static_cast<size_t>(first.Width()));
    int64_t offset = RIP_HEADER_SIZE;
    // y is advanced by the inner loop, once per line, so there is no step here.
    for (int32_t y = 0; y < header.Height;) {
        const int64_t lines = std::min<int64_t>(linesPerWrite, header.Height - y);
        for (int64_t i = 0; i < lines; ++i, ++y) {
            for (int32_t c = 0; c < header.Colors; ++c) {
                SeparationReader& reader = *inputs[c].reader;
                uint8_t* record = buffer.data() + (i * header.Colors + c) * bytesPerLine;
                // Each reader is asked for exactly one line per picture line, which keeps the
                // separations in register.
                if (!reader.ReadLine(bits == 1 ? record : levels.data()))
                    return inputs[c].path + ": " + reader.Error();
                if (bits != 1 && !PackLevels(levels.data(), first.Width(), bits, record)) {
                    return inputs[c].path + ": line " + std::to_string(y) +
                           " holds a drop level above " + std::to_string((1 << bits) - 1);
                }
            }
        }
        // Writes only the lines filled this time, as the last round may leave part of the buffer
        // with older data.
        if (!output->File().WriteAt(offset, buffer.data(), lines * lineBytes))
            return out + ": write error";
        offset += lines * lineBytes;
    }
    if (!output->Commit())
        return out + ": cannot be replaced (the write, the sync or the rename failed)";
    return std::nullopt;
}

}  // namespace velmora
