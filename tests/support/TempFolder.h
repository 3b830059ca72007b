#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it.

#include <string>
#include <vector>

namespace glyphtrace {

class TempFolder {
public:
    TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder();

    const std::string& Path() const { return path_; }
    // Files relative to the folder, written and read as raw bytes.
    void Write(const std::string& name, const std::string& content) const;
    std::string Read(const std::string& name) const;
    // The names of the folder's entries, sorted.
    std::vector<std::string> Names() const;

private:
    std::string path_;
};

} // namespace glyphtrace
