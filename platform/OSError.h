#pragma once
// The platform's operating-system error: a failed system call, with the
// system's own message for its error code.

#include <stdexcept>
#include <string>

class EOSError : public std::runtime_error {
public:
    explicit EOSError(int errorCode);
    const int ErrorCode;
};

// Throws EOSError for `errorCode` (an errno value).
[[noreturn]] void RaiseOSError(int errorCode);
// Throws EOSError for the current errno.
[[noreturn]] void RaiseLastOSError();
