#include "UserFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace glyphtrace {

namespace {

std::string BaseFolder(const char* variable, const char* underHome) {
    if (const char* folder = std::getenv(variable); folder && *folder)
        return folder;
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + '/' + underHome;
}

} // namespace

std::string ConfigHomeFolder() { return BaseFolder("XDG_CONFIG_HOME", ".config"); }

std::string DataHomeFolder() { return BaseFolder("XDG_DATA_HOME", ".local/share"); }

std::string UserName() {
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(geteuid(), &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr)
        return found->pw_name;
    return "uid " + std::to_string(geteuid());
}

} // namespace glyphtrace
