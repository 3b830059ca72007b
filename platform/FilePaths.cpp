/*
 * Splits paths purely as text, around the last slash and the last point, without asking the file
 * system.
 */
#include "FilePaths.h"

namespace glyphtrace {

std::string ExtractFileName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ExtractFilePath(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string ChangeFileExt(const std::string& path, const std::string& extension) {
    const std::size_t nameStart = path.size() - ExtractFileName(path).size();
    const std::size_t point = path.rfind('.');
    // A point before the last component belongs to a folder: in "a.b/c" the point is at 1 and
    // nameStart is 4, so the whole path is kept.
    const std::size_t stem = point == std::string::npos || point < nameStart ? path.size() : point;
    return path.substr(0, stem) + extension;
}

} // namespace glyphtrace
