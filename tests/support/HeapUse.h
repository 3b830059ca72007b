#pragma once
// The bytes that operator new holds: a test program that compiles HeapUse.cpp in has its global
// operator new and delete counted, so that a test can tell memory that grows with its input from
// memory that does not. Not in the support library, so that no other test program counts.

#include <cstddef>

namespace glyphtrace {

// The most that operator new held at once while the object lived, above what it held when made.
class THeapPeak {
public:
    THeapPeak();
    std::size_t Bytes() const;

private:
    std::size_t start_;
};

} // namespace glyphtrace
