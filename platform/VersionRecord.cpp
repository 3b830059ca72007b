#include "VersionRecord.h"

#include "ElfSections.h"

#include <cstring>

namespace glyphtrace {

namespace {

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
    TElfSections file(fileName);
    for (const Elf64_Shdr& section : file.Sections()) {
        if (section.sh_type != SHT_NOTE)
            continue;
        const std::optional<std::vector<char>> notes = file.Contents(section);
        if (!notes)
            return {};
        const TVersionRecordLookup lookup = FindInNotes(*notes);
        if (lookup.Status != TVersionRecordStatus::Missing)
            return lookup;
    }
    return {};
}

} // namespace glyphtrace
