#include "ProfileFile.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <thread>

using namespace glyphtrace;

namespace {

class ProfileFileTest : public testing::Test {
protected:
    // Runs before each test, so a test that changes or unsets the variable does not disturb the
    // next one of this fixture.
    void SetUp() override { setenv("XDG_CONFIG_HOME", folder.Path().c_str(), 1); }
    std::string Path() const { return folder.Path() + "/GlyphtraceBV.Ini"; }
    // The default of 0 is the answer for a missing file, section or key, and also for a value that
    // is not an integer.
    int Selected() const { return TProfile::Load("GlyphtraceBV.Ini").Integer("Settings", "SelectedFunction", 0); }

    TempFolder folder;
};

TEST_F(ProfileFileTest, ABareNameResolvesInTheConfigFolder) {
    EXPECT_EQ(ProfileFilePath("GlyphtraceBV.Ini"), Path());
    // An absolute path is used as it stands, without the configuration folder.
    EXPECT_EQ(ProfileFilePath("/etc/x.ini"), "/etc/x.ini");
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(ProfileFilePath("GlyphtraceBV.Ini"), "/home/someone/.config/GlyphtraceBV.Ini");
}

TEST_F(ProfileFileTest, ReadsOnlyADecimalIntegerOfTheRightSectionAndKey) {
    EXPECT_EQ(Selected(), 0); // no file
    // Reading checks no range: -1 and 500 come back as they are. A value counts only as a whole,
    // so 12x gives 0 and not 12, and 99999999999 gives 0 because it does not fit an int.
    const struct {
        const char* Content;
        int Expected;
    } cases[] = {
        {"[Settings]\nSelectedFunction=17\n", 17},
        {"[settings]\r\n selectedfunction = 4 \r\n", 4},
        {"[Settings]\nSelectedFunction=-1\n", -1},
        {"[Settings]\nSelectedFunction=500\n", 500},
        {"[Settings]\nSelectedFunction=seventeen\n", 0},
        {"[Settings]\nSelectedFunction=\n", 0},
        {"[Settings]\nSelectedFunction=12x\n", 0},
        {"[Settings]\nSelectedFunction=99999999999\n", 0},
        {"[Other]\nSelectedFunction=5\n[Settings]\nKey=1\n", 0},
    };
    for (const auto& c : cases) {
        folder.Write("GlyphtraceBV.Ini", c.Content);
        EXPECT_EQ(Selected(), c.Expected) << c.Content;
    }
}

TEST_F(ProfileFileTest, WritingChangesOnlyItsKey) {
    // A new key goes after the last filled line of its section, before the blank line, and takes
    // over the file's CRLF ends; the key of the same name under [More] keeps its 9. In the last
    // case the text has no final line break, so one is added before the new section.
    const struct {
        const char* Before;
        const char* After;
    } cases[] = {
        {"", "[Settings]\nSelectedFunction=4\n"},
        {"; note\n[Settings]\nSelectedFunction=17\nOther = x\n\n[More]\nA=1\n",
         "; note\n[Settings]\nSelectedFunction=4\nOther = x\n\n[More]\nA=1\n"},
        {"[Settings]\r\nOther=x\r\n\r\n[More]\r\nSelectedFunction=9\r\n",
         "[Settings]\r\nOther=x\r\nSelectedFunction=4\r\n\r\n[More]\r\nSelectedFunction=9\r\n"},
        {"[More]\nA=1", "[More]\nA=1\n[Settings]\nSelectedFunction=4\n"},
    };
    for (const auto& c : cases) {
        folder.Write("GlyphtraceBV.Ini", c.Before);
        WriteProfileString("Settings", "SelectedFunction", "4", "GlyphtraceBV.Ini");
        EXPECT_EQ(folder.Read("GlyphtraceBV.Ini"), c.After) << c.Before;
        EXPECT_EQ(Selected(), 4);
    }
}

TEST_F(ProfileFileTest, WritingCreatesAMissingConfigFolder) {
    // Neither new nor new/config exists yet, so the parent folder has to be made as well.
    setenv("XDG_CONFIG_HOME", (folder.Path() + "/new/config").c_str(), 1);
    WriteProfileString("Settings", "SelectedFunction", "7", "GlyphtraceBV.Ini");
    EXPECT_EQ(folder.Read("new/config/GlyphtraceBV.Ini"), "[Settings]\nSelectedFunction=7\n");
}

// A settings file kept with a user's dotfiles: the link stays, the file it names changes.
TEST_F(ProfileFileTest, WritingThroughALinkChangesTheLinkedFileAndKeepsItsPermissions) {
    ASSERT_EQ(mkdir((folder.Path() + "/dotfiles").c_str(), 0755), 0);
    const std::string target = folder.Path() + "/dotfiles/GlyphtraceBV.Ini";
    folder.Write("dotfiles/GlyphtraceBV.Ini", "[Settings]\nSelectedFunction=1\nOther=x\n");
    ASSERT_EQ(chmod(target.c_str(), 0600), 0);
    // The link's text is relative, so it is resolved from the folder that holds the link and not
    // from the current one.
    ASSERT_EQ(symlink("dotfiles/GlyphtraceBV.Ini", Path().c_str()), 0);
    WriteProfileString("Settings", "SelectedFunction", "4", "GlyphtraceBV.Ini");
    // Renaming a new file over the path itself would have put a plain file where the link was.
    EXPECT_TRUE(std::filesystem::is_symlink(Path()));
    EXPECT_EQ(folder.Read("dotfiles/GlyphtraceBV.Ini"), "[Settings]\nSelectedFunction=4\nOther=x\n");
    struct stat info {};
    ASSERT_EQ(stat(target.c_str(), &info), 0);
    // The mask 07777 drops the file type and keeps the permission bits.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(Selected(), 4);
}

// A file that is there but cannot be read must not be rewritten from nothing; both say which file it is.
TEST_F(ProfileFileTest, AnUnreadableOrOversizedFileIsRefusedByNameAndNeverOverwritten) {
    const struct {
        const char* Case;
        std::function<void()> Make;
        std::string Reason;
        std::string WriteRefusal; // a FIFO is refused before it is read: renaming over it would replace it
    } cases[] = {
        {"folder", [&] { ASSERT_EQ(mkdir(Path().c_str(), 0700), 0); }, "It is a folder",
         "Cannot read file"}, // root too
        {"too large",
         [&] { folder.Write("GlyphtraceBV.Ini", "[Settings]\n" + std::string(kMaxProfileFileBytes, '\n')); },
         "It holds more than 1 MiB", "Cannot read file"},
        {"FIFO", [&] { ASSERT_EQ(mkfifo(Path().c_str(), 0600), 0); }, "It is a FIFO", "Cannot create file"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(Path());
        c.Make();
        const std::string before = std::filesystem::is_regular_file(Path()) ? folder.Read("GlyphtraceBV.Ini") : "";
        const std::pair<std::function<void()>, std::string> uses[] = {
            {[] { TProfile::Load("GlyphtraceBV.Ini"); }, "Cannot read file"},
            {[] { WriteProfileString("Settings", "SelectedFunction", "4", "GlyphtraceBV.Ini"); }, c.WriteRefusal}};
        for (const auto& [use, refusal] : uses) {
            try {
                use();
                ADD_FAILURE() << c.Case << ": read or written";
            } catch (const std::runtime_error& error) {
                EXPECT_EQ(std::string(error.what()), refusal + " \"" + Path() + "\". " + c.Reason) << c.Case;
            }
        }
        if (!before.empty()) {
            EXPECT_EQ(folder.Read("GlyphtraceBV.Ini"), before) << c.Case;
        }
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"GlyphtraceBV.Ini"}) << c.Case;
    }
}

// Two programs closing at once: each one's key stays.
TEST_F(ProfileFileTest, TwoWritersAtOnceKeepBothKeys) {
    // If a writer stored text it had read before the other's change, that change would be lost. A
    // hundred writes on each side give the two many chances to overlap.
    constexpr int kKeys = 100;
    std::thread other([] {
        for (int i = 0; i < kKeys; ++i)
            WriteProfileString("Other", "Key" + std::to_string(i), "x", "GlyphtraceBV.Ini");
    });
    for (int i = 0; i < kKeys; ++i)
        WriteProfileString("Settings", "Key" + std::to_string(i), "y", "GlyphtraceBV.Ini");
    // The other thread must end before the file is loaded, or its last keys could be missing.
    other.join();
    const TProfile profile = TProfile::Load("GlyphtraceBV.Ini");
    for (int i = 0; i < kKeys; ++i) {
        EXPECT_EQ(profile.Value("Other", "Key" + std::to_string(i)), "x") << i;
        EXPECT_EQ(profile.Value("Settings", "Key" + std::to_string(i)), "y") << i;
    }
}

} // namespace
