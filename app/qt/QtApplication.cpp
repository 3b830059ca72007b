#include "QtApplication.h"

#include "MainUnit.h"
#include "QtMainWindow.h"

#include <QApplication>

int RunGlyphtraceApplication(int argc, char** argv) {
    QApplication application(argc, argv);
    QtMainWindow window;
    TMainForm form(window);
    window.Bind(form);
    form.HandleEvent([&form] { form.FormCreate(); });
    window.show();
    return application.exec();
}
