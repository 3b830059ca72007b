#pragma once
// Text put into the HTML pages.

#include <string>

namespace glyphtrace {

// With &, <, > and " as HTML writes them.
std::string HtmlEscaped(const std::string& text);

} // namespace glyphtrace
