#pragma once
// The message of a failed file operation names the operation and the file, such as
// Cannot create file "x.txt". Permission denied

#include <string>

namespace glyphtrace {

[[noreturn]] void RaiseFileError(const char* what, const std::string& path, const std::string& reason);
// With the system's message for errno as the reason.
[[noreturn]] void RaiseFileError(const char* what, const std::string& path);

} // namespace glyphtrace
