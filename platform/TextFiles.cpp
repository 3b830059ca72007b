#include "TextFiles.h"

#include "FilePaths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace glyphtrace {

namespace {

// The file error with the system's message for errno, such as
// Cannot create file "x.txt". Permission denied
[[noreturn]] void RaiseFileError(const char* what, const std::string& path) {
    throw std::runtime_error(std::string(what) + " \"" + path + "\". " + std::strerror(errno));
}

// The mode a newly created file gets: the old file's, or 0666 less the umask.
mode_t ModeFor(const std::string& path) {
    struct stat old {};
    if (stat(path.c_str(), &old) == 0)
        return old.st_mode & 07777;
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// The file a write replaces. A symbolic link, or a chain of them, is followed
// to the file it names, which need not exist yet: the rename then lands on that
// file and the link stays a link. A file with a second hard link is replaced
// under this name only, as any rename does; the other name keeps the old content.
std::string ReplacedFile(const std::string& path) {
    constexpr int kMaxLinks = 40; // as the kernel allows in one path
    std::string file = path;
    for (int links = 0;; ++links) {
        struct stat info {};
        if (lstat(file.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return file;
        if (links == kMaxLinks) {
            errno = ELOOP;
            RaiseFileError("Cannot create file", path);
        }
        std::error_code error;
        const std::filesystem::path target = std::filesystem::read_symlink(file, error);
        if (error) {
            errno = error.value();
            RaiseFileError("Cannot create file", path);
        }
        file = target.is_absolute() ? target.string() : ExtractFilePath(file) + target.string();
    }
}

void WriteAll(int fd, const std::string& content, const std::string& path) {
    std::size_t written = 0;
    while (written < content.size()) {
        const ssize_t n = write(fd, content.data() + written, content.size() - written);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            RaiseFileError("Cannot write file", path);
        }
        written += static_cast<std::size_t>(n);
    }
}

} // namespace

bool FileExists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool DeleteFile(const std::string& path) { return unlink(path.c_str()) == 0; }

std::vector<std::string> ReadTextLines(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        RaiseFileError("Cannot open file", path);
    const std::string content{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < content.size()) {
        const std::size_t end = content.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(content.substr(start));
            break;
        }
        lines.push_back(content.substr(start, end - start));
        start = end + (content[end] == '\r' && end + 1 < content.size() && content[end + 1] == '\n' ? 2 : 1);
    }
    return lines;
}

void ReplaceFileContent(const std::string& path, const std::string& content) {
    const std::string file = ReplacedFile(path);
    std::string temporary = ExtractFilePath(file) + ".glyphtrace-XXXXXX";
    int fd = mkstemp(temporary.data());
    if (fd < 0)
        RaiseFileError("Cannot create file", path);
    try {
        if (fchmod(fd, ModeFor(file)) != 0)
            RaiseFileError("Cannot create file", path);
        WriteAll(fd, content, path);
        if (fsync(fd) != 0)
            RaiseFileError("Cannot write file", path);
        const int closed = close(fd);
        fd = -1;
        if (closed != 0)
            RaiseFileError("Cannot write file", path);
        if (std::rename(temporary.c_str(), file.c_str()) != 0)
            RaiseFileError("Cannot replace file", path);
    } catch (...) {
        if (fd >= 0)
            close(fd);
        unlink(temporary.c_str());
        throw;
    }
}

std::string JoinCrLfLines(const std::vector<std::string>& lines) {
    std::string content;
    for (const auto& line : lines)
        content.append(line).append("\r\n");
    return content;
}

void WriteTextLines(const std::string& path, const std::vector<std::string>& lines) {
    ReplaceFileContent(path, JoinCrLfLines(lines));
}

} // namespace glyphtrace
