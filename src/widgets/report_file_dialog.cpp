/*
 * Builds a proposed path from the source file and the remembered folder, runs the save dialog on
 * it and completes the name that comes back. The folder of an accepted name goes into the
 * settings, where the next proposal finds it.
 */
#include "widgets/report_file_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace velmora {
namespace {

const QString kReportFolderKey = QStringLiteral("Reports/Folder");

}  // namespace

QString ProposedReportPath(const QString& sourcePath, const QString& folder) {
    const QFileInfo source(sourcePath);
    // Only the last suffix is dropped: "a.b.rip" gives "a.b" and so "a.b.report.json".
    const QString base =
        source.completeBaseName().isEmpty() ? QStringLiteral("report") : source.completeBaseName();
    const QString name = base + QStringLiteral(".report.json");
    const QString where = !folder.isEmpty()      ? folder
                          : sourcePath.isEmpty() ? QString()
                                                 : source.absolutePath();
    return where.isEmpty() ? name : QDir(where).filePath(name);
}

QString WithJsonSuffix(const QString& typed) {
    if (typed.isEmpty() || !QFileInfo(typed).suffix().isEmpty())
        return typed;
    return typed + QStringLiteral(".json");
}

QString AskReportFileName(QWidget* parent, const QString& title, const QString& filter,
                          const QString& sourcePath, QSettings settings) {
    const QString proposed =
        ProposedReportPath(sourcePath, settings.value(kReportFolderKey).toString());
    const QString typed =
        WithJsonSuffix(QFileDialog::getSaveFileName(parent, title, proposed, filter));
    // A cancelled dialog leaves the remembered folder as it was.
    if (!typed.isEmpty())
        settings.setValue(kReportFolderKey, QFileInfo(typed).absolutePath());
    return typed;
}

}  // namespace velmora
