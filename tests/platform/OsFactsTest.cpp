/*
 * Checks that the distribution name comes out of os-release style text without its quotes and
 * escapes, and that the kernel fields of ReadOsFacts equal what uname reports on the running
 * machine.
 */
#include "OsFacts.h"

#include <gtest/gtest.h>

#include <sys/utsname.h>

using namespace glyphtrace;

namespace {

TEST(OsFacts, PrettyNameIsUnquoted) {
    const struct {
        const char* Text;
        const char* Name;
    } cases[] = {
        {"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n",
         "Debian GNU/Linux 12 (bookworm)"},
        {"PRETTY_NAME=Plain\n", "Plain"},
        {"PRETTY_NAME='Single quoted'\n", "Single quoted"},
        {"PRETTY_NAME=\"Say \\\"hi\\\" \\\\ there\"\n", "Say \"hi\" \\ there"},
        {"NAME=Only a name\n", ""},
        {"", ""},
    };
    // Text without a PRETTY_NAME line gives an empty string; a NAME line is not used in its place.
    for (const auto& c : cases)
        EXPECT_EQ(PrettyNameOf(c.Text), c.Name) << c.Text;
}

TEST(OsFacts, KernelFieldsComeFromUname) {
    utsname names{};
    ASSERT_EQ(uname(&names), 0);
    const TOsFacts facts = ReadOsFacts();
    EXPECT_EQ(facts.SystemName, names.sysname);
    EXPECT_EQ(facts.KernelRelease, names.release);
    EXPECT_EQ(facts.KernelVersion, names.version);
    EXPECT_EQ(facts.HostName, names.nodename);
}

} // namespace
