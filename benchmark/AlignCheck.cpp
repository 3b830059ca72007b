#include "AlignCheck.h"

#include "ReportRows.h"

#include <array>

namespace glyphtrace {

namespace {

constexpr std::size_t kDigitSlots = 4;

} // namespace

std::string_view CheckName(std::string_view row) {
    const std::string_view name = RowName(row);
    if (row.find('_') == std::string_view::npos)
        return name;
    // "abc_a" gives "abc"; a name under two characters gives an empty one, as the unsigned
    // subtraction would wrap.
    return name.substr(0, name.size() < 2 ? 0 : name.size() - 2);
}

std::string_view CheckDigit(std::string_view row) {
    const std::size_t tab = row.find('\t');
    return tab == std::string_view::npos ? std::string_view() : row.substr(tab + 1, 1);
}

std::optional<std::string> FirstSharedAlignment(const std::vector<std::string>& rows) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string_view name = CheckName(rows[i]);
        // Slots not filled below stay empty views, which the comparison passes over, so missing
        // digits do not count as equal.
        std::array<std::string_view, kDigitSlots> digits{CheckDigit(rows[i])};
        std::size_t filled = 1;
        for (std::size_t j = i + 1; j < rows.size() && filled < kDigitSlots; ++j)
            if (CheckName(rows[j]) == name)
                digits[filled++] = CheckDigit(rows[j]);
        for (std::size_t a = 0; a < kDigitSlots; ++a)
            for (std::size_t b = a + 1; b < kDigitSlots; ++b)
                if (!digits[a].empty() && digits[a] == digits[b])
                    return std::string(name);
    }
    return std::nullopt;
}

} // namespace glyphtrace
