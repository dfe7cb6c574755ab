/*
 * Keeps the list in memory and mirrors it to numbered settings keys. The constructor loads what
 * the last run stored; after that Add and Remove change the list, write all of its slots and then
 * emit Changed, so a listener finds memory and settings in agreement.
 */
#include "app/recent_file_list.h"

#include <QFile>
#include <QSettings>
#include <algorithm>

#include "base/file_layer.h"

#include "app/program_settings.h"

namespace velmora {
namespace {

const QString kSection = QStringLiteral("Recent File List");

// Keys count from 1 while indexes count from 0: index 0 is "Recent File List/File1".
QString EntryKey(int index) {
    return kSection + QStringLiteral("/File") + QString::number(index + 1);
}

QString ShownName(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

}  // namespace

RecentFileList::RecentFileList(int size, QObject* parent) : QObject(parent), m_size(size) {
    const QSettings settings = OpenProgramSettings();
    for (int index = 0; index < m_size; ++index) {
        const QVariant value = settings.value(EntryKey(index));
        const std::string path = value.typeId() == QMetaType::QByteArray
                                     ? value.toByteArray().toStdString()
                                     : QFile::encodeName(value.toString()).toStdString();
        // Empty slots and repeats are skipped and the rest close up: with File1 and File3 set,
        // File3's path becomes index 1.
        if (!path.empty() && std::find(m_paths.begin(), m_paths.end(), path) == m_paths.end())
            m_paths.push_back(path);
    }
}

QStringList RecentFileList::Entries() const {
    QStringList entries;
    for (const std::string& path : m_paths)
        entries.append(ShownName(path));
    return entries;
}

void RecentFileList::Add(const std::string& path) {
    if (path.empty())
        return;
    // Made absolute before the comparison, so a relative spelling does not add a second entry for
    // the same path.
    const std::string absolute = AbsolutePath(path);
    std::erase(m_paths, absolute);
    m_paths.insert(m_paths.begin(), absolute);
    // The new entry is already in front, so the cut takes the oldest: with a size of 4, a fifth
    // path drops the last one.
    if (m_paths.size() > static_cast<size_t>(m_size))
        m_paths.resize(static_cast<size_t>(m_size));
    Write();
    Q_EMIT Changed();
}

void RecentFileList::Remove(int index) {
    if (index < 0 || static_cast<size_t>(index) >= m_paths.size())
        return;
    m_paths.erase(m_paths.begin() + index);
    Write();
    Q_EMIT Changed();
}

void RecentFileList::Write() const {
    QSettings settings = OpenProgramSettings();
    for (int index = 0; index < m_size; ++index) {
        if (static_cast<size_t>(index) >= m_paths.size()) {
            // A slot past the end is deleted, or the entry removed from the list would be back at
            // the next start.
            settings.remove(EntryKey(index));
            continue;
        }
        const std::string& path = m_paths[static_cast<size_t>(index)];
        const QString text = ShownName(path);
        // Text is stored only if it encodes back to the very same bytes; otherwise the raw bytes
        // are kept, and the constructor tells the two apart by the value's type.
        if (QFile::encodeName(text).toStdString() == path) {
            settings.setValue(EntryKey(index), text);
        } else {
            settings.setValue(EntryKey(index), QByteArray::fromStdString(path));
        }
    }
}

}  // namespace velmora
