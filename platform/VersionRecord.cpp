/*
 * Finds a version record in a little-endian 64-bit ELF file. The section headers are walked in
 * order, each note section is loaded whole and searched, and the first result other than Missing
 * ends the walk. A file that cannot be opened, read or recognized gives a default lookup instead
 * of an exception.
 */
#include "VersionRecord.h"

#include <elf.h>

#include <cstring>
#include <fstream>
#include <vector>

namespace glyphtrace {

namespace {

// A short read leaves the stream failed, and later seeks fail too, so callers give up at the first
// false.
template <class T>
bool ReadAt(std::ifstream& file, std::uint64_t offset, T& value) {
    file.seekg(static_cast<std::streamoff>(offset));
    return static_cast<bool>(file.read(reinterpret_cast<char*>(&value), sizeof value));
}

std::uint64_t FileSize(std::ifstream& file) {
    file.seekg(0, std::ios::end);
    // tellg gives -1 on failure, which becomes size 0, so any section with contents is then
    // refused.
    const std::streamoff size = file.tellg();
    return size > 0 ? static_cast<std::uint64_t>(size) : 0;
}

bool ReadBytes(std::ifstream& file, std::uint64_t offset, std::vector<char>& bytes) {
    file.seekg(static_cast<std::streamoff>(offset));
    return static_cast<bool>(file.read(bytes.data(), static_cast<std::streamsize>(bytes.size())));
}

// The header fields are used as read, without byte swapping. The entry size must match because the
// section walk steps by sizeof(Elf64_Shdr).
bool IsLittleEndianElf64(const Elf64_Ehdr& header) {
    return std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 && header.e_ident[EI_CLASS] == ELFCLASS64 &&
           header.e_ident[EI_DATA] == ELFDATA2LSB && header.e_shentsize == sizeof(Elf64_Shdr);
}

constexpr std::uint64_t Padded4(std::uint64_t size) { return (size + 3) & ~std::uint64_t{3}; }

// Looks through one note section's contents for the version note.
TVersionRecordLookup FindInNotes(const std::vector<char>& notes) {
    std::uint64_t at = 0;
    while (at + sizeof(Elf64_Nhdr) <= notes.size()) {
        Elf64_Nhdr note;
        std::memcpy(&note, notes.data() + at, sizeof note);
        const std::uint64_t nameAt = at + sizeof note;
        // Name and descriptor are padded separately. With a note at 0, name size 5 and descriptor
        // size 10, the descriptor starts at 12 + 8 = 20 and the next note at 32. The 64-bit sums
        // of 32-bit sizes cannot wrap.
        const std::uint64_t descAt = nameAt + Padded4(note.n_namesz);
        const std::uint64_t next = descAt + Padded4(note.n_descsz);
        // This bound also keeps the name comparison and the record copy below inside the buffer.
        if (next > notes.size())
            break;
        const bool ours = note.n_type == kVersionNoteType && note.n_namesz == sizeof kVersionNoteName &&
                          std::memcmp(notes.data() + nameAt, kVersionNoteName, sizeof kVersionNoteName) == 0;
        if (ours) {
            TVersionRecordLookup lookup;
            // The size must match exactly, since the bytes are copied straight over the record.
            if (note.n_descsz != sizeof(TVersionRecord)) {
                lookup.Status = TVersionRecordStatus::Malformed;
                return lookup;
            }
            std::memcpy(&lookup.Record, notes.data() + descAt, sizeof lookup.Record);
            lookup.Status = TVersionRecordStatus::Found;
            return lookup;
        }
        at = next;
    }
    return {};
}

} // namespace

TVersionRecordLookup ReadVersionRecord(const std::string& fileName) {
    std::ifstream file(fileName, std::ios::binary);
    Elf64_Ehdr header;
    if (!file || !ReadAt(file, 0, header) || !IsLittleEndianElf64(header))
        return {};
    const std::uint64_t fileSize = FileSize(file);
    for (std::uint16_t i = 0; i < header.e_shnum; ++i) {
        Elf64_Shdr section;
        if (!ReadAt(file, header.e_shoff + std::uint64_t{i} * sizeof section, section))
            return {};
        if (section.sh_type != SHT_NOTE)
            continue;
        // A size past the file's end cannot be read; never allocate for it.
        if (section.sh_offset > fileSize || section.sh_size > fileSize - section.sh_offset)
            return {};
        std::vector<char> notes(section.sh_size);
        if (!ReadBytes(file, section.sh_offset, notes))
            return {};
        const TVersionRecordLookup lookup = FindInNotes(notes);
        // Malformed ends the search as well, so a later valid note does not hide a damaged one.
        if (lookup.Status != TVersionRecordStatus::Missing)
            return lookup;
    }
    return {};
}

} // namespace glyphtrace
