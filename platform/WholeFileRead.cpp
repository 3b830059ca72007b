/*
 * Opens a path, checks what it is and reads it to its end into one growing buffer. ReadWholeFile
 * keeps a single result, which either collects the content or is replaced by an empty one with an
 * errno and a text. System calls that fail after the open set that result and go on to the close
 * instead of returning.
 */
#include "WholeFileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace glyphtrace {

namespace {

TWholeFile Unread(int error, std::string problem) { return {{}, error, std::move(problem)}; }

TWholeFile UnreadForErrno() { return Unread(errno, std::strerror(errno)); }

} // namespace

TWholeFile ReadWholeFile(const std::string& path, std::size_t maxBytes) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return UnreadForErrno();
    TWholeFile file;
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        // The errno is taken here, before close can change it.
        file = UnreadForErrno();
    } else if (S_ISDIR(info.st_mode)) {
        file = Unread(EISDIR, "It is a folder");
    } else {
        const std::string tooLarge = "It holds more than " + std::to_string(maxBytes >> 20) + " MiB";
        if (info.st_size > 0 && static_cast<std::size_t>(info.st_size) > maxBytes) {
            file = Unread(EFBIG, tooLarge);
        } else {
            // Read up to one byte past the cap: a file the size does not tell (a pipe) is capped too.
            file.Content.resize(info.st_size > 0 ? static_cast<std::size_t>(info.st_size) + 1 : 1 << 16);
            std::size_t length = 0;
            for (;;) {
                // read returns 0 for a full buffer, which would look like the end of the file, so
                // the buffer grows first. A file of 100 bytes starts with 101: one read can fill
                // 100, and the next finds the end without growing.
                if (length == file.Content.size())
                    file.Content.resize(std::min(file.Content.size() * 2, maxBytes + 1));
                const ssize_t n = read(fd, file.Content.data() + length, file.Content.size() - length);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n < 0) {
                    file = UnreadForErrno();
                    break;
                }
                length += static_cast<std::size_t>(n);
                if (length > maxBytes) {
                    file = Unread(EFBIG, tooLarge);
                    break;
                }
                if (n == 0) {
                    file.Content.resize(length);
                    break;
                }
            }
        }
    }
    close(fd);
    return file;
}

} // namespace glyphtrace
