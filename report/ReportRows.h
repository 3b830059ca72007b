#pragma once
// The tab-separated rows of the report view and the keys read from them.

#include <cstdint>
#include <string>
#include <string_view>

namespace glyphtrace {

// Text before the first tab; empty when the row has none.
std::string_view RowName(std::string_view row);
// Text after the last tab (the whole row when it has none).
std::string_view RowLastColumn(std::string_view row);

// The entry address modulo 16 as one upper-case hexadecimal digit.
char AlignmentDigit(const void* entryPoint);

// name, alignment digit: the row Align Check appends for a copy.
std::string AlignmentRow(std::string_view name, char alignmentDigit);

// name, alignment digit, "Passed" or "Failed".
std::string ValidationRow(std::string_view name, char alignmentDigit, bool passed);

// A score in fixed-point notation without decimals or separators; from 9
// digits on, the exponent form with the given decimal separator.
std::string ScoreText(double score, std::string_view decimalSeparator);

// name, alignment digit, SubBench1, SubBench2 and Bench scores.
std::string BenchmarkRow(std::string_view name, char alignmentDigit, double subBench1, double subBench2, double bench,
                         std::string_view decimalSeparator);
// name, "Failed", "9999", "9999", "9999".
std::string FailedBenchmarkRow(std::string_view name);

} // namespace glyphtrace
