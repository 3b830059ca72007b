/*
 * Looks up the version record in the test program itself and checks its numbers, then checks the
 * answers for files without a usable one. A file that is absent, cut short or without a record
 * gives Missing, as a folder does, while a damaged note gives Malformed. Two of the files are
 * built here byte by byte and read back first, to be sure the test starts from the content it
 * means to have.
 */
#include "VersionRecord.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <elf.h>

#include <cstring>
#include <fstream>
#include <string>

using namespace glyphtrace;

namespace {

TEST(VersionRecord, TheLinkedNoteCarriesTheProjectVersion) {
    const TVersionRecordLookup lookup = ReadVersionRecord("/proc/self/exe");
    ASSERT_EQ(lookup.Status, TVersionRecordStatus::Found);
    // Each value packs two 16-bit numbers, high half first: 0x0001'0000 is 1 and 0, 0x0004'0000 is
    // 4 and 0, together 1.0.4.0.
    EXPECT_EQ(lookup.Record.FileVersionMS, 0x0001'0000u);
    EXPECT_EQ(lookup.Record.FileVersionLS, 0x0004'0000u);
    EXPECT_EQ(lookup.Record.ProductVersionMS, 0x0001'0000u);
    EXPECT_EQ(lookup.Record.ProductVersionLS, 0x0004'0000u);
}

TEST(VersionRecord, MissingAndMalformedRecords) {
    const TempFolder folder;
    // A 64-bit ELF header takes 64 bytes, so these 40 start with the right magic but end inside
    // the header.
    std::string header(40, '\0');
    std::ifstream("/proc/self/exe", std::ios::binary).read(header.data(), static_cast<std::streamsize>(header.size()));
    folder.Write("truncated-elf", header);
    ASSERT_EQ(folder.Read("truncated-elf"), header);
    ASSERT_EQ(header.substr(0, 4), ELFMAG);
    const std::string truncated = folder.Path() + "/truncated-elf";
    for (const std::string& file :
         {std::string(GLYPHTRACE_UNVERSIONED_FIXTURE), truncated, std::string("/nonexistent/file"), std::string("/")})
        EXPECT_EQ(ReadVersionRecord(file).Status, TVersionRecordStatus::Missing) << file;
    EXPECT_EQ(ReadVersionRecord(GLYPHTRACE_MALFORMED_NOTE_FIXTURE).Status, TVersionRecordStatus::Malformed);
}

// An ELF header and one note section whose size is far beyond the file's end.
TEST(VersionRecord, ASectionSizeBeyondTheFileIsNotTrusted) {
    Elf64_Ehdr header{};
    std::memcpy(header.e_ident, ELFMAG, SELFMAG);
    header.e_ident[EI_CLASS] = ELFCLASS64;
    header.e_ident[EI_DATA] = ELFDATA2LSB;
    // The section table, with its single entry, follows the header directly.
    header.e_shoff = sizeof header;
    header.e_shentsize = sizeof(Elf64_Shdr);
    header.e_shnum = 1;
    Elf64_Shdr notes{};
    notes.sh_type = SHT_NOTE;
    // The section starts inside the file, at its own table entry, so only its size is wrong.
    notes.sh_offset = sizeof header;
    // 2 to the power of 44 bytes are 16 TiB, far too much to allocate or read before comparing it
    // with the file's size.
    notes.sh_size = std::uint64_t{1} << 44;
    const TempFolder folder;
    const std::string content = std::string(reinterpret_cast<const char*>(&header), sizeof header) +
                                std::string(reinterpret_cast<const char*>(&notes), sizeof notes);
    folder.Write("oversized-note-elf", content);
    ASSERT_EQ(folder.Read("oversized-note-elf"), content);
    EXPECT_EQ(ReadVersionRecord(folder.Path() + "/oversized-note-elf").Status, TVersionRecordStatus::Missing);
}

} // namespace
