#pragma once
// The files of one folder.

#include <stdexcept>
#include <string>
#include <vector>

namespace glyphtrace {

class EFolderListingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The paths of the regular files (or links to them) in `folder` whose names end in `suffix`,
// ordered by file name byte by byte; none when the folder does not exist. Throws
// EFolderListingError with the system's reason when the folder cannot be read.
std::vector<std::string> FilesEndingWith(const std::string& folder, const std::string& suffix);

} // namespace glyphtrace
