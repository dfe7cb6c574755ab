#pragma once

#include <cstdint>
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

// The rewrite streams the file through a buffer of this size where the file system can
// neither share storage nor copy inside the kernel.
inline constexpr int64_t kHeaderCopyBufferSize = 1024000;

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

// Rewrites bytes 0 to 11 of the file at `path` (Signature, XDPI, YDPI, little-endian) and
// nothing else: the file is copied into a new, exclusively created temporary file in its own
// folder with its permissions, the header words are replaced there, the copy is flushed to
// disk, checked for length and renamed over the original. Through a symbolic link the file
// it points to is rewritten, in that file's folder, and the link stays a link. Refused
// (false, nothing created): an empty path, a path that does not resolve, anything but a
// regular file, a file shorter than 48 bytes, a file this user may not write. False on any later
// failure too, and when the original has gone, been replaced or changed length by the time of the
// rename; it is then byte-identical (or as whoever changed it left it) and no temporary file is
// left. The caller shows "Failed on Update". Ownership, extended attributes and further hard links
// of the original are not carried over: the rewritten file is a new file under the old name.
bool RewriteHeaderWords(FileSystem& fileSystem, const std::string& path, uint32_t signature,
                        int32_t xdpi, int32_t ydpi);

}  // namespace velmora
