#include "ImportRefusal.h"

namespace glyphtrace {

EImportRefused::EImportRefused(const std::string& fileName, int line, const std::string& what)
    : std::runtime_error(fileName + ": " + (line > 0 ? "line " + std::to_string(line) + ": " : std::string()) + what) {}

} // namespace glyphtrace
