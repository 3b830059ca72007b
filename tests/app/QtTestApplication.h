#pragma once
// The one QApplication of a Qt test program, on the offscreen platform with the screens of
// OffscreenScreens.json: a 1600x1000 desktop first, then that desktop at a scale factor of 2 (800x500)
// and a 1024x600 one, for the windows that must fit them.

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <cstdlib>

namespace glyphtrace {

inline void StartQtTestApplication() {
    setenv("QT_QPA_PLATFORM", "offscreen:configfile=" GLYPHTRACE_OFFSCREEN_SCREENS, 1);
    static int argc = 1;
    static char name[] = "glyphtrace_qt_test";
    static char* argv[] = {name, nullptr};
    // Never destroyed: at exit it would outlive Qt's own statics.
    static const QApplication* application = new QApplication(argc, argv);
    static_cast<void>(application);
}

// Chooses `path` in an open file dialog as a user does, by typing it into the name field, and accepts.
// selectFile would leave the field alone once it has the focus, as it has in all but a process's first dialog.
inline void ChooseInFileDialog(QFileDialog& dialog, const QString& path) {
    auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
    if (!name) {
        ADD_FAILURE() << "the file dialog has no name field";
        dialog.reject();
        return;
    }
    name->setText(path);
    static_cast<QDialog&>(dialog).accept();
}

} // namespace glyphtrace
