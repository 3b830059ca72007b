#pragma once
// Why a file was not imported: one line that names the file, the line when one is at fault, and
// what is wrong.

#include <stdexcept>
#include <string>

namespace glyphtrace {

class EImportRefused : public std::runtime_error {
public:
    // `line` 0: the file as a whole.
    EImportRefused(const std::string& fileName, int line, const std::string& what);
};

} // namespace glyphtrace
