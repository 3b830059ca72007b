/*
 * Checks which entries of a temporary folder are listed for a suffix, in what order, and how a
 * missing folder differs from a path that is a file.
 */
#include "FolderListing.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace glyphtrace;

namespace {

TEST(FolderListing, RegularFilesWithTheSuffixInFileNameOrder) {
    TempFolder folder;
    // Case counts: "c.SO" is left out and "B.so" sorts before "a.so". A name that is nothing but
    // the suffix is left out too.
    for (const char* name : {"b.so", "a.so", "B.so", "a.so.1", "notes.txt", ".so", "c.SO"})
        folder.Write(name, "x");
    ASSERT_EQ(mkdir((folder.Path() + "/folder.so").c_str(), 0755), 0);
    // Links are followed: this one leads to a regular file and is listed, the dangling one is not.
    ASSERT_EQ(symlink("a.so", (folder.Path() + "/link.so").c_str()), 0);
    ASSERT_EQ(symlink("missing", (folder.Path() + "/dangling.so").c_str()), 0);
    const std::string at = folder.Path() + "/";
    EXPECT_EQ(FilesEndingWith(folder.Path(), ".so"),
              (std::vector<std::string>{at + "B.so", at + "a.so", at + "b.so", at + "link.so"}));
}

TEST(FolderListing, AMissingFolderHoldsNothingAndAFileIsNoFolder) {
    TempFolder folder;
    EXPECT_TRUE(FilesEndingWith(folder.Path() + "/missing", ".so").empty());
    folder.Write("file", "x");
    EXPECT_THROW(FilesEndingWith(folder.Path() + "/file", ".so"), EFolderListingError);
}

} // namespace
