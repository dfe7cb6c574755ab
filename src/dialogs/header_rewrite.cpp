#include "dialogs/header_rewrite.h"

#include <cstdio>
#include <cstring>

namespace velmora {
namespace {

// Signature, XDPI and YDPI: the only bytes a patch writes.
constexpr int64_t kPatchedBytes = 12;

// Ok for a regular file that holds the whole header.
HeaderPatchResult Check(const FileStatus& status) {
    if (!status.isRegular)
        return HeaderPatchResult::NotRegular;
    if (status.size < RIP_HEADER_SIZE)
        return HeaderPatchResult::TooShort;
    return HeaderPatchResult::Ok;
}

// Why the file at `path` could not be opened in place: gone or changed since it was looked
// at, or not writable by this user.
HeaderPatchResult WhyNotOpened(FileSystem& fileSystem, const std::string& path) {
    const auto status = fileSystem.Stat(path);
    if (!status)
        return HeaderPatchResult::NotFound;
    const HeaderPatchResult check = Check(*status);
    return check != HeaderPatchResult::Ok ? check : HeaderPatchResult::NotWritable;
}

HeaderPatchResult WriteAndVerify(InPlaceFile& file, const uint8_t* patched) {
    if (!file.WriteAt(0, patched, kPatchedBytes))
        return HeaderPatchResult::WriteFailed;
    if (!file.SyncData())
        return HeaderPatchResult::FlushFailed;
    uint8_t readBack[RIP_HEADER_SIZE];
    if (file.ReadAt(0, readBack, RIP_HEADER_SIZE) != RIP_HEADER_SIZE ||
        std::memcmp(readBack, patched, RIP_HEADER_SIZE) != 0) {
        return HeaderPatchResult::VerifyFailed;
    }
    return HeaderPatchResult::Ok;
}

// Puts the bytes as they were back after a later step failed, as far as the device still
// lets it: the failure is reported either way.
void WriteBack(InPlaceFile& file, const uint8_t* original) {
    if (file.WriteAt(0, original, kPatchedBytes))
        file.SyncData();
}

// After a failed close the file is reached again by its path, and written back only when
// the path still leads to the file that was patched.
void WriteBackThroughPath(FileSystem& fileSystem, const std::string& path,
                          const FileStatus& patchedFile, const uint8_t* original) {
    auto file = fileSystem.OpenInPlace(path);
    if (!file)
        return;
    const auto status = file->Status();
    if (status && status->device == patchedFile.device && status->inode == patchedFile.inode)
        WriteBack(*file, original);
    file->Close();
}

}  // namespace

void ReadHeaderFields(FileSystem& fileSystem, const std::string& path, HeaderFields& fields) {
    auto file = fileSystem.OpenRead(path);
    if (!file)
        return;
    fields.path = path;
    uint8_t bytes[RIP_HEADER_SIZE] = {};
    const int64_t got = file->ReadAt(0, bytes, RIP_HEADER_SIZE);
    RipHeader header = RipHeader::FromBytes(bytes, got > 0 ? static_cast<int32_t>(got) : 0);
    header.BitsPerPixel = DeriveBitsPerPixel(header.BytesPerLine, header.Width).value_or(0);
    SetFieldsFromHeader(header, fields);
}

void SetFieldsFromHeader(const RipHeader& header, HeaderFields& fields) {
    fields.colors = header.Colors;
    fields.bytesPerLine = header.BytesPerLine;
    fields.xdpi = header.XDPI;
    fields.ydpi = header.YDPI;
    fields.signature = header.Signature;
    fields.sizeText.clear();
    if (header.BitsPerPixel == 0)
        return;
    // The quotient is unsigned but shown through %d, as a 32-bit signed number.
    const auto pixels = static_cast<int32_t>(static_cast<uint32_t>(header.Width) /
                                             static_cast<uint32_t>(header.BitsPerPixel));
    char text[48];
    std::snprintf(text, sizeof(text), "%dX%d %db", pixels, header.Height, header.BitsPerPixel);
    fields.sizeText = text;
}

const char* HeaderPatchResultText(HeaderPatchResult result) {
    switch (result) {
        case HeaderPatchResult::Ok:
            return "the header was rewritten";
        case HeaderPatchResult::NotFound:
            return "no such file";
        case HeaderPatchResult::NotRegular:
            return "not a regular file";
        case HeaderPatchResult::TooShort:
            return "the file is shorter than the 48-byte header";
        case HeaderPatchResult::NotWritable:
            return "this user may not write the file";
        case HeaderPatchResult::ReadFailed:
            return "the header could not be read";
        case HeaderPatchResult::WriteFailed:
            return "the header could not be written";
        case HeaderPatchResult::FlushFailed:
            return "the header could not be flushed to the device";
        case HeaderPatchResult::VerifyFailed:
            return "the header read back differs from the one written";
        case HeaderPatchResult::CloseFailed:
            return "the file could not be closed";
    }
    return "unknown failure";
}

HeaderPatchResult RewriteHeaderWords(FileSystem& fileSystem, const std::string& path,
                                     const HeaderWords& words) {
    if (path.empty())
        return HeaderPatchResult::NotFound;
    // Checked before the open, which could block on a FIFO or act on a device.
    const auto named = fileSystem.Stat(path);
    if (!named)
        return HeaderPatchResult::NotFound;
    if (const HeaderPatchResult check = Check(*named); check != HeaderPatchResult::Ok)
        return check;

    auto file = fileSystem.OpenInPlace(path);
    if (!file)
        return WhyNotOpened(fileSystem, path);
    // Checked again on the file that was opened: the path may lead elsewhere by now.
    const auto opened = file->Status();
    if (!opened)
        return HeaderPatchResult::ReadFailed;
    if (const HeaderPatchResult check = Check(*opened); check != HeaderPatchResult::Ok)
        return check;
    uint8_t original[RIP_HEADER_SIZE];
    const int64_t got = file->ReadAt(0, original, RIP_HEADER_SIZE);
    if (got < 0)
        return HeaderPatchResult::ReadFailed;
    if (got < RIP_HEADER_SIZE)
        return HeaderPatchResult::TooShort;

    RipHeader header = RipHeader::FromBytes(original);
    header.Signature = words.signature.value_or(header.Signature);
    header.XDPI = words.xdpi.value_or(header.XDPI);
    header.YDPI = words.ydpi.value_or(header.YDPI);
    uint8_t patched[RIP_HEADER_SIZE];
    header.ToBytes(patched);
    if (std::memcmp(patched, original, kPatchedBytes) == 0)
        return file->Close() ? HeaderPatchResult::Ok : HeaderPatchResult::CloseFailed;

    const HeaderPatchResult written = WriteAndVerify(*file, patched);
    if (written != HeaderPatchResult::Ok) {
        WriteBack(*file, original);
        return written;
    }
    if (!file->Close()) {
        WriteBackThroughPath(fileSystem, path, *opened, original);
        return HeaderPatchResult::CloseFailed;
    }
    return HeaderPatchResult::Ok;
}

}  // namespace velmora
