#pragma once
// The one QApplication of a Qt test program, on the offscreen platform.

#include <QApplication>

#include <cstdlib>

namespace glyphtrace {

inline void StartQtTestApplication() {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "glyphtrace_qt_test";
    static char* argv[] = {name, nullptr};
    // Never destroyed: at exit it would outlive Qt's own statics.
    static const QApplication* application = new QApplication(argc, argv);
    static_cast<void>(application);
}

} // namespace glyphtrace
