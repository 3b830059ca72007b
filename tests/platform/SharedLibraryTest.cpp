/*
 * Opens library files and checks which symbols can be found in them and which files are refused,
 * and why. RefusalOf reduces an attempt to one string, either the error's text or "opened", so the
 * tests can compare exact reasons. Permissions of the file and of its folder count as well as the
 * content, so tests copy a fixture into a temporary folder where they can change both.
 */
#include "SharedLibrary.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

using namespace glyphtrace;

namespace {

// A copy of the good fixture library at `name` inside `folder`.
std::string CopyFixture(const TempFolder& folder, const std::string& name) {
    const std::string path = folder.Path() + "/" + name;
    std::filesystem::copy_file(GLYPHTRACE_GOOD_FIXTURE, path);
    return path;
}

// The library returned is not kept; only the outcome matters. An exception of another type is not
// caught here and fails the test.
std::string RefusalOf(const std::string& path) {
    try {
        OpenSharedLibrary(path);
    } catch (const ESharedLibraryError& error) {
        return error.what();
    }
    return "opened";
}

TEST(SharedLibrary, OpensALibraryAndFindsOnlyWhatItExports) {
    const TSharedLibrary library = OpenSharedLibrary(GLYPHTRACE_GOOD_FIXTURE);
    EXPECT_NE(SharedLibrarySymbol(library, "GlyphtraceCandidateList"), nullptr);
    EXPECT_EQ(SharedLibrarySymbol(library, "ScanByteByByte"), nullptr); // hidden inside the library
}

TEST(SharedLibrary, RefusesWhatCannotBeLoadedWithTheSystemsReason) {
    TempFolder folder;
    folder.Write("text.so", "not a library\n");
    // The reason only: whoever reports it names the file once.
    EXPECT_EQ(RefusalOf(folder.Path() + "/text.so"), "file too short");
    // The 14 bytes of text.so are shorter than an ELF header. 4096 bytes are enough for one, so
    // here the loader gets as far as looking at the content.
    folder.Write("long.so", std::string(4096, 'x'));
    EXPECT_EQ(RefusalOf(folder.Path() + "/long.so"), "invalid ELF header");
    EXPECT_EQ(RefusalOf(folder.Path() + "/missing.so"), "No such file or directory");
    EXPECT_EQ(RefusalOf(""), "no file named");
    EXPECT_NE(RefusalOf(GLYPHTRACE_UNRESOLVED_FIXTURE).find("undefined symbol: GlyphtraceFixtureMissingSymbol"),
              std::string::npos);
}

TEST(SharedLibrary, ANameWithoutFolderIsAFileHereNotALibraryOfTheSystem) {
    TempFolder folder;
    CopyFixture(folder, "here.so");
    // Given a null buffer, getcwd allocates the path with malloc, so free releases it.
    const std::unique_ptr<char, decltype(&std::free)> old(getcwd(nullptr, 0), &std::free);
    ASSERT_EQ(chdir(folder.Path().c_str()), 0);
    // Given a bare name, dlopen would search the system's library folders, where libc.so.6 is
    // normally found.
    EXPECT_EQ(RefusalOf("libc.so.6"), "No such file or directory");
    EXPECT_EQ(RefusalOf("here.so"), "opened");
    // The current folder belongs to the whole process, so later tests need it put back.
    ASSERT_EQ(chdir(old.get()), 0);
}

TEST(SharedLibrary, RefusesAFileThatEveryUserMayChangeOrReplace) {
    TempFolder folder;
    const std::string open = CopyFixture(folder, "open.so");
    ASSERT_EQ(chmod(open.c_str(), 0666), 0);
    EXPECT_EQ(RefusalOf(open), "every user may change the file");

    ASSERT_EQ(mkdir((folder.Path() + "/shared").c_str(), 0755), 0);
    const std::string inShared = CopyFixture(folder, "shared/lib.so");
    // Only the folder is opened to everyone; the copy's own mode is left alone, so the refusal can
    // only be about the folder.
    ASSERT_EQ(chmod((folder.Path() + "/shared").c_str(), 0777), 0);
    EXPECT_EQ(RefusalOf(inShared), "every user may replace the files of its folder " + folder.Path() + "/shared");
    // The sticky bit lets only the owner replace a file, as in /tmp.
    ASSERT_EQ(chmod((folder.Path() + "/shared").c_str(), 01777), 0);
    EXPECT_EQ(RefusalOf(inShared), "opened");
    ASSERT_EQ(chmod((folder.Path() + "/shared").c_str(), 0755), 0);
}

} // namespace
