#pragma once

#include <cstdint>
#include <string>

#include "rip/file_layer.h"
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
// is undefined) and missing bytes of a short file read as 0. When the file cannot be opened,
// `fields` is left as it was and nothing is reported.
void ReadHeaderFields(FileSystem& fileSystem, const std::string& path, HeaderFields& fields);
// The five numbers and the Size text from a header whose BitsPerPixel word holds the derived
// value: "%dX%d %db", or empty for BitsPerPixel 0.
void SetFieldsFromHeader(const RipHeader& header, HeaderFields& fields);

// Rewrites bytes 0 to 11 of the file at `path` (Signature, XDPI, YDPI) and nothing else: the
// file is copied into a new, exclusively created temporary file in its own folder (through a
// symbolic link, the folder of the file it points to), flushed and renamed over it. False on
// any failure, with the original byte-identical and no temporary file left; the caller shows
// "Failed on Update".
bool RewriteHeaderWords(FileSystem& fileSystem, const std::string& path, uint32_t signature,
                        int32_t xdpi, int32_t ydpi);

}  // namespace velmora
