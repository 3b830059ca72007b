// A run's date made ISO 8601 from the short date and long time formats the program writes in its
// users' locales.

#include "RunDate.h"

#include <gtest/gtest.h>

using namespace glyphtrace;

namespace {

TEST(RunDate, TheLocalesFormatsReadAsIsoAndAnythingElseAsNone) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"12/22/26 04:05:06", "2026-12-22T04:05:06"},   // en_US: month first
        {"22/12/26 04:05:06", "2026-12-22T04:05:06"},   // en_GB: a first number above 12 is the day
        {"22.12.26 04:05:06", "2026-12-22T04:05:06"},   // de_DE
        {"22.12.2026 04:05:06", "2026-12-22T04:05:06"}, // a four-digit year last
        {"22-12-26 04:05:06", "2026-12-22T04:05:06"},   // nl_NL
        {"2026-12-22 16:05:06", "2026-12-22T16:05:06"}, // sv_SE
        {"12/23/26 4:05:06 PM", "2026-12-23T16:05:06"}, // a 12-hour clock
        {"12/23/26 12:05:06 AM", "2026-12-23T00:05:06"},
        {"12/23/26 12:05:06 PM", "2026-12-23T12:05:06"},
        {"1/2/99 04.05.06", "1999-01-02T04:05:06"}, // points in the time, a year of the last century
        {"12/22/26 04:05", "2026-12-22T04:05:00"},
        {"2026-12-22T04:05:06+01:00", "2026-12-22T04:05:06+01:00"}, // an export's, kept
        {"13/13/26 04:05:06", ""},
        {"12/22/26", ""},
        {"12/22/26 25:00:00", ""},
        {"12/22/26 13:05:06 PM", ""},
        {"yesterday 04:05:06", ""},
        {"12/22/2026/1 04:05:06", ""},
        {"", ""},
    };
    for (const auto& [written, iso] : cases)
        EXPECT_EQ(IsoRunDate(written), iso) << written;
}

} // namespace
