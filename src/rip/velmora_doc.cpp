#include "rip/velmora_doc.h"

#include <algorithm>
#include <filesystem>

#include "res/messages.h"
#include "rip/channel_buffer.h"
#include "rip/region_load.h"

namespace velmora {

CVELMORADoc::CVELMORADoc(IUserInteraction& ui, FileSystem& fileSystem)
    : m_ui(ui), m_fileSystem(fileSystem) {}

CVELMORADoc::~CVELMORADoc() {
    FreeChannelData();
}

void CVELMORADoc::FreeChannelData() {
    for (auto& slot : m_channelData)
        slot.reset();
}

void CVELMORADoc::OnFileOpenRip() {
    const auto path = m_ui.AskOpenFileName({.title = {}, .folder = ShownFolder()});
    if (path)
        OpenRipFile(*path);
}

std::string CVELMORADoc::ShownFolder() const {
    return m_ripPath.empty() ? std::string()
                             : std::filesystem::path(m_ripPath).parent_path().string();
}

bool CVELMORADoc::OpenRipFile(const std::string& path) {
    m_chosenPath = path;
    // The header is checked in a local copy, so a refused file leaves the document as it was
    // and the loader never sees a header that failed the checks.
    RipHeader header;
    const char* refusal = nullptr;
    {
        auto file = m_fileSystem.OpenRead(path);
        uint8_t bytes[RIP_HEADER_SIZE];
        if (!file) {
            refusal = kMsgOpenRipFailed;
        } else {
            const HeaderCheck check =
                CheckRipHeader(bytes, file->ReadAt(0, bytes, RIP_HEADER_SIZE));
            header = check.withDots;
            refusal = check.refusal;
        }
    }
    if (refusal != nullptr) {
        m_ui.ShowMessage(refusal);
        return false;
    }

    m_ripPath = path;
    m_header = header;
    FreeChannelData();
    // The open's buffers are never read from the file: the draw that follows the open loads
    // the region, so they stay without ink, and take no memory however large the last region.
    for (int32_t c = 0; c < header.Colors; ++c) {
        m_channelData[c] = ChannelBuffer::Blank(m_regionWidthBytes, m_regionHeight);
    }
    if (*std::min_element(m_regionLeft.begin(), m_regionLeft.end()) < 0) {
        m_ui.SetCaption(m_ripPath);
        m_ui.ShowMessage(kMsgError1);
        return true;
    }
    m_loadedWidthBytes = m_regionWidthBytes;
    m_loadedHeight = m_regionHeight;
    m_ui.SetCaption(m_ripPath);
    m_ui.AddToRecentFiles(m_ripPath);
    UpdateAllViews(DocumentChange::FileOpened);
    return true;
}

void CVELMORADoc::AddListener(IDocumentListener& listener) {
    if (std::find(m_listeners.begin(), m_listeners.end(), &listener) == m_listeners.end())
        m_listeners.push_back(&listener);
}

void CVELMORADoc::RemoveListener(IDocumentListener& listener) {
    std::erase(m_listeners, &listener);
}

void CVELMORADoc::UpdateAllViews(DocumentChange change) {
    // The listeners of the moment are told from a copy, so that a listener may add or remove
    // listeners, itself included, while it is told; a removed one is skipped unread.
    const std::vector<IDocumentListener*> listeners = m_listeners;
    for (IDocumentListener* listener : listeners) {
        if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end())
            listener->OnDocumentChanged(change);
    }
}

void CVELMORADoc::LoadRegion(int32_t x, int32_t y, ClientRect client, float zoom) {
    if (m_ripPath.empty())
        return;
    const int64_t clientWidth = int64_t{client.right} - client.left;
    const int64_t clientHeight = int64_t{client.bottom} - client.top;
    LoadedRegion region = LoadRegionFromFile(
        m_fileSystem, m_ripPath, m_header, x, y,
        static_cast<int32_t>(std::clamp<int64_t>(clientWidth, 0, INT32_MAX)),
        static_cast<int32_t>(std::clamp<int64_t>(clientHeight, 0, INT32_MAX)), zoom, m_loadControl);
    switch (region.outcome) {
        case LoadedRegion::Outcome::kOpenFailed:
            m_ui.ShowMessageAfterPaint(kMsgOpenRipFailed);
            return;
        case LoadedRegion::Outcome::kCancelled:
            return;
        case LoadedRegion::Outcome::kLoaded:
            break;
    }
    m_channelData = std::move(region.channels);
    m_regionWidthBytes = region.size.widthBytes;
    m_regionHeight = region.size.height;
    m_loadedWidthBytes = region.size.widthBytes;
    m_loadedHeight = region.size.height;
}

void CVELMORADoc::CopySettingsFrom(const CVELMORADoc& other) {
    m_header = other.m_header;
    m_regionWidthBytes = other.m_regionWidthBytes;
    m_regionHeight = other.m_regionHeight;
    m_regionLeft = other.m_regionLeft;
    m_regionTop = other.m_regionTop;
    m_channelVisible = other.m_channelVisible;
    m_loadedWidthBytes = other.m_loadedWidthBytes;
    m_loadedHeight = other.m_loadedHeight;
    m_viewOffsetX = other.m_viewOffsetX;
    m_viewOffsetY = other.m_viewOffsetY;
    m_scrollStepX = other.m_scrollStepX;
    m_scrollStepY = other.m_scrollStepY;
    m_ripPath = other.m_ripPath;
    m_chosenPath = other.m_chosenPath;
}

void CVELMORADoc::TakeRegionFrom(CVELMORADoc& other) {
    m_channelData = std::move(other.m_channelData);
    other.m_channelData = {};
    m_regionWidthBytes = other.m_regionWidthBytes;
    m_regionHeight = other.m_regionHeight;
    m_loadedWidthBytes = other.m_loadedWidthBytes;
    m_loadedHeight = other.m_loadedHeight;
}

}  // namespace velmora
