#include "UserLocale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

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
    static const std::optional<std::string> folder = []() -> std::optional<std::string> {
        const std::string path = testing::TempDir() + "glyphtrace-locales";
        std::filesystem::create_directories(path);
        const std::string command = "localedef -i de_DE -f UTF-8 " + path + "/de_DE.UTF-8 >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0)
            return std::nullopt;
        return path;
    }();
    return folder;
}
