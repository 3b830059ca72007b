#include "ReportRows.h"

#include "TextScanning.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace glyphtrace {

std::string_view RowName(std::string_view row) {
    const int tab = PlainCharPos('\t', row);
    // The position counts from 1, with 0 for no tab: a tab after "abc" is at 4, so 3 characters
    // are kept.
    return row.substr(0, tab == 0 ? 0 : static_cast<std::size_t>(tab - 1));
}

std::string_view RowLastColumn(std::string_view row) {
    const std::size_t tab = row.rfind('\t');
    return tab == std::string_view::npos ? row : row.substr(tab + 1);
}

char AlignmentDigit(const void* entryPoint) {
    return "0123456789ABCDEF"[reinterpret_cast<std::uintptr_t>(entryPoint) % 16];
}

std::string AlignmentRow(std::string_view name, char alignmentDigit) {
    std::string row(name);
    row.append(1, '\t').append(1, alignmentDigit);
    return row;
}

std::string ValidationRow(std::string_view name, char alignmentDigit, bool passed) {
    std::string row(name);
    row.append(1, '\t').append(1, alignmentDigit).append(1, '\t').append(passed ? "Passed" : "Failed");
    return row;
}

std::string ScoreText(double score, std::string_view decimalSeparator) {
    char text[64];
    // At most 9 significant digits in fixed point: 999 999 999 is the largest.
    const bool fixed = std::fabs(score) < 999999999.5;
    // Eight decimals make 9 significant digits: 1234567890 becomes 1.23456789e+09 here and ends in
    // E+09 below.
    const auto end = fixed ? std::to_chars(text, text + sizeof text, score, std::chars_format::fixed, 0).ptr
                           : std::to_chars(text, text + sizeof text, score, std::chars_format::scientific, 8).ptr;
    std::string result(text, end);
    if (!fixed) {
        if (const std::size_t point = result.find('.'); point != std::string::npos)
            result.replace(point, 1, decimalSeparator);
        if (const std::size_t e = result.find('e'); e != std::string::npos)
            result[e] = 'E';
    }
    return result;
}

std::string BenchmarkRow(std::string_view name, char alignmentDigit, double subBench1, double subBench2, double bench,
                         std::string_view decimalSeparator) {
    std::string row(name);
    row.append(1, '\t').append(1, alignmentDigit);
    for (const double score : {subBench1, subBench2, bench})
        row.append(1, '\t').append(ScoreText(score, decimalSeparator));
    return row;
}

std::string FailedBenchmarkRow(std::string_view name) {
    std::string row(name);
    // The last 9999 is a number, so sorting by the last column ranks a failed row among the
    // scores.
    row.append("\tFailed\t9999\t9999\t9999");
    return row;
}

} // namespace glyphtrace
