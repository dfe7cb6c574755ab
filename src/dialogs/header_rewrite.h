#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/file_layer.h"
#include "rip/rip_header.h"

namespace velmora {

// What the header inspector shows, in its member order.
struct HeaderFields {
    std::string path;  // the file the fields were read from; empty until one was opened
    int32_t colors = 0;
    int32_t bytesPerLine = 0;
    uint32_t signature = 0;
    std::string sizeText;
    int32_t xdpi = 0;
    int32_t ydpi = 0;
};

// Fills `fields` from the header of the file at `path`, with BitsPerPixel derived (0 where it
// is undefined: Width 0, or Width -1 with BytesPerLine x 8 = -2^31) and missing bytes of a
// short file, or of one whose read fails, taken as 0. When the file cannot be opened (an
// empty path, a missing file, a directory), `fields` is left as it was and nothing is
// reported.
void ReadHeaderFields(FileSystem& fileSystem, const std::string& path, HeaderFields& fields);
// The five numbers and the Size text from a header whose BitsPerPixel word holds the derived
// value: "%dX%d %db" of Width / BitsPerPixel (both taken as unsigned 32-bit values), Height
// and BitsPerPixel, or empty for BitsPerPixel 0. `fields.path` is left alone.
void SetFieldsFromHeader(const RipHeader& header, HeaderFields& fields);

// The words a rewrite sets; one left empty keeps the value the file holds.
struct HeaderWords {
    std::optional<uint32_t> signature;
    std::optional<int32_t> xdpi;
    std::optional<int32_t> ydpi;
};

// Why a rewrite did not happen, or Ok.
enum class HeaderPatchResult {
    Ok,
    NotFound,     // an empty path, or none that leads to a file
    NotRegular,   // a directory, FIFO, device or socket: never opened for writing
    TooShort,     // fewer than the 48 header bytes
    NotWritable,  // this user, or the mount, may not write the file
    ReadFailed,   // the open file's status or its header could not be read
    WriteFailed,
    FlushFailed,   // the data could not be forced to the device
    VerifyFailed,  // the header read back is not the one written
    CloseFailed,
};

// A short English text for `result`, lower case, as it follows "velmora: ".
const char* HeaderPatchResultText(HeaderPatchResult result);

// Patches bytes 0 to 11 of the file at `path` (Signature, XDPI, YDPI, little-endian) in the
// file itself and touches nothing else: the file (the one a symbolic link leads to) keeps its
// inode, owner, group, ACL, extended attributes, hard links and holes, and its permissions as
// the kernel keeps them on any write (a write by an unprivileged user clears the set-user-ID
// and set-group-ID bits). It needs no write access to the folder and no free space (unless the
// header itself lies in a hole), and takes the same few milliseconds on any size: one positioned
// write of the twelve bytes, which lie in the file's first sector, forced to the device and read
// back. When they already hold the words, nothing is written. Anything but Ok means the file is as
// it was (a change written before a later step failed is written back, as far as the device still
// allows), and the caller shows "Failed on Update".
HeaderPatchResult RewriteHeaderWords(FileSystem& fileSystem, const std::string& path,
                                     const HeaderWords& words);

}  // namespace velmora
