#pragma once
// A private-profile (INI) file: read once into memory and looked up there, and
// writing one key while every other line of the file stays exactly as it was.
// A bare file name lives in $XDG_CONFIG_HOME, or ~/.config when that is not set.

#include <cstddef>
#include <optional>
#include <string>

namespace glyphtrace {

// Far above any settings file a person writes; a larger one is refused, not read.
inline constexpr std::size_t kMaxProfileFileBytes = std::size_t{1} << 20;

// Where a profile file name resolves; a name with a folder is used as it is.
std::string ProfileFilePath(const std::string& fileName);

class TProfile {
public:
    explicit TProfile(std::string text = {}) : text_(std::move(text)) {}
    // The file's content; an empty profile when there is no such file. Raises std::runtime_error naming
    // the file when it is there but cannot be read, or holds more than kMaxProfileFileBytes.
    static TProfile Load(const std::string& fileName);

    // The key's value with the blanks around it removed; none when the section or the key is missing.
    std::optional<std::string> Value(const std::string& section, const std::string& key) const;
    std::string String(const std::string& section, const std::string& key, const std::string& fallback) const;
    // The value as a decimal 32-bit integer; `fallback` when missing or no such integer.
    int Integer(const std::string& section, const std::string& key, int fallback) const;

private:
    std::string text_;
};

// Sets the key, adding it (and its section) when absent; creates the file and its folder. Raises
// std::runtime_error naming the file, and changes nothing, when the file is there but cannot be read
// (or is too large), or cannot be written.
void WriteProfileString(const std::string& section, const std::string& key, const std::string& value,
                        const std::string& fileName);

} // namespace glyphtrace
