#include "rip/velmora_doc.h"

#include <algorithm>
#include <cstring>

#include "base/zoom.h"
#include "res/messages.h"
#include "rip/channel_buffer.h"
#include "rip/region_reader.h"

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
    const auto path = m_ui.AskOpenFileName();
    if (path)
        OpenRipFile(*path);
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
    auto file = m_fileSystem.OpenRead(m_ripPath);
    if (!file) {
        m_ui.ShowMessageAfterPaint(kMsgOpenRipFailed);
        return;
    }
    FreeChannelData();
    zoom = SanitizeZoom(zoom);
    const int64_t clientWidth = int64_t{client.right} - client.left;
    const int64_t clientHeight = int64_t{client.bottom} - client.top;
    const RegionSize size = MeasureRegion(
        m_header, x, y, static_cast<int32_t>(std::clamp<int64_t>(clientWidth, 0, INT32_MAX)),
        static_cast<int32_t>(std::clamp<int64_t>(clientHeight, 0, INT32_MAX)), zoom);
    m_regionWidthBytes = size.widthBytes;
    m_regionHeight = size.height;
    const int32_t colors = m_header.Colors;
    const int32_t width = size.widthBytes;
    RegionReader reader(*file, m_header, x, y, size);

    if (zoom >= 1.0f || width == 0 || size.height == 0) {
        for (int32_t c = 0; c < colors; ++c) {
            m_channelData[c] = ChannelBuffer::Zeroed(width, size.height);
        }
        reader.ForEachRecord([&](int32_t row, int32_t c, const uint8_t* bytes) {
            if (bytes != nullptr) {
                std::memcpy(m_channelData[c]->Bytes() + static_cast<size_t>(row) * width, bytes,
                            static_cast<size_t>(width));
            }
        });
    } else {
        // Below zoom 1 each record is reduced as it arrives, so the region's bytes are never
        // held: memory follows the client area, whatever the region spans.
        std::vector<ReducedChannel> reduced;
        reduced.reserve(static_cast<size_t>(colors));
        for (int32_t c = 0; c < colors; ++c)
            reduced.emplace_back(width, size.height, zoom);
        reader.ForEachRecord([&](int32_t row, int32_t c, const uint8_t* bytes) {
            if (bytes != nullptr) {
                reduced[c].AddRow(row, bytes);
            } else {
                reduced[c].AddBlankRow(row);
            }
        });
        for (int32_t c = 0; c < colors; ++c) {
            m_channelData[c] = ChannelBuffer::FromReduced(std::move(reduced[c]));
        }
    }
    m_loadedWidthBytes = size.widthBytes;
    m_loadedHeight = size.height;
}

}  // namespace velmora
