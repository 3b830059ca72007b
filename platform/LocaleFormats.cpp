#include "LocaleFormats.h"

#include <clocale>
#include <langinfo.h>
#include <locale.h>

namespace {

// One category of the environment's locale, released when it goes out of scope.
class TUserLocale {
public:
    explicit TUserLocale(int categoryMask) : locale_(newlocale(categoryMask, "", nullptr)) {
        if (locale_ == nullptr)
            locale_ = newlocale(categoryMask, "C", nullptr);
    }
    ~TUserLocale() {
        if (locale_ != nullptr)
            freelocale(locale_);
    }
    TUserLocale(const TUserLocale&) = delete;
    TUserLocale& operator=(const TUserLocale&) = delete;

    // The item's text, or `fallback` when not even "C" could be loaded.
    std::string Info(nl_item item, const char* fallback) const {
        return locale_ != nullptr ? nl_langinfo_l(item, locale_) : fallback;
    }

    std::string Format(const std::string& format, std::time_t moment) const {
        std::tm local{};
        if (localtime_r(&moment, &local) == nullptr || format.empty())
            return {};
        char text[256];
        const std::size_t length = locale_ != nullptr
                                       ? strftime_l(text, sizeof text, format.c_str(), &local, locale_)
                                       : std::strftime(text, sizeof text, format.c_str(), &local);
        return std::string(text, length);
    }

private:
    locale_t locale_;
};

} // namespace

std::string UserDecimalSeparator() { return TUserLocale(LC_NUMERIC_MASK).Info(RADIXCHAR, "."); }

std::string ShortDateText(std::time_t moment) {
    const TUserLocale time(LC_TIME_MASK);
    return time.Format(time.Info(D_FMT, "%m/%d/%y"), moment);
}

std::string LongTimeText(std::time_t moment) {
    const TUserLocale time(LC_TIME_MASK);
    return time.Format(time.Info(T_FMT, "%H:%M:%S"), moment);
}
