#include "rip/velmora_doc.h"

#include "rip/channel_buffer.h"

namespace velmora {

CVELMORADoc::CVELMORADoc(IUserInteraction& ui, FileSystem& fileSystem)
    : m_ui(ui), m_fileSystem(fileSystem) {}

CVELMORADoc::~CVELMORADoc() = default;

}  // namespace velmora
