#include "HtmlText.h"

namespace glyphtrace {

std::string HtmlEscaped(const std::string& text) {
    std::string escaped;
    for (const char c : text)
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        default: escaped += c;
        }
    return escaped;
}

} // namespace glyphtrace
