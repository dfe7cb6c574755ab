#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

namespace velmora {

// The recent-file list, most recent first, kept in the program's settings as
// "Recent File List/File1" .. "FileN". Every change is written at once, so a crash keeps it.
// Entries are the file system's bytes, so a name that is not valid in the locale's encoding
// still opens; such an entry is stored as bytes, every other one as text.
class RecentFileList : public QObject {
    Q_OBJECT
  public:
    explicit RecentFileList(int size, QObject* parent = nullptr);

    int Size() const { return m_size; }
    // The entries as the file system names them.
    std::vector<std::string> Paths() const { return m_paths; }
    // The entries as Qt shows file names (QFile::decodeName).
    QStringList Entries() const;
    // Puts `path` (file-system bytes, made absolute) at the top; an entry already in the list
    // moves up, and the oldest entry falls off when the list is full. An empty path is ignored.
    void Add(const std::string& path);
    // Does nothing for an index outside the list.
    void Remove(int index);

  Q_SIGNALS:
    void Changed();

  private:
    void Write() const;

    int m_size;
    std::vector<std::string> m_paths;
};

}  // namespace velmora
