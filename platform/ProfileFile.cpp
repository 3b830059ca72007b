#include "ProfileFile.h"

#include "FileErrors.h"
#include "TextFiles.h"
#include "TextScanning.h"
#include "UserFolders.h"
#include "WholeFileRead.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <string_view>

namespace glyphtrace {

namespace {

constexpr std::string_view kBlanks = " \t\r";

std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

bool SameTextIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// The section name when the line is a section header.
std::optional<std::string_view> SectionOf(std::string_view line) {
    const std::string_view text = Trimmed(line);
    if (text.size() < 2 || text.front() != '[' || text.back() != ']')
        return std::nullopt;
    return Trimmed(text.substr(1, text.size() - 2));
}

bool IsKeyLine(std::string_view line, std::string_view key) {
    const std::size_t equals = line.find('=');
    return equals != std::string_view::npos && SameTextIgnoringCase(Trimmed(line.substr(0, equals)), key);
}

// The lines of a text without their LF; a CR before the LF stays part of the line, so a rewrite keeps it.
class TLineCursor {
public:
    explicit TLineCursor(std::string_view text) : text_(text) {}
    bool Next() {
        begin_ = after_;
        if (begin_ >= text_.size())
            return false;
        end_ = std::min(text_.find('\n', begin_), text_.size());
        after_ = end_ + 1;
        return true;
    }
    std::string_view Line() const { return text_.substr(begin_, end_ - begin_); }
    std::size_t Begin() const { return begin_; }
    std::size_t End() const { return end_; }
    std::size_t After() const { return after_; }

private:
    std::string_view text_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    std::size_t after_ = 0;
};

// The file's text; empty when there is no such file. A file that is there but cannot be read
// raises: rewriting it from nothing would lose its other lines.
std::string LoadText(const std::string& path) {
    TWholeFile file = ReadWholeFile(path, kMaxProfileFileBytes);
    if (file.Error == ENOENT)
        return {};
    if (file.Error != 0)
        RaiseFileError("Cannot read file", path, file.Problem);
    return std::move(file.Content);
}

void CreateFolders(const std::string& path) {
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST)
            RaiseFileError("Cannot create folder", folder);
    }
}

} // namespace

std::string ProfileFilePath(const std::string& fileName) {
    if (fileName.find('/') != std::string::npos)
        return fileName;
    return ConfigHomeFolder() + '/' + fileName;
}

TProfile TProfile::Load(const std::string& fileName) { return TProfile(LoadText(ProfileFilePath(fileName))); }

std::optional<std::string> TProfile::Value(const std::string& section, const std::string& key) const {
    bool inSection = false;
    for (TLineCursor cursor(text_); cursor.Next();) {
        const std::string_view line = cursor.Line();
        if (const auto name = SectionOf(line)) {
            inSection = SameTextIgnoringCase(*name, section);
            continue;
        }
        if (inSection && IsKeyLine(line, key))
            return std::string(Trimmed(line.substr(line.find('=') + 1)));
    }
    return std::nullopt;
}

std::string TProfile::String(const std::string& section, const std::string& key, const std::string& fallback) const {
    return Value(section, key).value_or(fallback);
}

int TProfile::Integer(const std::string& section, const std::string& key, int fallback) const {
    const std::optional<std::string> text = Value(section, key);
    if (!text)
        return fallback;
    const std::string_view value = *text;
    return DecimalNumber(value.starts_with('+') ? value.substr(1) : value).value_or(fallback);
}

namespace {

// The text with the key set: its line replaced, or added at the end of its section, or with its section at the end.
std::string WithKey(std::string text, const std::string& section, const std::string& key, const std::string& value) {
    if (!text.empty() && !text.ends_with('\n'))
        text += '\n'; // every line ends in LF once written
    // New lines follow the file's own line ends.
    const std::string lineEnd = text.substr(0, text.find('\n')).ends_with('\r') ? "\r" : "";
    const std::string keyLine = key + '=' + value + lineEnd;

    std::optional<std::size_t> sectionEnd; // one past the LF of the section's last non-blank line
    bool inSection = false;
    for (TLineCursor cursor(text); cursor.Next();) {
        const std::string_view line = cursor.Line();
        if (const auto name = SectionOf(line)) {
            if (inSection)
                break;
            inSection = SameTextIgnoringCase(*name, section);
            if (inSection)
                sectionEnd = cursor.After();
            continue;
        }
        if (!inSection)
            continue;
        if (IsKeyLine(line, key))
            return text.replace(cursor.Begin(), cursor.End() - cursor.Begin(), keyLine);
        if (!Trimmed(line).empty())
            sectionEnd = cursor.After();
    }
    if (sectionEnd)
        return text.insert(*sectionEnd, keyLine + '\n');
    return text + '[' + section + ']' + lineEnd + '\n' + keyLine + '\n';
}

} // namespace

void WriteProfileString(const std::string& section, const std::string& key, const std::string& value,
                        const std::string& fileName) {
    const std::string path = ProfileFilePath(fileName);
    CreateFolders(path);
    // Read under the file's lock, so that two programs closing at once both keep the other's lines.
    UpdateFileContent(path, [&] { return WithKey(LoadText(path), section, key, value); });
}

} // namespace glyphtrace
