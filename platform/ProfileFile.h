#pragma once
// A private-profile (INI) file: reading one key, and writing one key while
// every other line of the file stays exactly as it was. A bare file name
// lives in $XDG_CONFIG_HOME, or ~/.config when that is not set.

#include <string>

namespace glyphtrace {

// Where a profile file name resolves; a name with a folder is used as it is.
std::string ProfileFilePath(const std::string& fileName);

// The key's value with the blanks around it removed; `fallback` when the file, the section or
// the key is missing or the file cannot be read. Reading never writes the file.
std::string ReadProfileString(const std::string& section, const std::string& key, const std::string& fallback,
                              const std::string& fileName);

// The key's value as a decimal 32-bit integer; `fallback` when the file,
// the section or the key is missing, the file cannot be read, or the value is no such integer.
int ReadProfileInteger(const std::string& section, const std::string& key, int fallback, const std::string& fileName);

// Sets the key, adding it (and its section) when absent; creates the file and its folder.
// Raises EOsError, and changes nothing, when the file is there but cannot be read.
void WriteProfileString(const std::string& section, const std::string& key, const std::string& value,
                        const std::string& fileName);

} // namespace glyphtrace
