#pragma once
// The platform's operating-system error: a failed system call, with the
// system's own message for its error code.

#include <stdexcept>
#include <string>

namespace glyphtrace {

class EOsError : public std::runtime_error {
public:
    explicit EOsError(int errorCode);
    const int ErrorCode;
};

// Throws EOsError for `errorCode` (an errno value).
[[noreturn]] void RaiseOsError(int errorCode);
// Throws EOsError for the current errno.
[[noreturn]] void RaiseLastOsError();

} // namespace glyphtrace
