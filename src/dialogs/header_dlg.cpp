/*
 * Shows a RIP file's header in a dialog and writes three of its words back on request. ReadHeader
 * fills m_fields, DoDataExchange carries them between m_fields and the controls, and
 * OnHeaderUpdate collects the typed values before it hands them to RewriteHeaderWords. The path
 * kept in m_fields links both ends: it names the file in the caption and is the file rewritten.
 */
#include "dialogs/header_dlg.h"

#include <QFile>
#include <QPushButton>

#include "res/messages.h"
#include "widgets/window_caption.h"

namespace velmora {

CHeaderDlg::CHeaderDlg(QWidget* parent, FileSystem& fileSystem)
    : TemplateDialog(res::kHeaderDlgTemplate, parent), m_fileSystem(fileSystem) {
    if (auto* update = qobject_cast<QPushButton*>(GetDlgItem(IDC_HEADER_UPDATE)))
        connect(update, &QPushButton::clicked, this, [this]() { OnHeaderUpdate(); });
}

void CHeaderDlg::ReadHeader(const std::string& path) {
    ReadHeaderFields(m_fileSystem, path, m_fields);
    QString caption = QString::fromUtf8(res::kHeaderDlgTemplate.caption);
    if (!m_fields.path.empty())
        caption +=
            QStringLiteral(" - ") + QFile::decodeName(QByteArray::fromStdString(m_fields.path));
    SetShownCaption(this, caption);
}

void CHeaderDlg::SetFromHeader(const RipHeader& header) {
    SetFieldsFromHeader(header, m_fields);
}

void CHeaderDlg::OnHeaderUpdate() {
    if (!UpdateData(true))
        return;
    // All three words are given, so none falls back to the value the file holds.
    if (RewriteHeaderWords(m_fileSystem, m_fields.path,
                           {m_fields.signature, m_fields.xdpi, m_fields.ydpi}) !=
        HeaderPatchResult::Ok) {
        ShowMessage(QString::fromUtf8(kMsgFailedOnUpdate));
        return;
    }
    Q_EMIT HeaderRewritten();
}

void CHeaderDlg::DoDataExchange(DataExchange& dx) {
    TemplateDialog::DoDataExchange(dx);
    QString sizeText = QString::fromStdString(m_fields.sizeText);
    DDX_Text(dx, IDC_HEADER_COLORS, m_fields.colors);
    DDX_Text(dx, IDC_HEADER_BYTES_PER_LINE, m_fields.bytesPerLine);
    DDX_Text(dx, IDC_HEADER_SIGNATURE, m_fields.signature);
    DDX_Text(dx, IDC_HEADER_SIZE, sizeText);
    // The local copy goes back only on a save with no failure so far; while the controls are being
    // filled, m_fields keeps its text.
    if (dx.SaveAndValidate() && !dx.Failed())
        m_fields.sizeText = sizeText.toStdString();
    DDX_Text(dx, IDC_HEADER_XDPI, m_fields.xdpi);
    DDX_Text(dx, IDC_HEADER_YDPI, m_fields.ydpi);
}

}  // namespace velmora
