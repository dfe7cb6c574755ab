#include "app/recent_file_list.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include "app/program_settings.h"

namespace velmora {
namespace {

const QString kSection = QStringLiteral("Recent File List");

QString EntryKey(int index) {
    return kSection + QStringLiteral("/File") + QString::number(index + 1);
}

}  // namespace

RecentFileList::RecentFileList(int size, QObject* parent) : QObject(parent), m_size(size) {
    const QSettings settings = OpenProgramSettings();
    for (int index = 0; index < m_size; ++index) {
        const QString path = settings.value(EntryKey(index)).toString();
        if (!path.isEmpty() && !m_entries.contains(path))
            m_entries.append(path);
    }
}

void RecentFileList::Add(const QString& path) {
    if (path.isEmpty())
        return;
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    m_entries.removeAll(absolute);
    m_entries.prepend(absolute);
    while (m_entries.size() > m_size)
        m_entries.removeLast();
    Write();
    Q_EMIT Changed();
}

void RecentFileList::Remove(int index) {
    if (index < 0 || index >= m_entries.size())
        return;
    m_entries.removeAt(index);
    Write();
    Q_EMIT Changed();
}

void RecentFileList::Write() const {
    QSettings settings = OpenProgramSettings();
    for (int index = 0; index < m_size; ++index) {
        if (index < m_entries.size()) {
            settings.setValue(EntryKey(index), m_entries[index]);
        } else {
            settings.remove(EntryKey(index));
        }
    }
}

}  // namespace velmora
