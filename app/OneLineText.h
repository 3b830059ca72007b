#pragma once
// Texts made safe for a line of their own: on standard error, in a list of refusals.

#include <string>
#include <string_view>

namespace glyphtrace {

// Every control byte written as \xNN, so the text cannot break its line.
std::string WithControlBytesEscaped(std::string_view text);

// A text of several lines as one: its line ends become " / ", any other control byte \xNN.
std::string OneLineText(std::string_view text);

} // namespace glyphtrace
