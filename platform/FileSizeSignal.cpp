#include "FileSizeSignal.h"

#include <csignal>

namespace glyphtrace {

void LetWritesPastTheFileSizeLimitFail() { std::signal(SIGXFSZ, SIG_IGN); }

} // namespace glyphtrace
