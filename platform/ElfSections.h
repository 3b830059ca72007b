#pragma once
// The section table of a little-endian 64-bit ELF file and the contents of its sections, every size
// checked against the file's, so that a damaged file is refused rather than read past its end.

#include <elf.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace glyphtrace {

class TElfSections {
public:
    // Empty when the file cannot be read or is no such file.
    explicit TElfSections(const std::string& fileName);

    const std::vector<Elf64_Shdr>& Sections() const { return sections_; }
    // None when the section lies past the file's end or cannot be read.
    std::optional<std::vector<char>> Contents(const Elf64_Shdr& section);

private:
    std::ifstream file_;
    std::uint64_t fileSize_ = 0;
    std::vector<Elf64_Shdr> sections_;
};

} // namespace glyphtrace
