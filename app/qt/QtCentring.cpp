#include "QtCentring.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace glyphtrace {

void CentreOnScreen(QWidget* window) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft()); // a window's position is its frame's
}

QPoint PlaceBeside(const QRect& owner, const QSize& size, const QRect& screen) {
    const QPoint candidates[] = {{owner.right() + 1, owner.top()},
                                 {owner.left() - size.width(), owner.top()},
                                 {owner.left(), owner.bottom() + 1},
                                 {owner.left(), owner.top() - size.height()}};
    QPoint best;
    long long leastCovered = -1;
    for (const QPoint& candidate : candidates) {
        // Pushed back onto the screen, it may come to cover some of the owner.
        const QPoint onScreen(
            std::clamp(candidate.x(), screen.left(), std::max(screen.left(), screen.right() + 1 - size.width())),
            std::clamp(candidate.y(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - size.height())));
        const QRect covered = QRect(onScreen, size).intersected(owner);
        const long long area = covered.isEmpty() ? 0 : static_cast<long long>(covered.width()) * covered.height();
        if (leastCovered < 0 || area < leastCovered) {
            best = onScreen;
            leastCovered = area;
        }
    }
    return best;
}

void MoveBeside(QWidget* window, const QWidget* owner) {
    const QScreen* screen = owner->screen();
    if (!screen)
        return;
    const QRect desktop = screen->availableGeometry();
    const QSize frame = owner->frameGeometry().size() - owner->size(); // the window manager's, like the owner's
    window->resize(window->size().boundedTo(desktop.size() - frame));
    window->move(PlaceBeside(owner->frameGeometry(), window->size() + frame, desktop));
}

} // namespace glyphtrace
