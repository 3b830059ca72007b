#pragma once
// Places windows on the desktop, with their frames as far as the platform knows them yet.

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace glyphtrace {

// In the middle of the desktop.
void CentreOnScreen(QWidget* window);

// The client area of a window of `size` whose frame adds `frame`, on the desktop's `available` area:
// no larger than the area, frame included, centred in it, the title bar never above or left of it.
QRect FittedGeometry(const QSize& size, const QMargins& frame, const QRect& available);
// Gives `window` the client area FittedGeometry finds for `size` on its screen, with its frame as far
// as the platform knows it (before the window is shown, not at all).
void FitOnScreen(QWidget* window, const QSize& size);
// Whether the window with its frame lies within its screen's available area.
bool FitsOnScreen(const QWidget* window);

// Where a frame of `size` goes: beside `owner` (right, left, below, above) where it fits on `screen`
// whole; where none does, the place on the screen that covers the least of `owner`.
QPoint PlaceBeside(const QRect& owner, const QSize& size, const QRect& screen);
// Puts `window`, made no bigger than the desktop, beside `owner`.
void MoveBeside(QWidget* window, const QWidget* owner);

} // namespace glyphtrace
