#pragma once
// A table for the terminal: columns padded to their widest cell, each left- or right-aligned.

#include <string>
#include <vector>

namespace glyphtrace {

std::string TextTable(const std::vector<std::vector<std::string>>& rows, const std::vector<bool>& leftAligned);

} // namespace glyphtrace
