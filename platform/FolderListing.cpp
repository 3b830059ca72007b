#include "FolderListing.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace glyphtrace {

std::vector<std::string> FilesEndingWith(const std::string& folder, const std::string& suffix) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error == std::errc::no_such_file_or_directory)
        return {};
    if (error)
        throw EFolderListingError(error.message());
    std::vector<std::string> names;
    for (; entries != fs::directory_iterator(); entries.increment(error)) {
        const std::string name = entries->path().filename().string();
        std::error_code unreadable; // a dangling link is no file, and no reason to stop
        if (name.size() > suffix.size() && name.ends_with(suffix) && entries->is_regular_file(unreadable))
            names.push_back(name);
    }
    if (error)
        throw EFolderListingError(error.message());
    std::sort(names.begin(), names.end());
    std::vector<std::string> paths;
    paths.reserve(names.size());
    for (const auto& name : names)
        paths.push_back(folder + '/' + name);
    return paths;
}

} // namespace glyphtrace
