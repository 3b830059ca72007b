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
    TWholeFile file;
    if (!input.ReadRest(file.Content, maxBytes))
        return Unread(errno, std::strerror(errno));
    if (file.Content.size() > maxBytes)
        return Unread(EFBIG, tooLarge);
    return file;
}

} // namespace glyphtrace
