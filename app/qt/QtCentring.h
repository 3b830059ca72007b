#pragma once
// Places windows on the desktop, with their frames as far as the platform knows them yet.

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace glyphtrace {

// In the middle of the desktop.
void CentreOnScreen(QWidget* window);

// Where a frame of `size` goes: beside `owner` (right, left, below, above) where it fits on `screen`
// whole; where none does, the place on the screen that covers the least of `owner`.
QPoint PlaceBeside(const QRect& owner, const QSize& size, const QRect& screen);
// Puts `window`, made no bigger than the desktop, beside `owner`.
void MoveBeside(QWidget* window, const QWidget* owner);

} // namespace glyphtrace
