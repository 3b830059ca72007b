#include "OsError.h"

#include <cerrno>
#include <cstring>

namespace glyphtrace {

namespace {
std::string SystemMessage(int errorCode) {
    char buffer[256];
    // The GNU strerror_r returns the message, which need not be in the buffer.
    const char* message = strerror_r(errorCode, buffer, sizeof buffer);
    return "System Error.  Code: " + std::to_string(errorCode) + ".\n" + message;
}
} // namespace

EOsError::EOsError(int errorCode) : std::runtime_error(SystemMessage(errorCode)), ErrorCode(errorCode) {}

void RaiseOsError(int errorCode) { throw EOsError(errorCode); }

void RaiseLastOsError() { RaiseOsError(errno); }

} // namespace glyphtrace
