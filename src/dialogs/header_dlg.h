#pragma once

#include <string>

#include "dialogs/header_rewrite.h"
#include "res/resource.h"
#include "widgets/template_dialog.h"

namespace velmora {

// The header inspector on template 132. Update (button 1031, the default button) rewrites
// Signature, XDPI and YDPI of the file it was filled from and leaves the dialog open with the
// values as typed; Close ends it. It never touches the document.
class CHeaderDlg : public TemplateDialog {
    Q_OBJECT
  public:
    explicit CHeaderDlg(QWidget* parent = nullptr, FileSystem& fileSystem = DefaultFileSystem());

    // Fills the fields from the file's header and names the file in the caption ("Dialog -
    // FILE"), as it is the one Update rewrites. A file that cannot be opened (an empty path
    // among them) leaves the zeros, the empty Size, the empty path and the bare caption,
    // silently.
    void ReadHeader(const std::string& path);
    // `header`'s BitsPerPixel word must hold the derived value.
    void SetFromHeader(const RipHeader& header);
    // Validates the fields (a refused one is reported and nothing is written), then rewrites
    // the header words; a failed rewrite shows "Failed on Update", a successful one emits
    // HeaderRewritten.
    void OnHeaderUpdate();

    const HeaderFields& Fields() const { return m_fields; }

  Q_SIGNALS:
    void HeaderRewritten();

  protected:
    void DoDataExchange(DataExchange& dx) override;

  private:
    FileSystem& m_fileSystem;
    HeaderFields m_fields;
};

}  // namespace velmora
