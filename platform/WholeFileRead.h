#pragma once
// A whole file read into memory at once, up to a size no file of its kind reaches, so
// that a wrong or hostile file cannot take the memory of the machine.

#include "InputFile.h"

#include <cstddef>
#include <string>

namespace glyphtrace {

struct TWholeFile {
    std::string Content;
    int Error = 0;       // the errno when it was not read: ENOENT when there is no such file
    std::string Problem; // why it was not read, such as "Permission denied" or "It is a folder"
};

// `maxBytes` is a whole number of MiB, as the problem says it.
TWholeFile ReadWholeFile(const std::string& path, std::size_t maxBytes);
// The same for a file already open, read from its first byte.
TWholeFile ReadWholeFile(TInputFile& input, std::size_t maxBytes);

} // namespace glyphtrace
