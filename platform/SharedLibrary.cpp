#include "SharedLibrary.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace glyphtrace {

namespace {

// Anyone could have put other code there: a world-writable file, or one in a world-writable
// folder without the sticky bit (which would let any user replace it).
void RefuseWhatEveryoneMayChange(const std::string& path) {
    struct stat file {};
    if (stat(path.c_str(), &file) != 0)
        throw ESharedLibraryError(std::strerror(errno));
    if (file.st_mode & S_IWOTH)
        throw ESharedLibraryError("every user may change the file");
    const std::size_t slash = path.rfind('/');
    const std::string folderPath = slash == 0 ? "/" : path.substr(0, slash);
    struct stat folder {};
    if (stat(folderPath.c_str(), &folder) == 0 && (folder.st_mode & S_IWOTH) && !(folder.st_mode & S_ISVTX))
        throw ESharedLibraryError("every user may replace the files of its folder " + folderPath);
}

} // namespace

TSharedLibrary OpenSharedLibrary(const std::string& path) {
    if (path.empty())
        throw ESharedLibraryError("no file named");
    // Without a slash, the loader would search the system's folders for the name.
    const std::string asPath = path.find('/') == std::string::npos ? "./" + path : path;
    RefuseWhatEveryoneMayChange(asPath);
    void* handle = dlopen(asPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* error = dlerror();
        std::string reason = error ? error : "the system gave no reason";
        // The loader starts its message with the path, which the caller names already.
        if (reason.starts_with(asPath + ": "))
            reason.erase(0, asPath.size() + 2);
        throw ESharedLibraryError(reason);
    }
    return {handle};
}

void* SharedLibrarySymbol(TSharedLibrary library, const char* name) { return dlsym(library.Handle, name); }

} // namespace glyphtrace
