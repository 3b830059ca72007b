#include "TextFiles.h"

#include "FileErrors.h"
#include "FilePaths.h"
#include "InputFile.h"
#include "WriteTarget.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <stdexcept>
#include <string_view>
#include <thread>

namespace glyphtrace {

namespace {

// The mode a newly created file gets: the old file's, or 0666 less the umask.
mode_t ModeFor(const std::string& path) {
    struct stat old {};
    if (stat(path.c_str(), &old) == 0)
        return old.st_mode & 07777;
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// The file a write replaces: a link is followed as WriteTargetOf says, and the rename then lands on
// the file it names while the link stays a link. A file with a second hard link is replaced under this
// name only, as any rename does; the other name keeps the old content. A device, a FIFO or a socket is
// refused: renaming over it would put a plain file in its place.
std::string ReplacedFile(const std::string& path) {
    const TWriteTarget target = WriteTargetOf(path);
    if (!target.Problem.empty())
        RaiseFileError("Cannot create file", path, target.Problem);
    return target.File;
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

// A hidden name beside the file: ".NAME" and the ending.
std::string HiddenSibling(const std::string& file, const std::string& ending) {
    return ExtractFilePath(file) + '.' + ExtractFileName(file) + ending;
}

constexpr const char* kTemporaryEnding = ".glyphtrace-";
constexpr std::size_t kTemporarySuffixLength = 6; // as mkstemp's XXXXXX

std::string RandomSuffix() {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device source;
    std::string suffix;
    for (std::size_t i = 0; i < kTemporarySuffixLength; ++i)
        suffix += kLetters[source() % (sizeof kLetters - 1)];
    return suffix;
}

// Temporary files of this file that a killed write left behind. Every writer holds the file's
// lock while its temporary exists, so under the lock no running process owns one.
void RemoveStaleTemporaries(const std::string& file) {
    const std::string folder = ExtractFilePath(file);
    const std::string prefix = '.' + ExtractFileName(file) + kTemporaryEnding;
    DIR* listing = opendir(folder.empty() ? "." : folder.c_str());
    if (!listing)
        return; // the write itself will say what is wrong with the folder
    while (const dirent* entry = readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name.size() == prefix.size() + kTemporarySuffixLength && name.starts_with(prefix))
            unlinkat(dirfd(listing), entry->d_name, 0);
    }
    closedir(listing);
}

// Refuses a file that exists and that this process may not write, such as a log made read-only.
// The system lets root write any file, and so does this.
void CheckWritable(const std::string& file, const std::string& path) {
    if (faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT)
        RaiseFileError("Cannot create file", path);
}

// Gives the temporary file the replaced file's mode and the content, on the disk.
void FillTemporary(int fd, const std::string& file, const std::string& path, const std::string& content) {
    if (fchmod(fd, ModeFor(file)) != 0)
        RaiseFileError("Cannot create file", path);
    WriteAll(fd, content, path);
    if (fsync(fd) != 0)
        RaiseFileError("Cannot write file", path);
}

void CloseTemporary(int& fd, const std::string& path) {
    const int closed = close(fd);
    fd = -1;
    if (closed != 0)
        RaiseFileError("Cannot write file", path);
}

void RenameIntoPlace(const std::string& temporary, const std::string& file, const std::string& path) {
    if (std::rename(temporary.c_str(), file.c_str()) != 0)
        RaiseFileError("Cannot replace file", path);
}

// Through a temporary file with a name from the start, for file systems without files that have none.
void ReplaceThroughNamedTemporary(const std::string& file, const std::string& path, const std::string& content) {
    std::string temporary = HiddenSibling(file, kTemporaryEnding) + std::string(kTemporarySuffixLength, 'X');
    int fd = mkstemp(temporary.data());
    if (fd < 0)
        RaiseFileError("Cannot create file", path);
    try {
        FillTemporary(fd, file, path, content);
        CloseTemporary(fd, path);
        RenameIntoPlace(temporary, file, path);
    } catch (...) {
        if (fd >= 0)
            close(fd);
        unlink(temporary.c_str());
        throw;
    }
}

// Through a file without a name that gets one only when it is complete; false, with nothing
// left behind, when the file system gives no such file or it cannot be linked.
bool ReplacedThroughUnnamedTemporary(const std::string& file, const std::string& path, const std::string& content) {
    const std::string folder = ExtractFilePath(file);
    int fd = open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)
            return false;
        RaiseFileError("Cannot create file", path);
    }
    std::string temporary;
    try {
        FillTemporary(fd, file, path, content);
        // An unprivileged process links such a file only through its name under /proc.
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        for (;;) {
            temporary = HiddenSibling(file, kTemporaryEnding) + RandomSuffix();
            if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0)
                break;
            if (errno != EEXIST) { // no /proc, or a file system that links no such file
                close(fd);
                return false;
            }
        }
        CloseTemporary(fd, path);
        RenameIntoPlace(temporary, file, path);
        return true;
    } catch (...) {
        if (fd >= 0)
            close(fd);
        if (!temporary.empty())
            unlink(temporary.c_str());
        throw;
    }
}

// A lock file that is there but cannot be opened is named, since it is what is wrong: a link or
// another user's file in its place was planted, as this program makes neither.
[[noreturn]] void RaiseLockError(const std::string& lockPath, const std::string& path) {
    const int error = errno;
    struct stat info {};
    if (lstat(lockPath.c_str(), &info) != 0) {
        errno = error;
        RaiseFileError("Cannot create file", path);
    }
    const std::string reason = S_ISLNK(info.st_mode)      ? "It is a symbolic link, never a lock file of this program"
                               : info.st_uid != geteuid() ? "It belongs to another user"
                                                          : std::string(std::strerror(error));
    RaiseFileError("Cannot create file", lockPath, reason + ", so it cannot lock \"" + path + "\" for writing");
}

std::string WaitText(std::chrono::milliseconds wait) {
    return wait.count() % 1000 == 0 ? std::to_string(wait.count() / 1000) + " s" : std::to_string(wait.count()) + " ms";
}

// Under the file's lock.
void ReplaceLocked(const std::string& file, const std::string& path, const std::string& content) {
    RemoveStaleTemporaries(file);
    if (!ReplacedThroughUnnamedTemporary(file, path, content))
        ReplaceThroughNamedTemporary(file, path, content);
}

} // namespace

bool FileExists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool DeleteFile(const std::string& path) { return unlink(path.c_str()) == 0; }

std::vector<std::string> ReadTextLines(const std::string& path) {
    TInputFile input(path);
    if (!input.IsOpen()) {
        errno = input.Error();
        RaiseFileError("Cannot open file", path, input.Problem());
    }
    std::string content;
    if (!input.ReadRest(content, std::numeric_limits<std::size_t>::max()))
        RaiseFileError("Cannot read file", path);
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

TFileLock::TFileLock(const std::string& path, std::chrono::milliseconds wait)
    : lockPath_(HiddenSibling(ReplacedFile(path), ".lock")) {
    using namespace std::chrono_literals;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        const int fd = open(lockPath_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0)
            RaiseLockError(lockPath_, path);
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // The writer before removes the lock file as it lets go: a lock on a removed file locks nothing.
            struct stat held {};
            struct stat named {};
            if (fstat(fd, &held) == 0 && stat(lockPath_.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
                held.st_ino == named.st_ino) {
                fd_ = fd;
                return;
            }
            close(fd);
            continue;
        }
        const int error = errno;
        close(fd);
        errno = error;
        if (error != EWOULDBLOCK)
            RaiseFileError("Cannot create file", path);
        if (std::chrono::steady_clock::now() >= deadline)
            RaiseFileError("Cannot create file", path,
                           "Another process of this program kept it locked for " + WaitText(wait));
        std::this_thread::sleep_for(10ms);
    }
}

TFileLock::~TFileLock() {
    unlink(lockPath_.c_str());
    close(fd_);
}

void ReplaceFileContent(const std::string& path, const std::string& content) {
    const std::string file = ReplacedFile(path);
    CheckWritable(file, path);
    const TFileLock lock(path);
    ReplaceLocked(file, path, content);
}

void UpdateFileContent(const std::string& path, const std::function<std::string()>& makeContent) {
    const std::string file = ReplacedFile(path);
    CheckWritable(file, path);
    const TFileLock lock(path);
    ReplaceLocked(file, path, makeContent());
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
