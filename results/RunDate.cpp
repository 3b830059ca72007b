#include "RunDate.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <optional>

namespace glyphtrace {

namespace {

struct TNumbers {
    std::array<int, 3> Values{};
    std::array<std::size_t, 3> Digits{};
    int Count = 0;
};

// Up to three numbers joined by one of `separators` (the same one throughout); none for anything else.
std::optional<TNumbers> Numbers(std::string_view text, std::string_view separators) {
    TNumbers numbers;
    char separator = 0;
    while (!text.empty()) {
        if (numbers.Count == 3)
            return std::nullopt;
        int value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        const auto digits = static_cast<std::size_t>(end - text.data());
        if (error != std::errc() || digits == 0 || digits > 4)
            return std::nullopt;
        numbers.Values[static_cast<std::size_t>(numbers.Count)] = value;
        numbers.Digits[static_cast<std::size_t>(numbers.Count++)] = digits;
        text.remove_prefix(digits);
        if (text.empty())
            break;
        if (separators.find(text[0]) == std::string_view::npos || (separator != 0 && text[0] != separator) ||
            text.size() == 1)
            return std::nullopt;
        separator = text[0];
        text.remove_prefix(1);
    }
    return numbers;
}

char DateSeparator(std::string_view date) {
    const std::size_t at = date.find_first_of("./-");
    return at == std::string_view::npos ? 0 : date[at];
}

bool IsIso(std::string_view text) {
    return text.size() >= 19 && text[4] == '-' && text[7] == '-' && text[10] == 'T' && text[13] == ':' &&
           text[16] == ':' && std::isdigit(static_cast<unsigned char>(text[0]));
}

} // namespace

std::string IsoRunDate(std::string_view written) {
    if (IsIso(written))
        return std::string(written);
    const std::size_t blank = written.find(' ');
    if (blank == std::string_view::npos)
        return {};
    const std::string_view datePart = written.substr(0, blank);
    std::string_view timePart = written.substr(blank + 1);
    int hourShift = -1; // none: a 24-hour clock
    for (const auto& [suffix, shift] :
         {std::pair{" AM", 0}, std::pair{" PM", 12}, std::pair{" am", 0}, std::pair{" pm", 12}})
        if (timePart.ends_with(suffix)) {
            hourShift = shift;
            timePart.remove_suffix(3);
        }
    const auto date = Numbers(datePart, "./-");
    const auto time = Numbers(timePart, ":.");
    if (!date || date->Count != 3 || !time || time->Count < 2)
        return {};
    int year = date->Values[2];
    int month = date->Values[0];
    int day = date->Values[1];
    std::size_t yearDigits = date->Digits[2];
    if (date->Digits[0] == 4) {
        year = date->Values[0];
        yearDigits = 4;
        month = date->Values[1];
        day = date->Values[2];
    } else if (DateSeparator(datePart) != '/' || date->Values[0] > 12) {
        std::swap(month, day);
    }
    if (yearDigits == 2)
        year += year < 70 ? 2000 : 1900;
    else if (yearDigits != 4)
        return {};
    int hour = time->Values[0];
    if (hourShift >= 0) {
        if (hour < 1 || hour > 12)
            return {};
        hour = hour % 12 + hourShift;
    }
    const int minute = time->Values[1];
    const int second = time->Count == 3 ? time->Values[2] : 0;
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
        return {};
    char iso[64];
    std::snprintf(iso, sizeof iso, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hour, minute, second);
    return iso;
}

} // namespace glyphtrace
