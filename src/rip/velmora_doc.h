#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/file_layer.h"
#include "base/parallel.h"
#include "rip/document_listener.h"
#include "rip/rip_header.h"
#include "rip/user_interaction.h"

namespace velmora {

class ChannelBuffer;

// A client rectangle in screen pixels, as the view's window reports it (left and top 0).
struct ClientRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// The one document: the current RIP file's path, a copy of its header, one buffer per channel
// with the part of the image that the last draw needed, and the per-channel settings of the
// channel layout dialog. The view, the navigation commands and the dialogs use the members
// directly; the view, and whatever else follows the document, hears of each change as a
// listener.
class CVELMORADoc {
  public:
    explicit CVELMORADoc(IUserInteraction& ui, FileSystem& fileSystem = DefaultFileSystem());
    ~CVELMORADoc();
    CVELMORADoc(const CVELMORADoc&) = delete;
    CVELMORADoc& operator=(const CVELMORADoc&) = delete;

    // The RIP open command: asks for a file, starting in the folder of the file shown, then
    // opens it as OpenRipFile does.
    void OnFileOpenRip();
    // The folder of the file shown; empty while none is.
    std::string ShownFolder() const;
    // The open command's steps after its file dialog, for a path chosen elsewhere (the
    // command line, the recent-file list, a dropped file). False when the file is refused: one
    // that cannot be opened, holds fewer than 48 bytes or has a refused header changes nothing
    // of the document but m_chosenPath. True when the document holds the file, also after
    // "ERROR#1" (a negative region Left): then the path, header, caption and fresh buffers
    // without ink are the new file's, while the loaded size stays and no view is updated.
    bool OpenRipFile(const std::string& path);
    // The two dialog commands are defined with the dialogs' copy rules, in
    // dialogs/doc_dialog_commands.cpp, so that this layer knows no dialog's fields.
    // The channel layout dialog.
    void OnChannelLayout();
    // The header inspector on the file at m_chosenPath; each rewrite it makes is announced
    // as HeaderRewritten while it is still open.
    void OnRipHeader();

    // Every listener hears of every change, in the order the listeners were added. A listener
    // must be removed before it is destroyed. Adding one that is already listening, or
    // removing one that is not, does nothing. One removed while a change is being told hears
    // no more of it; one added meanwhile hears from the next change on.
    void AddListener(IDocumentListener& listener);
    void RemoveListener(IDocumentListener& listener);
    // Tells every listener of `change`: the framework's UpdateAllViews, with the change as
    // its hint.
    void UpdateAllViews(DocumentChange change);

    // Reloads the window-sized region of every channel from the file for a draw at origin
    // (x dots, y lines), client rectangle `client` and `zoom` (a power of two; other zooms are
    // kept within kMinZoom..kMaxZoom and drawn exactly), on the shared workers
    // (LoadRegionFromFile). Nothing happens with no file; a file
    // that cannot be opened is reported after the paint and leaves buffers and sizes as they
    // were. A region past the image is 0 wide or 0 high; bytes past the end of the file, and
    // before line 0 or a record's first byte, read as zero. Nothing is kept between calls.
    void LoadRegion(int32_t x, int32_t y, ClientRect client, float zoom);
    // Loads from now on check `control` between bands of lines and tell it their progress; a
    // load it cancels changes nothing and shows no message. Null (the default) for none;
    // `control` must outlive its use.
    void SetLoadControl(JobControl* control) { m_loadControl = control; }
    // Takes every setting of `other` that a draw reads besides the loaded buffers (path,
    // header, region, visibility, offsets, steps): a frame-private document drawn on another
    // thread is made so. A member a draw reads is added here.
    void CopySettingsFrom(const CVELMORADoc& other);
    // Takes the buffers and loaded sizes of `other`'s last load (a frame-private document's),
    // leaving `other` without buffers.
    void TakeRegionFrom(CVELMORADoc& other);
    // Releases every buffer and sets its slot to null.
    void FreeChannelData();
    // The framework's New: changes none of the RIP state.
    bool OnNewDocument() { return true; }

    // Null, or the loaded region of the slot: its bytes at zoom 1 and above, below zoom 1 only
    // what the plotter can show of them (see ChannelBuffer).
    std::array<std::unique_ptr<ChannelBuffer>, MAX_CHANNELS> m_channelData;
    RipHeader m_header;  // words 20 and 32 hold DotsPerLine and the derived BitsPerPixel
    int32_t m_regionWidthBytes = 220;
    int32_t m_regionHeight = 800;
    std::array<int32_t, MAX_CHANNELS> m_regionLeft{};  // in dots: 8 x what the dialog shows
    std::array<int32_t, MAX_CHANNELS> m_regionTop{};
    std::array<int32_t, MAX_CHANNELS> m_channelVisible{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    int32_t m_loadedWidthBytes = 0;
    int32_t m_loadedHeight = 0;
    std::array<int32_t, MAX_CHANNELS> m_viewOffsetX{};  // screen pixels, never scaled
    std::array<int32_t, MAX_CHANNELS> m_viewOffsetY{};
    int32_t m_scrollStepX = 1000;  // dots
    int32_t m_scrollStepY = 500;   // lines
    std::string m_ripPath;
    // The file the last open chose, also when it was refused: the header inspector shows it,
    // which tells why a header was refused. Empty until a file has been chosen.
    std::string m_chosenPath;

    IUserInteraction& m_ui;
    FileSystem& m_fileSystem;

  private:
    std::vector<IDocumentListener*> m_listeners;
    JobControl* m_loadControl = nullptr;
};

}  // namespace velmora
