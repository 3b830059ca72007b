#include "ElfSections.h"

#include <cstring>

namespace glyphtrace {

namespace {

bool ReadAt(std::ifstream& file, std::uint64_t offset, void* bytes, std::size_t size) {
    file.seekg(static_cast<std::streamoff>(offset));
    return static_cast<bool>(file.read(static_cast<char*>(bytes), static_cast<std::streamsize>(size)));
}

bool IsLittleEndianElf64(const Elf64_Ehdr& header) {
    return std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 && header.e_ident[EI_CLASS] == ELFCLASS64 &&
           header.e_ident[EI_DATA] == ELFDATA2LSB && header.e_shentsize == sizeof(Elf64_Shdr);
}

} // namespace

TElfSections::TElfSections(const std::string& fileName) : file_(fileName, std::ios::binary) {
    Elf64_Ehdr header;
    if (!file_ || !ReadAt(file_, 0, &header, sizeof header) || !IsLittleEndianElf64(header))
        return;
    file_.seekg(0, std::ios::end);
    const std::streamoff size = file_.tellg();
    fileSize_ = size > 0 ? static_cast<std::uint64_t>(size) : 0;
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    for (std::uint16_t i = 0; i < header.e_shnum; ++i)
        if (!ReadAt(file_, header.e_shoff + std::uint64_t{i} * sizeof(Elf64_Shdr), &sections[i], sizeof(Elf64_Shdr)))
            return;
    sections_ = std::move(sections);
}

std::optional<std::vector<char>> TElfSections::Contents(const Elf64_Shdr& section) {
    // A size past the file's end cannot be read; never allocate for it.
    if (section.sh_offset > fileSize_ || section.sh_size > fileSize_ - section.sh_offset)
        return std::nullopt;
    std::vector<char> bytes(section.sh_size);
    if (!ReadAt(file_, section.sh_offset, bytes.data(), bytes.size()))
        return std::nullopt;
    return bytes;
}

} // namespace glyphtrace
