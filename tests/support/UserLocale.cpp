#include "UserLocale.h"

#include "TempFolder.h"

#include <cstdlib>
#include <ctime>

TScopedEnvironment::TScopedEnvironment(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name))
        old_ = old;
    setenv(name, value.c_str(), 1);
    tzset();
}

TScopedEnvironment::~TScopedEnvironment() {
    if (old_)
        setenv(name_, old_->c_str(), 1);
    else
        unsetenv(name_);
    tzset();
}

const std::optional<std::string>& GermanLocaleFolder() {
    // A folder of this process's own: test programs run side by side, and one must not read a
    // locale that another is still writing.
    static const TempFolder folder;
    static const std::optional<std::string> path = []() -> std::optional<std::string> {
        const std::string command = "localedef -i de_DE -f UTF-8 " + folder.Path() + "/de_DE.UTF-8 >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0)
            return std::nullopt;
        return folder.Path();
    }();
    return path;
}
