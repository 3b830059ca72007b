/*
 * Checks against a table of paths that changing an extension touches only the end of the last
 * name.
 */
#include "FilePaths.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace glyphtrace;

namespace {

TEST(FilePaths, ChangeFileExtReplacesOnlyTheLastNamesExtension) {
    // A dot in a folder's name starts no extension, "archive.tar.gz" loses only ".gz", and an
    // empty path becomes the extension alone.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"Glyphtrace_1.0.4_Results_AMD_64.txt", ".json", "Glyphtrace_1.0.4_Results_AMD_64.json"},
        {"/home/u/Glyphtrace_1.0.4_Benchmark_x.txt", ".csv", "/home/u/Glyphtrace_1.0.4_Benchmark_x.csv"},
        {"results", ".json", "results.json"},
        {"/a.dir/results", ".json", "/a.dir/results.json"},
        {"archive.tar.gz", ".zip", "archive.tar.zip"},
        {"", ".json", ".json"},
    };
    for (const auto& [path, extension, changed] : cases)
        EXPECT_EQ(ChangeFileExt(path, extension), changed) << path;
}

} // namespace
