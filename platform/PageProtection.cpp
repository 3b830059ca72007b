/*
 * Wraps mmap, munmap and mprotect; a TMappedPages owns its mapping from construction to
 * destruction.
 */
#include "PageProtection.h"

#include "OsError.h"

#include <sys/mman.h>
#include <unistd.h>

namespace glyphtrace {

std::size_t SystemPageSize() { return static_cast<std::size_t>(sysconf(_SC_PAGESIZE)); }

TMappedPages::TMappedPages(std::size_t size) : size_(size) {
    void* mapping = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // Throwing from the constructor means the destructor does not run, so munmap is not given
    // MAP_FAILED.
    if (mapping == MAP_FAILED)
        RaiseLastOsError();
    start_ = static_cast<unsigned char*>(mapping);
}

TMappedPages::~TMappedPages() { munmap(start_, size_); }

void ProtectPages(void* firstPage, std::size_t size, TPageAccess access) {
    const int protection = access == TPageAccess::NoAccess ? PROT_NONE : PROT_READ | PROT_WRITE;
    // mprotect needs firstPage on a page boundary and changes every page that the range touches.
    if (mprotect(firstPage, size, protection) != 0)
        RaiseLastOsError();
}

} // namespace glyphtrace
