#include "QtCentring.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace glyphtrace {

void CentreOnScreen(QWidget* window) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft()); // a window's position is its frame's
}

namespace {
// Before the window is shown the platform knows no frame yet: none, then.
QMargins FrameMargins(const QWidget* window) {
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}
} // namespace

QRect FittedGeometry(const QSize& size, const QMargins& frame, const QRect& available) {
    const QSize fitted = size.boundedTo(available.size().shrunkBy(frame));
    QRect outer(QPoint(), fitted.grownBy(frame));
    outer.moveCenter(available.center());
    outer.moveTopLeft({std::max(outer.left(), available.left()), std::max(outer.top(), available.top())});
    return outer.marginsRemoved(frame);
}

void FitOnScreen(QWidget* window, const QSize& size) {
    const QScreen* screen = window->screen();
    if (!screen)
        return;
    const QMargins frame = FrameMargins(window);
    const QRect client = FittedGeometry(size, frame, screen->availableGeometry());
    window->resize(client.size());
    window->move(client.topLeft() - QPoint(frame.left(), frame.top())); // a window's position is its frame's
}

bool FitsOnScreen(const QWidget* window) {
    const QScreen* screen = window->screen();
    return !screen || screen->availableGeometry().contains(window->frameGeometry());
}

// Keeps the first place with the least overlap. On a 1920 x 1080 screen with the owner 1028 x 639
// at (446, 200), a 400 x 300 frame goes to (1474, 200). A 600 x 300 one fits on no side and ends
// at (1320, 780), covering 154 x 59 pixels.
QPoint PlaceBeside(const QRect& owner, const QSize& size, const QRect& screen) {
    // Right, left, below and above first, level with the owner; then at the screen's edges too.
    std::vector<QPoint> places = {{owner.right() + 1, owner.top()},
                                  {owner.left() - size.width(), owner.top()},
                                  {owner.left(), owner.bottom() + 1},
                                  {owner.left(), owner.top() - size.height()}};
    const int screenRight = screen.right() + 1 - size.width();
    const int screenBottom = screen.bottom() + 1 - size.height();
    for (const int y : {owner.top(), owner.bottom() + 1, owner.top() - size.height(), screenBottom, screen.top()})
        for (const int x : {owner.right() + 1, owner.left() - size.width(), owner.left(), screenRight, screen.left()})
            places.emplace_back(x, y);
    QPoint best;
    long long leastCovered = -1;
    // std::max keeps the clamp's bounds in order when the frame is larger than the screen; it then
    // starts at the left or top edge.
    for (const QPoint& wanted : places) {
        // Pushed back onto the screen, it may come to cover some of the owner.
        const QPoint place(std::clamp(wanted.x(), screen.left(), std::max(screen.left(), screenRight)),
                           std::clamp(wanted.y(), screen.top(), std::max(screen.top(), screenBottom)));
        const QRect covered = QRect(place, size).intersected(owner);
        const long long area = covered.isEmpty() ? 0 : static_cast<long long>(covered.width()) * covered.height();
        if (leastCovered < 0 || area < leastCovered) {
            best = place;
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
