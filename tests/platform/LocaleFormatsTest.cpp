#include "LocaleFormats.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

// Sets an environment variable for the scope, restoring the old value after.
class TScopedEnvironment {
public:
    TScopedEnvironment(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        setenv(name, value.c_str(), 1);
        tzset();
    }
    ~TScopedEnvironment() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
        tzset();
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

constexpr std::time_t kMoment = 1'766'372'706; // 2025-12-22 03:05:06 UTC

TEST(LocaleFormats, TheCLocale) {
    const TScopedEnvironment all("LC_ALL", "C");
    const TScopedEnvironment zone("TZ", "UTC");
    EXPECT_EQ(UserDecimalSeparator(), ".");
    EXPECT_EQ(ShortDateText(kMoment), "12/22/25");
    EXPECT_EQ(LongTimeText(kMoment), "03:05:06");
}

TEST(LocaleFormats, ALocaleThatIsNotInstalledFallsBackToC) {
    const TScopedEnvironment all("LC_ALL", "xx_NOWHERE.UTF-8");
    EXPECT_EQ(UserDecimalSeparator(), ".");
}

// A German locale compiled into a private folder, so the test needs no installed locale.
class GermanLocale : public testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = testing::TempDir() + "glyphtrace-locales";
        std::filesystem::create_directories(folder_);
        const std::string command = "localedef -i de_DE -f UTF-8 " + folder_ + "/de_DE.UTF-8 >/dev/null 2>&1";
        available_ = std::system(command.c_str()) == 0;
    }
    void SetUp() override {
        if (!available_)
            GTEST_SKIP() << "localedef could not build de_DE.UTF-8 (package locales missing)";
    }
    static inline std::string folder_;
    static inline bool available_ = false;
};

TEST_F(GermanLocale, TheEnvironmentDecidesNotTheProcessLocale) {
    const TScopedEnvironment path("LOCPATH", folder_);
    const TScopedEnvironment zone("TZ", "UTC");
    {
        const TScopedEnvironment all("LC_ALL", "de_DE.UTF-8");
        EXPECT_EQ(UserDecimalSeparator(), ",");
        EXPECT_EQ(ShortDateText(kMoment), "22.12.2025");
        EXPECT_EQ(LongTimeText(kMoment), "03:05:06");
        EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C") << "the process locale is left alone";
    }
    {
        // The category's own variable counts when LC_ALL is not set.
        const TScopedEnvironment all("LC_ALL", "");
        const TScopedEnvironment numeric("LC_NUMERIC", "de_DE.UTF-8");
        const TScopedEnvironment time("LC_TIME", "C");
        EXPECT_EQ(UserDecimalSeparator(), ",");
        EXPECT_EQ(ShortDateText(kMoment), "12/22/25");
    }
}

} // namespace
