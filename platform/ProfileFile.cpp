#include "ProfileFile.h"

#include "OsError.h"
#include "TextFiles.h"
#include "TextScanning.h"
#include "UserFolders.h"

#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>
#include <vector>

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

// The file's lines without their LF (a CR before the LF stays part of the
// line, so a rewrite keeps it); none when there is no such file. A file that
// is there but cannot be read raises the system's error: rewriting it from
// nothing would lose its other lines.
std::vector<std::string> LoadLines(const std::string& path) {
    errno = 0;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        if (errno == ENOENT)
            return {};
        RaiseOsError(errno != 0 ? errno : EIO);
    }
    std::string content;
    try {
        content.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    } catch (const std::ios_base::failure&) {
        RaiseOsError(errno != 0 ? errno : EIO);
    }
    if (file.bad())
        RaiseOsError(EIO);
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t end = content.find('\n', start);
        if (end == std::string::npos)
            end = content.size();
        lines.push_back(content.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

void CreateFolders(const std::string& path) {
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST)
            RaiseLastOsError();
    }
}

} // namespace

std::string ProfileFilePath(const std::string& fileName) {
    if (fileName.find('/') != std::string::npos)
        return fileName;
    return ConfigHomeFolder() + '/' + fileName;
}

namespace {

// The key's trimmed value, or none.
std::optional<std::string> ProfileValue(const std::string& section, const std::string& key,
                                        const std::string& fileName) {
    std::vector<std::string> lines;
    try {
        lines = LoadLines(ProfileFilePath(fileName));
    } catch (const EOsError&) {
        return std::nullopt; // an unreadable file reads as a missing one; writing it will say why
    }
    bool inSection = false;
    for (const auto& line : lines) {
        if (const auto name = SectionOf(line)) {
            inSection = SameTextIgnoringCase(*name, section);
            continue;
        }
        if (inSection && IsKeyLine(line, key))
            return std::string(Trimmed(std::string_view(line).substr(line.find('=') + 1)));
    }
    return std::nullopt;
}

} // namespace

std::string ReadProfileString(const std::string& section, const std::string& key, const std::string& fallback,
                              const std::string& fileName) {
    return ProfileValue(section, key, fileName).value_or(fallback);
}

int ReadProfileInteger(const std::string& section, const std::string& key, int fallback, const std::string& fileName) {
    const std::optional<std::string> text = ProfileValue(section, key, fileName);
    if (!text)
        return fallback;
    const std::string_view value = *text;
    return DecimalNumber(value.starts_with('+') ? value.substr(1) : value).value_or(fallback);
}

void WriteProfileString(const std::string& section, const std::string& key, const std::string& value,
                        const std::string& fileName) {
    const std::string path = ProfileFilePath(fileName);
    std::vector<std::string> lines = LoadLines(path);
    // New lines follow the file's own line ends.
    const std::string lineEnd = !lines.empty() && lines.front().ends_with('\r') ? "\r" : "";
    const std::string keyLine = key + '=' + value + lineEnd;

    std::optional<std::size_t> sectionEnd; // one past the section's last non-blank line
    bool inSection = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (const auto name = SectionOf(lines[i])) {
            if (inSection)
                break;
            inSection = SameTextIgnoringCase(*name, section);
            if (inSection)
                sectionEnd = i + 1;
            continue;
        }
        if (!inSection)
            continue;
        if (IsKeyLine(lines[i], key)) {
            lines[i] = keyLine;
            sectionEnd.reset();
            break;
        }
        if (!Trimmed(lines[i]).empty())
            sectionEnd = i + 1;
    }
    if (sectionEnd) {
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(*sectionEnd), keyLine);
    } else if (!inSection) {
        lines.push_back('[' + section + ']' + lineEnd);
        lines.push_back(keyLine);
    }

    std::string content;
    for (const auto& line : lines)
        content.append(line).append("\n");
    CreateFolders(path);
    ReplaceFileContent(path, content);
}

} // namespace glyphtrace
