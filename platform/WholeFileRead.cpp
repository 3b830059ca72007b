#include "WholeFileRead.h"

#include <cerrno>
#include <cstring>

namespace glyphtrace {

namespace {

TWholeFile Unread(int error, std::string problem) { return {{}, error, std::move(problem)}; }

} // namespace

TWholeFile ReadWholeFile(const std::string& path, std::size_t maxBytes) {
    TInputFile input(path);
    if (!input.IsOpen())
        return Unread(input.Error(), input.Problem());
    return ReadWholeFile(input, maxBytes);
}

TWholeFile ReadWholeFile(TInputFile& input, std::size_t maxBytes) {
    if (!input.Rewind())
        return Unread(errno, std::strerror(errno));
    const std::string tooLarge = "It holds more than " + std::to_string(maxBytes >> 20) + " MiB";
    if (input.Size() > maxBytes)
        return Unread(EFBIG, tooLarge);
    // Read up to one byte past the cap: a file that grows while it is read is capped too.
    TWholeFile file;
    file.Content.resize(input.Size() > 0 ? input.Size() + 1 : 1 << 16);
    std::size_t length = 0;
    for (;;) {
        if (length == file.Content.size())
            file.Content.resize(std::min(file.Content.size() * 2, maxBytes + 1));
        const ssize_t n = input.Read(file.Content.data() + length, file.Content.size() - length);
        if (n < 0)
            return Unread(errno, std::strerror(errno));
        length += static_cast<std::size_t>(n);
        if (length > maxBytes)
            return Unread(EFBIG, tooLarge);
        if (n == 0) {
            file.Content.resize(length);
            return file;
        }
    }
}

} // namespace glyphtrace
