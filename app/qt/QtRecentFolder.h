#pragma once
// The folder the user last saved a file to or opened one from in this session,
// where the next file dialog of the kind starts.

#include <QString>

namespace glyphtrace {

// The folder of the file last noted; `otherwise` before any.
QString RecentFolder(const QString& otherwise = {});
void NoteRecentFile(const QString& fileName);

} // namespace glyphtrace
