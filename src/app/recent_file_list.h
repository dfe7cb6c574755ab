#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace velmora {

// The recent-file list, most recent first, kept in the program's settings as
// "Recent File List/File1" .. "FileN". Every change is written at once, so a crash keeps it.
class RecentFileList : public QObject {
    Q_OBJECT
  public:
    explicit RecentFileList(int size, QObject* parent = nullptr);

    int Size() const { return m_size; }
    QStringList Entries() const { return m_entries; }
    // Puts `path` (made absolute) at the top; an entry already in the list moves up, and the
    // oldest entry falls off when the list is full. An empty path is ignored.
    void Add(const QString& path);
    // Does nothing for an index outside the list.
    void Remove(int index);

  Q_SIGNALS:
    void Changed();

  private:
    void Write() const;

    int m_size;
    QStringList m_entries;
};

}  // namespace velmora
