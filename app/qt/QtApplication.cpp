#include "QtApplication.h"

#include "AboutUnit.h"
#include "MainUnit.h"
#include "QtMainWindow.h"
#include "QtPictures.h"

#include <QApplication>

#include <string>
#include <vector>

namespace glyphtrace {

int RunGlyphtraceApplication(int argc, char** argv, const std::vector<std::string>& libraryRefusals,
                             const TSettingsReading& settings) {
    QApplication application(argc, argv); // takes Qt's own options out of argc and argv
    QApplication::setWindowIcon(ProgramIcon());
    QGuiApplication::setDesktopFileName("glyphtrace-bv"); // lets the desktop match the window to its menu entry
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    QtMainWindow window;
    TMainForm form(window, arguments);
    form.LibraryRefusals = libraryRefusals;
    form.StartupSettings = settings;
    window.Bind(form);
    form.HandleEvent([&form] { form.FormCreate(); });
    const TAboutForm about;
    window.CreateAboutDialog(about);
    window.CloseOnStopSignals();
    window.show();
    return application.exec();
}

} // namespace glyphtrace
