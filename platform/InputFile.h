#pragma once
// A file opened for reading only when it is a regular file, and found out without blocking: a FIFO
// would hang its reader until someone writes to it, and a device such as /dev/zero never ends.

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace glyphtrace {

// Why a file of this mode is no regular file, as a sentence's end: "It is a FIFO", "It is a device",
// "It is a folder", "It is a socket"; empty for a regular file.
std::string NotRegularFileProblem(mode_t mode);

class TInputFile {
public:
    // Follows symbolic links, as any open does.
    explicit TInputFile(const std::string& path);
    TInputFile(const TInputFile&) = delete;
    TInputFile& operator=(const TInputFile&) = delete;
    ~TInputFile();

    bool IsOpen() const { return fd_ >= 0; }
    // When not open: the errno (ENOENT when there is no such file, EISDIR for a folder, EINVAL for
    // another file that is not regular) and the reason in words.
    int Error() const { return error_; }
    const std::string& Problem() const { return problem_; }
    // The size when it was opened.
    std::size_t Size() const { return size_; }

    // Up to `size` bytes; 0 at the end, -1 with errno on failure.
    ssize_t Read(char* buffer, std::size_t size);
    // What is left of the file, appended to `content` up to one byte more than `maxBytes` in all, so
    // that a file grown past a cap since it was opened shows it; false with errno on failure.
    bool ReadRest(std::string& content, std::size_t maxBytes);
    // Back to the first byte, for reading the file once more; false with errno on failure.
    bool Rewind();

private:
    void Open(const std::string& path);
    void Fail(int error, std::string problem);
    void FailNotRegular(mode_t mode);

    int fd_ = -1;
    int error_ = 0;
    std::string problem_;
    std::size_t size_ = 0;
};

} // namespace glyphtrace
