#include "QtApplication.h"

#include "MainUnit.h"
#include "QtMainWindow.h"

#include <QApplication>

#include <string>
#include <vector>

int RunGlyphtraceApplication(int argc, char** argv) {
    QApplication application(argc, argv); // takes Qt's own options out of argc and argv
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    QtMainWindow window;
    TMainForm form(window, arguments);
    window.Bind(form);
    form.HandleEvent([&form] { form.FormCreate(); });
    window.show();
    return application.exec();
}
