#include "app/framework_document.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/qt_user_interaction.h"
#include "res/strings.h"

namespace velmora {

FrameworkDocument::FrameworkDocument(QtUserInteraction& ui, QObject* parent)
    : QObject(parent), m_ui(ui) {}

QString FrameworkDocument::Title() const {
    if (m_pathName.isEmpty())
        return res::FindString(res::AFX_IDS_UNTITLED);
    return QFileInfo(m_pathName).fileName();
}

void FrameworkDocument::OnNewDocument() {
    m_pathName.clear();
    Q_EMIT TitleChanged();
}

void FrameworkDocument::OnFileSave() {
    if (m_pathName.isEmpty()) {
        OnFileSaveAs();
        return;
    }
    WriteEmptyFile(m_pathName);
}

void FrameworkDocument::OnFileSaveAs() {
    const QString initialName = m_pathName.isEmpty() ? Title() : m_pathName;
    const QString path = m_ui.AskSaveFileName(initialName);
    if (path.isEmpty() || !WriteEmptyFile(path))
        return;
    m_pathName = path;
    Q_EMIT TitleChanged();
}

bool FrameworkDocument::WriteEmptyFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || !file.flush()) {
        m_ui.ShowMessage(
            res::FindString(res::AFX_IDP_FAILED_TO_SAVE_DOC).arg(QDir::toNativeSeparators(path)));
        return false;
    }
    file.close();
    return true;
}

}  // namespace velmora
