#pragma once
// Align Check's test over the report rows: the copies of a candidate must lie at different alignments.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glyphtrace {

// The row's name without its copy suffix ("_a") when the row holds an underscore, else the whole
// name; empty when the row has no tab.
std::string_view CheckName(std::string_view row);
// The one character after the row's first tab; empty when there is none.
std::string_view CheckDigit(std::string_view row);

// The check name of the first row, from the top, among whose digit and the digits of the next three
// rows of the same check name two are equal; none when there is no such row.
//
// Only four digits take part, the row's and those of the next three rows of its check name: one Align
// Check writes exactly the four copies of a candidate one after the other, so a row and its next three
// are four different copies, also when the view already holds an earlier Align Check's rows. Comparing
// further rows would set a copy beside its own repeated row and report every candidate after a second run.
std::optional<std::string> FirstSharedAlignment(const std::vector<std::string>& rows);

} // namespace glyphtrace
