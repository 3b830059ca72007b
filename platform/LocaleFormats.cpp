/*
 * Converts numbers and times to and from text in the user's format. The decimal separator and the
 * date and time formats come from a locale object that is loaded for one call and freed at its
 * end. Numbers go through charconv, which knows only the point, so the separator is swapped as
 * text before parsing and after printing. The ISO form is built from the broken-down local time
 * alone.
 */
#include "LocaleFormats.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <langinfo.h>
#include <locale.h>

namespace glyphtrace {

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
    // The object owns its locale_t; a copy would free it a second time.
    TUserLocale(const TUserLocale&) = delete;
    TUserLocale& operator=(const TUserLocale&) = delete;

    // The item's text, or `fallback` when not even "C" could be loaded.
    std::string Info(nl_item item, const char* fallback) const {
        // Copied into a string because the system's pointer may not outlive the locale, which
        // UserDecimalSeparator drops before its caller sees the result.
        return locale_ != nullptr ? nl_langinfo_l(item, locale_) : fallback;
    }

    std::string Format(const std::string& format, std::time_t moment) const {
        std::tm local{};
        if (localtime_r(&moment, &local) == nullptr || format.empty())
            return {};
        char text[256];
        // strftime returns 0 when the text does not fit the buffer, so an overlong result comes
        // back empty, not cut.
        const std::size_t length = locale_ != nullptr ? strftime_l(text, sizeof text, format.c_str(), &local, locale_)
                                                      : std::strftime(text, sizeof text, format.c_str(), &local);
        return std::string(text, length);
    }

private:
    locale_t locale_;
};

} // namespace

std::string UserDecimalSeparator() { return TUserLocale(LC_NUMERIC_MASK).Info(RADIXCHAR, "."); }

std::optional<double> TextToNumber(std::string_view text, std::string_view decimalSeparator) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    // from_chars would read a point as the decimal separator. With "," as separator, "1.5" is
    // therefore refused here, while "1,5" goes on to become "1.5".
    if (decimalSeparator != "." && text.find('.') != std::string_view::npos)
        return std::nullopt;
    std::string plain(text);
    // Only the first separator is replaced: "1,2,3" becomes "1.2,3", where parsing stops at the
    // second comma and the end check below refuses it.
    if (const std::size_t at = text.find(decimalSeparator); !decimalSeparator.empty() && at != std::string_view::npos) {
        plain = std::string(text.substr(0, at));
        plain += '.';
        plain += text.substr(at + decimalSeparator.size());
    }
    // from_chars takes a leading minus but no plus, so the plus is stepped over.
    const char* first = plain.data() + (plain.starts_with('+') ? 1 : 0);
    const char* last = plain.data() + plain.size();
    double value = 0;
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    // from_chars also accepts "inf" and "nan" and is content with a valid beginning, hence the
    // checks for a finite value and for reaching the end.
    if (error != std::errc() || end != last || first == last || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string FixedOneDecimal(double value, std::string_view decimalSeparator) {
    char text[64];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 1);
    std::string result(text, error == std::errc() ? end : text);
    // Infinity and NaN are printed without a point and pass through unchanged.
    if (const auto point = result.find('.'); point != std::string::npos)
        result.replace(point, 1, decimalSeparator);
    return result;
}

std::string ShortDateText(std::time_t moment) {
    const TUserLocale time(LC_TIME_MASK);
    return time.Format(time.Info(D_FMT, "%m/%d/%y"), moment);
}

std::string LongTimeText(std::time_t moment) {
    const TUserLocale time(LC_TIME_MASK);
    return time.Format(time.Info(T_FMT, "%H:%M:%S"), moment);
}

std::string Iso8601Text(std::time_t moment) {
    std::tm local{};
    if (localtime_r(&moment, &local) == nullptr)
        return {};
    // tm_gmtoff is in seconds east of UTC: -12600 gives -210 minutes, written as -03:30. The sign
    // is printed on its own because the hours of an offset such as -00:30 are 0 and could not
    // carry it.
    const long offsetMinutes = local.tm_gmtoff / 60;
    char text[64];
    const int length =
        std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02ld:%02ld", local.tm_year + 1900,
                      local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                      offsetMinutes < 0 ? '-' : '+', std::labs(offsetMinutes) / 60, std::labs(offsetMinutes) % 60);
    return std::string(text, static_cast<std::size_t>(std::max(length, 0)));
}

} // namespace glyphtrace
