#pragma once

namespace velmora {

// What changed in the document, as it tells its listeners.
enum class DocumentChange {
    // A RIP file became current: path, header and buffers are the new file's.
    FileOpened,
    // The channel layout dialog ended with OK, also when no value differs.
    LayoutChanged,
    // The header inspector rewrote the header of the file on disk. The document's copy of the
    // header and its buffers are as they were, so the picture stays as it is.
    HeaderRewritten,
};

// Anything that follows the document: its view, and the docks and further views to come. The
// document does not own its listeners and never deletes one through this interface.
class IDocumentListener {
  public:
    virtual void OnDocumentChanged(DocumentChange change) = 0;

  protected:
    ~IDocumentListener() = default;
};

}  // namespace velmora
