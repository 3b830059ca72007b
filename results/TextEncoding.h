#pragma once
// The program writes its logs in the system's single-byte code page, Windows-1252 where it came from;
// the database holds UTF-8.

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

// Windows-1252 as UTF-8: Latin-1 but for 0x80-0x9F, which are printable characters there (the euro
// sign, quotation marks, dashes). The five bytes it leaves undefined become U+FFFD.
std::string Windows1252ToUtf8(std::string_view text);

// The text unchanged when it is well-formed UTF-8 (a log that an editor saved again), else read as
// Windows-1252.
std::string Utf8Text(std::string_view text);

} // namespace glyphtrace
