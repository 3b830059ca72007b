/*
 * Checks how dates, times and numbers are written and read under the locale and time zone that the
 * environment names. Each test sets its variables through scoped objects, so they hold only for
 * that block. The German cases use a locale built for the test and are skipped if it could not be
 * built.
 */
#include "LocaleFormats.h"
#include "UserLocale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <ctime>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace glyphtrace;

namespace {

constexpr std::time_t kMoment = 1'766'372'706; // 2025-12-22 03:05:06 UTC

TEST(LocaleFormats, TheCLocale) {
    const TScopedEnvironment all("LC_ALL", "C");
    const TScopedEnvironment zone("TZ", "UTC");
    EXPECT_EQ(UserDecimalSeparator(), ".");
    EXPECT_EQ(ShortDateText(kMoment), "12/22/25");
    EXPECT_EQ(LongTimeText(kMoment), "03:05:06");
}

TEST(LocaleFormats, Iso8601WithTheOffsetOfTheTimeZone) {
    // POSIX zones count hours west of UTC, so the sign turns round: "IST-5:30" is +05:30 and
    // 03:05:06 becomes 08:35:06, while "EST5" falls on the evening before.
    const std::pair<const char*, const char*> cases[] = {
        {"UTC", "2025-12-22T03:05:06+00:00"},
        {"CET-1", "2025-12-22T04:05:06+01:00"},
        {"IST-5:30", "2025-12-22T08:35:06+05:30"},
        {"EST5", "2025-12-21T22:05:06-05:00"},
    };
    for (const auto& [zone, text] : cases) {
        const TScopedEnvironment timeZone("TZ", zone);
        // The C library keeps the zone it last read; this makes it read TZ again.
        tzset();
        EXPECT_EQ(Iso8601Text(kMoment), text) << zone;
    }
    // The scoped variable has gone by now, so this drops the last case's zone for the tests that
    // follow.
    tzset();
}

TEST(LocaleFormats, ALocaleThatIsNotInstalledFallsBackToC) {
    const TScopedEnvironment all("LC_ALL", "xx_NOWHERE.UTF-8");
    EXPECT_EQ(UserDecimalSeparator(), ".");
}

TEST(LocaleFormats, NumbersWithAGivenSeparator) {
    struct TCase {
        const char* Text;
        const char* Separator;
        std::optional<double> Number;
    };
    // Spaces around a number are accepted, but the whole rest must be one finite number: "12a",
    // "nan" and the overflowing "1e999" give none, nor does the other locale's separator.
    for (const auto& c : std::vector<TCase>{
             {"2.5", ".", 2.5},
             {"2,5", ",", 2.5},
             {"2.5", ",", std::nullopt},
             {"2,5", ".", std::nullopt},
             {" +12 ", ".", 12},
             {"-3", ".", -3},
             {"1e3", ".", 1000},
             {"", ".", std::nullopt},
             {"nan", ".", std::nullopt},
             {"inf", ".", std::nullopt},
             {"1e999", ".", std::nullopt},
             {"12a", ".", std::nullopt},
             {"Passe", ".", std::nullopt},
         })
        EXPECT_EQ(TextToNumber(c.Text, c.Separator), c.Number) << c.Text << " with " << c.Separator;
    EXPECT_EQ(FixedOneDecimal(2.955, "."), "3.0");
    EXPECT_EQ(FixedOneDecimal(2.25, ","), "2,2"); // exactly halfway: to even
    EXPECT_EQ(FixedOneDecimal(200, ","), "200,0");
    EXPECT_EQ(FixedOneDecimal(0, "."), "0.0");
}

// A German locale compiled into a private folder, so the test needs no installed locale.
class GermanLocale : public testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp and the test body is not run, so the folder is
        // dereferenced only when there is one.
        if (!GermanLocaleFolder())
            GTEST_SKIP() << "localedef could not build de_DE.UTF-8: " << GermanLocaleFailure();
        folder_ = *GermanLocaleFolder();
    }
    std::string folder_;
};

TEST_F(GermanLocale, TheEnvironmentDecidesNotTheProcessLocale) {
    const TScopedEnvironment path("LOCPATH", folder_);
    const TScopedEnvironment zone("TZ", "UTC");
    {
        const TScopedEnvironment all("LC_ALL", "de_DE.UTF-8");
        EXPECT_EQ(UserDecimalSeparator(), ",");
        EXPECT_EQ(ShortDateText(kMoment), "22.12.2025");
        EXPECT_EQ(LongTimeText(kMoment), "03:05:06");
        // With a null pointer setlocale only asks for the current name and changes nothing.
        EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C") << "the process locale is left alone";
    }
    {
        // The category's own variable counts when LC_ALL is not set.
        const TScopedEnvironment all("LC_ALL", "");
        // An empty LC_ALL counts as unset. Numbers turn German while dates stay in the C form, so
        // each category is looked up by itself.
        const TScopedEnvironment numeric("LC_NUMERIC", "de_DE.UTF-8");
        const TScopedEnvironment time("LC_TIME", "C");
        EXPECT_EQ(UserDecimalSeparator(), ",");
        EXPECT_EQ(ShortDateText(kMoment), "12/22/25");
    }
}

} // namespace
