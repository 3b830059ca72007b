#pragma once
// The pictures of the image buttons and the program icon. The desktop's icon
// theme goes first; the program's own pictures stand in for what it lacks, so
// that no button is ever blank.

#include <QIcon>
#include <QString>

namespace glyphtrace {

// The theme's icon `themeName`, or else the program's picture `resource`: two
// images side by side, the normal one on the left and the disabled one on the right.
QIcon SpeedButtonPicture(const QString& themeName, const QString& resource);

QIcon ProgramIcon();

} // namespace glyphtrace
