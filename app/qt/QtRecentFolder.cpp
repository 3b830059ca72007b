/*
 * One function-local static string, written by NoteRecentFile and read by RecentFolder, holds the
 * folder for the whole process.
 */
#include "QtRecentFolder.h"

#include <QFileInfo>

namespace glyphtrace {

namespace {
QString& Recent() {
    static QString folder;
    return folder;
}
} // namespace

QString RecentFolder(const QString& otherwise) { return Recent().isEmpty() ? otherwise : Recent(); }

void NoteRecentFile(const QString& fileName) { Recent() = QFileInfo(fileName).absolutePath(); }

} // namespace glyphtrace
