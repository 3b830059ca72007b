#include "VersionRecord.h"

#include <gtest/gtest.h>

#include <elf.h>

#include <cstring>
#include <fstream>

namespace {

TEST(VersionRecord, TheLinkedNoteCarriesTheProjectVersion) {
    const TVersionRecordLookup lookup = ReadVersionRecord("/proc/self/exe");
    ASSERT_EQ(lookup.Status, TVersionRecordStatus::Found);
    EXPECT_EQ(lookup.Record.FileVersionMS, 0x0001'0000u);
    EXPECT_EQ(lookup.Record.FileVersionLS, 0x0004'0000u);
    EXPECT_EQ(lookup.Record.ProductVersionMS, 0x0001'0000u);
    EXPECT_EQ(lookup.Record.ProductVersionLS, 0x0004'0000u);
}

TEST(VersionRecord, MissingAndMalformedRecords) {
    const std::string truncated = testing::TempDir() + "truncated-elf";
    {
        std::ifstream self("/proc/self/exe", std::ios::binary);
        char header[40];
        self.read(header, sizeof header);
        std::ofstream(truncated, std::ios::binary).write(header, sizeof header);
    }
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
    header.e_shoff = sizeof header;
    header.e_shentsize = sizeof(Elf64_Shdr);
    header.e_shnum = 1;
    Elf64_Shdr notes{};
    notes.sh_type = SHT_NOTE;
    notes.sh_offset = sizeof header;
    notes.sh_size = std::uint64_t{1} << 44;
    const std::string file = testing::TempDir() + "oversized-note-elf";
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&header), sizeof header);
    out.write(reinterpret_cast<const char*>(&notes), sizeof notes);
    out.close();
    EXPECT_EQ(ReadVersionRecord(file).Status, TVersionRecordStatus::Missing);
}

} // namespace
