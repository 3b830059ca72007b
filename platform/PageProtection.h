#pragma once
// Whole pages from the kernel and changes of their protection.

#include <cstddef>

namespace glyphtrace {

enum class TPageAccess {
    NoAccess,
    // Read and write, never execute: the pages hold data only, and writable
    // executable memory would be an open door.
    ReadWrite,
};

std::size_t SystemPageSize();

// A read-write anonymous mapping, released when the object goes.
class TMappedPages {
public:
    explicit TMappedPages(std::size_t size);
    TMappedPages(const TMappedPages&) = delete;
    TMappedPages& operator=(const TMappedPages&) = delete;
    ~TMappedPages();

    unsigned char* Start() const { return start_; }

private:
    unsigned char* start_;
    std::size_t size_;
};

// Raises the operating-system error when the kernel refuses.
void ProtectPages(void* firstPage, std::size_t size, TPageAccess access);

} // namespace glyphtrace
