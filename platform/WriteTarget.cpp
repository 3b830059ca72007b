#include "WriteTarget.h"

#include "FilePaths.h"
#include "InputFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <system_error>

namespace glyphtrace {

namespace {

bool MayFollow(const std::string& link, const struct stat& linkInfo) {
    const std::string folder = ExtractFilePath(link);
    struct stat folderInfo {};
    if (stat(folder.empty() ? "." : folder.c_str(), &folderInfo) != 0)
        return false;
    const bool shared = (folderInfo.st_mode & S_ISVTX) != 0 && (folderInfo.st_mode & S_IWOTH) != 0;
    return !shared || linkInfo.st_uid == geteuid() || linkInfo.st_uid == folderInfo.st_uid;
}

constexpr const char* kPlantedLink = "a link owned by another user, in a folder that everybody may write";

} // namespace

TWriteTarget WriteTargetOf(const std::string& path) {
    constexpr int kMaxLinks = 40; // as the kernel allows in one path
    std::string file = path;
    for (int links = 0;; ++links) {
        struct stat info {};
        if (lstat(file.c_str(), &info) != 0)
            return {file, {}}; // the write itself says what is wrong with the folder
        if (!S_ISLNK(info.st_mode))
            return {file, S_ISREG(info.st_mode) || S_ISDIR(info.st_mode) ? std::string()
                                                                         : NotRegularFileProblem(info.st_mode)};
        if (!MayFollow(file, info))
            return {file, file == path ? std::string("It is ") + kPlantedLink
                                       : "It leads to \"" + file + "\", " + kPlantedLink};
        if (links == kMaxLinks)
            return {file, std::strerror(ELOOP)};
        std::error_code error;
        const std::filesystem::path target = std::filesystem::read_symlink(file, error);
        if (error)
            return {file, error.message()};
        file = target.is_absolute() ? target.string() : ExtractFilePath(file) + target.string();
    }
}

} // namespace glyphtrace
