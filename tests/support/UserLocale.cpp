#include "UserLocale.h"

#include "TempFolder.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>

namespace glyphtrace {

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

namespace {
struct TGermanLocale {
    std::optional<std::string> Folder;
    std::string Failure;
};

const TGermanLocale& GermanLocale() {
    // A folder of this process's own: test programs run side by side, and one must not read a
    // locale that another is still writing.
    static const TempFolder folder;
    static const TGermanLocale locale = [] {
        const std::string& path = folder.Path();
        const std::string command =
            "localedef -i de_DE -f UTF-8 " + path + "/de_DE.UTF-8 >" + path + "/localedef.out 2>&1";
        if (std::system(command.c_str()) != 0)
            return TGermanLocale{std::nullopt, folder.Read("localedef.out")}; // localedef's own words say why
        if (!std::filesystem::exists(path + "/de_DE.UTF-8/LC_NUMERIC"))
            return TGermanLocale{std::nullopt, "localedef reported success but wrote no LC_NUMERIC"};
        return TGermanLocale{path, {}};
    }();
    return locale;
}
} // namespace

const std::optional<std::string>& GermanLocaleFolder() { return GermanLocale().Folder; }

const std::string& GermanLocaleFailure() { return GermanLocale().Failure; }

} // namespace glyphtrace
