#include "QtCentring.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace glyphtrace {

void CentreOnScreen(QWidget* window) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft()); // a window's position is its frame's
}

} // namespace glyphtrace
