#include "InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace glyphtrace {

std::string NotRegularFileProblem(mode_t mode) {
    if (S_ISREG(mode))
        return {};
    if (S_ISDIR(mode))
        return "It is a folder";
    if (S_ISFIFO(mode))
        return "It is a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "It is a device";
    if (S_ISSOCK(mode))
        return "It is a socket";
    return "It is no regular file";
}

TInputFile::TInputFile(const std::string& path) { Open(path); }

void TInputFile::Open(const std::string& path) {
    // The kind is known before the open, since opening some devices already does something, and
    // checked again on what was opened, in case the name was given to another file in between.
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return Fail(errno, std::strerror(errno));
    if (!S_ISREG(info.st_mode))
        return FailNotRegular(info.st_mode);
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return Fail(errno, std::strerror(errno));
    if (fstat(fd, &info) != 0) {
        const int error = errno;
        close(fd);
        return Fail(error, std::strerror(error));
    }
    if (!S_ISREG(info.st_mode)) {
        close(fd);
        return FailNotRegular(info.st_mode);
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    fd_ = fd;
    size_ = static_cast<std::size_t>(info.st_size);
}

TInputFile::~TInputFile() {
    if (fd_ >= 0)
        close(fd_);
}

void TInputFile::Fail(int error, std::string problem) {
    error_ = error;
    problem_ = std::move(problem);
}

void TInputFile::FailNotRegular(mode_t mode) { Fail(S_ISDIR(mode) ? EISDIR : EINVAL, NotRegularFileProblem(mode)); }

ssize_t TInputFile::Read(char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t n = read(fd_, buffer, size);
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

bool TInputFile::ReadRest(std::string& content, std::size_t maxBytes) {
    const std::size_t limit = std::max(maxBytes, maxBytes + 1); // one past the cap, when that is a size
    std::size_t length = content.size();
    content.resize(std::min(limit, std::max(length + size_ + 1, length + (1 << 16))));
    for (;;) {
        if (length == content.size()) {
            if (length == limit)
                break;
            content.resize(std::min(limit, content.size() * 2));
        }
        const ssize_t n = Read(content.data() + length, content.size() - length);
        if (n < 0) {
            const int error = errno;
            content.resize(length);
            errno = error;
            return false;
        }
        if (n == 0)
            break;
        length += static_cast<std::size_t>(n);
    }
    content.resize(length);
    return true;
}

bool TInputFile::Rewind() { return lseek(fd_, 0, SEEK_SET) == 0; }

} // namespace glyphtrace
