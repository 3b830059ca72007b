#pragma once
// The program writes its logs in a single-byte code page (Latin-1); the database holds UTF-8.

#include <string>
#include <string_view>

namespace glyphtrace {

// Whether bytes are well-formed UTF-8, checked as they come in pieces of any size: no overlong
// form, no surrogate, nothing above U+10FFFF, which the outputs' readers would refuse.
class TUtf8Check {
public:
    void Add(std::string_view bytes);
    // Everything added is UTF-8 and ends with a whole character.
    bool IsUtf8() const { return wellFormed_ && continuationsDue_ == 0; }

private:
    bool wellFormed_ = true;
    int continuationsDue_ = 0;
    // The range the next continuation byte must lie in: narrower after some lead bytes.
    unsigned char lowest_ = 0x80;
    unsigned char highest_ = 0xBF;
};

// The text unchanged when it is well-formed UTF-8 (a log that an editor saved again), else read as Latin-1.
std::string Utf8Text(std::string_view text);

} // namespace glyphtrace
