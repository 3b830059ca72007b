#pragma once
// Files of text lines. Written files end every line with CR LF and replace
// the old file through a temporary file in the same folder and a rename, so
// a failed write leaves the old file whole. A symbolic link is kept: the file
// it names is the one replaced. The temporary file has no name until it is
// complete, where the file system allows, so a killed write leaves nothing.

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace glyphtrace {

bool FileExists(const std::string& path);
// False when the file could not be deleted; the caller decides whether that matters.
bool DeleteFile(const std::string& path);

// Lines split at CR LF, LF or CR; a final line break adds no empty line.
// Raises the operating-system error when the file cannot be read.
std::vector<std::string> ReadTextLines(const std::string& path);

// How long a write waits while another process of this program replaces the same file.
inline constexpr std::chrono::milliseconds kFileLockWait{20000};

// Held while this program replaces one file, so that of two processes (or threads) that both
// read, change and replace it neither loses the other's change. The lock is a hidden file beside
// the replaced one (".NAME.lock"), removed when released. Raises the "Cannot create file"
// error when the folder takes no file or another writer holds the lock past `wait`.
class TFileLock {
public:
    explicit TFileLock(const std::string& path, std::chrono::milliseconds wait = kFileLockWait);
    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;
    ~TFileLock();

private:
    std::string lockPath_;
    int fd_ = -1;
};

// Replaces the file with exactly these bytes; raises the operating-system error on failure. A file
// this process may not write (a read-only log, say) is refused, not replaced.
void ReplaceFileContent(const std::string& path, const std::string& content);
// The same with the bytes that `makeContent` returns, called under the file's lock, so it may read
// the old file and nobody else replaces it meanwhile.
void UpdateFileContent(const std::string& path, const std::function<std::string()>& makeContent);

// Every line followed by CR LF.
std::string JoinCrLfLines(const std::vector<std::string>& lines);
void WriteTextLines(const std::string& path, const std::vector<std::string>& lines);

} // namespace glyphtrace
