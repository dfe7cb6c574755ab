#pragma once

#include <QString>
#include <string>

#include "dialogs/header_rewrite.h"
#include "dialogs/template_dialog.h"

namespace velmora {

// The header inspector on template 132. Update (button 1031) rewrites Signature, XDPI and
// YDPI of the file it was filled from; Close ends it.
class CHeaderDlg : public TemplateDialog {
    Q_OBJECT
public:
    explicit CHeaderDlg(QWidget* parent = nullptr, FileSystem& fileSystem = DefaultFileSystem());

    void ReadHeader(const std::string& path);
    void SetFromHeader(const RipHeader& header);
    void OnHeaderUpdate();

    const HeaderFields& Fields() const { return m_fields; }

protected:
    void DoDataExchange(DataExchange& dx) override;

private:
    FileSystem& m_fileSystem;
    HeaderFields m_fields;
    QString m_sizeText;  // the exchange's copy of m_fields.sizeText
};

}  // namespace velmora
