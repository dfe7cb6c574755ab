#pragma once

#include <QSettings>
#include <QString>

class QWidget;

namespace velmora {

// The name a report of the file at `sourcePath` is saved under, asked with a save dialog of
// `title` and `filter`: it proposes "NAME.report.json" in the folder the last report went to
// (`settings` keeps it), else beside the source file; a typed name without a suffix gets
// ".json". Empty when the user cancels.
QString AskReportFileName(QWidget* parent, const QString& title, const QString& filter,
                          const QString& sourcePath, QSettings settings);

// The proposal of AskReportFileName: "NAME.report.json" for source file NAME.EXT (NAME alone
// when empty) in `folder`, else in the source file's folder.
QString ProposedReportPath(const QString& sourcePath, const QString& folder);
// `typed` with ".json" added when its file name has no suffix.
QString WithJsonSuffix(const QString& typed);

}  // namespace velmora
