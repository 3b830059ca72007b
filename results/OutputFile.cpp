#include "OutputFile.h"

#include "TextFiles.h"
#include "WriteTarget.h"

#include <sys/stat.h>

#include <array>
#include <fstream>
#include <stdexcept>

namespace glyphtrace {

namespace {

bool SameFile(const std::string& a, const std::string& b) {
    struct stat first {};
    struct stat second {};
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

// Empty, or starting as one of the outputs does.
bool MayBeReplaced(const std::string& file) {
    constexpr std::array kStarts{kTextOutputStart, kCsvOutputStart, kJsonOutputStart, kHtmlOutputStart};
    std::size_t longest = 0;
    for (const std::string_view start : kStarts)
        longest = std::max(longest, start.size());
    std::string head(longest, '\0');
    std::ifstream in(file, std::ios::binary);
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    if (head.empty())
        return true;
    for (const std::string_view start : kStarts)
        if (std::string_view(head).starts_with(start))
            return true;
    return false;
}

} // namespace

void ReplaceOutputFile(const std::string& path, const std::string& content, const std::string& databasePath) {
    const std::string target = WriteTargetOf(path).File;
    const auto refuse = [&](const std::string& why) { throw std::runtime_error(path + ": not replaced: " + why); };
    if (SameFile(target, databasePath))
        refuse("it is the results database");
    struct stat info {};
    // Whatever is no regular file the replace itself refuses, with what it is.
    if (stat(target.c_str(), &info) == 0 && S_ISREG(info.st_mode) && !MayBeReplaced(target))
        refuse("it holds something else than an output of glyphtrace-results; remove it or choose another name");
    ReplaceFileContent(path, content);
}

} // namespace glyphtrace
