#pragma once
// The program's version record: an ELF note ("Glyphtrace", type 1) that the
// build writes into the executable from the project version (VersionNote.S).
// Its layout follows a fixed file-information record: file version, then
// product version, each as a most-significant and a least-significant half
// of 16-bit numbers (Major:Minor, Release:Build).

#include <cstdint>
#include <string>

namespace glyphtrace {

inline constexpr char kVersionNoteName[] = "Glyphtrace";
inline constexpr std::uint32_t kVersionNoteType = 1;

struct TVersionRecord {
    std::uint32_t FileVersionMS = 0;
    std::uint32_t FileVersionLS = 0;
    std::uint32_t ProductVersionMS = 0;
    std::uint32_t ProductVersionLS = 0;
};

enum class TVersionRecordStatus {
    Found,
    Missing,  // unreadable file, not a 64-bit ELF file, or no such note
    Malformed // the note is there but does not hold a whole record
};

struct TVersionRecordLookup {
    TVersionRecordStatus Status = TVersionRecordStatus::Missing;
    TVersionRecord Record;
};

TVersionRecordLookup ReadVersionRecord(const std::string& fileName);

} // namespace glyphtrace
