/*
 * Looks up a base folder in the environment on every call, treating an empty variable as unset.
 * Without HOME the default starts at the root, as in "/.config".
 */
#include "UserFolders.h"

#include <cstdlib>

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

} // namespace glyphtrace
