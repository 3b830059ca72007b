#pragma once
// Orders the registry by author code, then tag rank, then variant number,
// keeping registration order among equals.

#include <stdexcept>
#include <string>

namespace glyphtrace {

class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws EConvertError when a name has no decimal variant number between its 3rd and 4th underscore.
void SortFunctionEntries();

} // namespace glyphtrace
