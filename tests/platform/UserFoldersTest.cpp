/*
 * Checks that the configuration and data folders come from their XDG variables, and from defaults
 * under HOME when a variable is unset or empty.
 */
#include "UserFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace glyphtrace;

namespace {

TEST(UserFolders, TheVariablesWhenSetOtherwiseTheDefaultsUnderHome) {
    struct Case {
        const char* ConfigHome; // null: unset
        const char* DataHome;
        std::string Config;
        std::string Data;
    };
    const Case cases[] = {
        {"/c", "/d", "/c", "/d"},
        {nullptr, nullptr, "/home/u/.config", "/home/u/.local/share"},
        {"", "", "/home/u/.config", "/home/u/.local/share"},
    };
    setenv("HOME", "/home/u", 1);
    for (const auto& c : cases) {
        // setenv needs a real string, so a null entry removes the variable, while an empty one is
        // set as it is.
        for (const auto& [variable, value] :
             {std::pair{"XDG_CONFIG_HOME", c.ConfigHome}, {"XDG_DATA_HOME", c.DataHome}})
            value ? setenv(variable, value, 1) : unsetenv(variable);
        EXPECT_EQ(ConfigHomeFolder(), c.Config);
        EXPECT_EQ(DataHomeFolder(), c.Data);
    }
}

} // namespace
