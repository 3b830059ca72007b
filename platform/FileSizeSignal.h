#pragma once
// Under a file size limit (RLIMIT_FSIZE) the kernel ends a process whose write goes past it with
// SIGXFSZ, leaving its lock files and journals behind. Ignored, the write fails with EFBIG
// ("File too large") and is reported and cleaned up like any other failed write.

namespace glyphtrace {

// Called first thing in main, before any thread starts.
void LetWritesPastTheFileSizeLimitFail();

} // namespace glyphtrace
