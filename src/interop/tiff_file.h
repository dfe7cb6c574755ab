#pragma once

#include <tiffio.h>

#include <memory>
#include <string>

#include "base/file_layer.h"

namespace velmora {

// libtiff over the file layer, with its messages kept instead of printed and its memory use
// capped, so that a hostile file can neither write to stderr nor exhaust memory.
class TiffHandle {
  public:
    // Reads `file`, which must outlive the handle; Get() is null when libtiff refuses it.
    static std::unique_ptr<TiffHandle> OpenRead(ReadableFile& file);
    // Writes a new TIFF into `file`, which must outlive the handle.
    static std::unique_ptr<TiffHandle> OpenWrite(WritableFile& file);
    ~TiffHandle();
    TiffHandle(const TiffHandle&) = delete;
    TiffHandle& operator=(const TiffHandle&) = delete;

    TIFF* Get() const { return m_tiff; }
    // Writes what libtiff still holds and closes; false on any error.
    bool Close();
    // libtiff's last error message, empty when it gave none.
    const std::string& LastError() const { return m_error; }

    struct Client;  // the file and position libtiff's callbacks use

  private:
    TiffHandle();

    std::unique_ptr<Client> m_client;
    TIFF* m_tiff = nullptr;
    std::string m_error;
};

}  // namespace velmora
