#include "LocaleFormats.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <memory>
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
        folder_ = std::make_unique<TempFolder>();
        const std::string& path = folder_->Path();
        const std::string command =
            "localedef -i de_DE -f UTF-8 " + path + "/de_DE.UTF-8 >" + path + "/localedef.out 2>&1";
        const bool built = std::system(command.c_str()) == 0;
        // localedef's own words say why it failed (no localedef, no de_DE source, ...).
        failure_ = built ? std::string() : folder_->Read("localedef.out");
        if (built && !std::filesystem::exists(path + "/de_DE.UTF-8/LC_NUMERIC"))
            failure_ = "it reported success but wrote no LC_NUMERIC";
    }
    static void TearDownTestSuite() { folder_.reset(); }
    void SetUp() override {
        if (!failure_.empty())
            GTEST_SKIP() << "localedef could not build de_DE.UTF-8: " << failure_;
    }
    static std::string Folder() { return folder_->Path(); }
    static inline std::unique_ptr<TempFolder> folder_;
    static inline std::string failure_;
};

TEST_F(GermanLocale, TheEnvironmentDecidesNotTheProcessLocale) {
    const TScopedEnvironment path("LOCPATH", Folder());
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
