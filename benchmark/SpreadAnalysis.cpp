#include "SpreadAnalysis.h"

#include "ExactEquality.h"
#include "LocaleFormats.h"
#include "ReportRows.h"

#include <cmath>

namespace glyphtrace {

namespace {

constexpr std::size_t kBenchTextLength = 5;

// What the scan needs of a row, read once: the scan visits every pair.
struct TKeyedRow {
    std::string_view Name;
    std::string_view Bench;
    double Value;
};

// What a pair does whose spread equals the maximum so far: Replace shows it, Keep passes over it.
enum class TTies { Replace, Keep };

template <class Qualifies>
void ScanPairs(const std::vector<std::string>& rows, std::string_view decimalSeparator, TSpreadFields& fields,
               Qualifies qualifies, TTies ties) {
    if (rows.size() < 2)
        return;
    fields.Empty();
    std::vector<TKeyedRow> keyed;
    keyed.reserve(rows.size());
    for (const auto& row : rows)
        keyed.push_back({RowName(row), BenchText(row), BenchValue(row, decimalSeparator)});
    double max = 0;
    for (std::size_t i = 0; i < keyed.size(); ++i)
        for (std::size_t j = i + 1; j < keyed.size(); ++j) {
            const TKeyedRow& upper = keyed[i];
            const TKeyedRow& lower = keyed[j];
            if (!qualifies(upper.Name, lower.Name))
                continue;
            const std::optional<double> spread = Spread(upper.Value, lower.Value);
            // As `max` starts at 0, a first pair with spread 0 passes under Replace (0 < 0 is
            // false) and is skipped under Keep (0 <= 0 is true).
            if (!spread || (ties == TTies::Replace ? *spread < max : *spread <= max))
                continue;
            max = *spread;
            // The grade comes from the unrounded spread: 3.04 is graded red although one decimal
            // shows 3.0.
            fields.Show({std::string(upper.Bench), std::string(lower.Bench), std::string(upper.Name),
                         std::string(lower.Name), FixedOneDecimal(max, decimalSeparator), GradeOfSpread(max)});
        }
}

// Whether the name ends in a copy letter, "a" to "d".
bool IsCopyName(std::string_view name) { return !name.empty() && name.back() >= 'a' && name.back() <= 'd'; }

// Cuts the copy letter and the character before it, so "Foo_a" and "Foo_b" both give "Foo"; names
// shorter than two characters give an empty base.
std::string_view BaseName(std::string_view name) { return name.substr(0, name.size() < 2 ? 0 : name.size() - 2); }

} // namespace

std::optional<double> Spread(double x, double y) {
    if (ExactlyEqual(x, y))
        return 0.0;
    // Halved before adding, so two values near the largest double have a finite mean.
    const double mean = x / 2 + y / 2;
    const double difference = std::fabs(x - y);
    // In the formula's order; divided first only where 100 times the difference overflows.
    double spread = 100 * difference / mean;
    if (std::isinf(spread))
        spread = 100 * (difference / mean);
    if (!std::isfinite(spread))
        return std::nullopt;
    return spread;
}

std::string_view BenchText(std::string_view row) { return RowLastColumn(row).substr(0, kBenchTextLength); }

double BenchValue(std::string_view row, std::string_view decimalSeparator) {
    // An unreadable score counts as 0, and against any positive score v that gives 100 * v / (v /
    // 2) = 200, the widest spread two non-negative scores can have.
    return TextToNumber(BenchText(row), decimalSeparator).value_or(0);
}

TSpreadGrade GradeOfSpread(double spread) {
    // The limits are exclusive: exactly 3 is yellow and exactly 1 is green.
    if (spread > 3)
        return TSpreadGrade::Red;
    if (spread > 1)
        return TSpreadGrade::Yellow;
    return TSpreadGrade::Green;
}

void ScanRunToRunSpread(const std::vector<std::string>& rows, std::string_view decimalSeparator,
                        TSpreadFields& fields) {
    ScanPairs(
        rows, decimalSeparator, fields, [](std::string_view upper, std::string_view lower) { return upper == lower; },
        TTies::Replace);
}

void ScanAlignmentSpread(const std::vector<std::string>& rows, std::string_view decimalSeparator,
                         TSpreadFields& fields) {
    ScanPairs(
        rows, decimalSeparator, fields,
        [](std::string_view upper, std::string_view lower) {
            return BaseName(upper) == BaseName(lower) && IsCopyName(upper) && IsCopyName(lower);
        },
        TTies::Keep);
}

} // namespace glyphtrace
