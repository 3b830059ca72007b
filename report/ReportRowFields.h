#pragma once
// A report row read back into its kind and fields, for the exports.

#include <optional>
#include <string>
#include <string_view>

namespace glyphtrace {

enum class TRowKind { Benchmark, FailedBenchmark, Validation, Alignment, Other };

// "benchmark", "failed", "validation", "alignment", "other".
std::string_view RowKindName(TRowKind kind);
// The kind whose name that is; none for another text.
std::optional<TRowKind> RowKindNamed(std::string_view name);

struct TRowFields {
    TRowKind Kind = TRowKind::Other;
    std::string Name;           // the row's name; for a row of no known kind its whole text
    std::string AlignmentDigit; // empty when the row has none
    std::optional<double> SubBench1;
    std::optional<double> SubBench2;
    std::optional<double> Bench;
    std::string Verdict; // "Passed" or "Failed" of a validation row, "Failed" of a failed benchmark row
    bool operator==(const TRowFields&) const = default;
};

// Numbers are read with the separator the rows were written with. A failed row's "9999" columns
// are no scores and stay empty.
TRowFields ReadRowFields(std::string_view row, std::string_view decimalSeparator);

} // namespace glyphtrace
