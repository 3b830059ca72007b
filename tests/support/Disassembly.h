#pragma once
// Reads a function's instructions from this test program with objdump, in a
// form that is the same for every copy of one family: addresses inside the
// function become offsets, RIP-relative displacements go, the function's own
// name is dropped from targets.

#include <string>
#include <vector>

namespace glyphtrace {

std::vector<std::string> NormalisedInstructions(const std::string& symbol);

} // namespace glyphtrace
