#include "VersionRecord.h"

#include <gtest/gtest.h>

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

} // namespace
