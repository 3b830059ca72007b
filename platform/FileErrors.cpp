/*
 * Builds and throws the runtime_error for a failed file operation; the shorter overload reads
 * errno, so nothing that changes errno may run before it.
 */
#include "FileErrors.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace glyphtrace {

void RaiseFileError(const char* what, const std::string& path, const std::string& reason) {
    throw std::runtime_error(std::string(what) + " \"" + path + "\". " + reason);
}

void RaiseFileError(const char* what, const std::string& path) { RaiseFileError(what, path, std::strerror(errno)); }

} // namespace glyphtrace
