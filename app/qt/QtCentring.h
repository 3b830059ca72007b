#pragma once
// Places a window, with its frame as far as the platform knows it yet, in the middle of the desktop.

class QWidget;

namespace glyphtrace {

void CentreOnScreen(QWidget* window);

} // namespace glyphtrace
