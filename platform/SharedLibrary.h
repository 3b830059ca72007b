#pragma once
// Shared libraries opened for the rest of the program's life: their code may
// still be running when anything else would close them, so none is closed.

#include <stdexcept>
#include <string>

namespace glyphtrace {

class ESharedLibraryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TSharedLibrary {
    void* Handle = nullptr;
};

// Opens the library with every symbol it needs bound now, so a missing one refuses it here rather
// than ending the program at a later call. A path is always taken as a path, never looked up in the
// system's library folders. Refuses a file, or a folder holding it, that every user may change.
// Throws ESharedLibraryError with the reason.
TSharedLibrary OpenSharedLibrary(const std::string& path);

// The address the library exports under `name`, or null.
void* SharedLibrarySymbol(TSharedLibrary library, const char* name);

// Whether `address` lies in the program's own file: false for code in a shared library or in
// memory that no file backs.
bool InProgramImage(const void* address);

} // namespace glyphtrace
