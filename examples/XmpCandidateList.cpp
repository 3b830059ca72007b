// The list that GlyphtraceBV reads from this library: the four copies of one family.

#include "GlyphtraceCandidateLibrary.h"

#include <cstdint>

#define XMP_DECLARE_COPY(name) extern "C" std::int32_t name(std::uint8_t, const std::uint8_t*, std::int32_t);
XMP_DECLARE_COPY(Glyphtrace_XMP_AVX2_1_a)
XMP_DECLARE_COPY(Glyphtrace_XMP_AVX2_1_b)
XMP_DECLARE_COPY(Glyphtrace_XMP_AVX2_1_c)
XMP_DECLARE_COPY(Glyphtrace_XMP_AVX2_1_d)

namespace {

// Each row ties a name to its routine; nothing here checks that the two agree.
constexpr TGlyphtraceCandidateRow kRows[] = {
    {"Glyphtrace_XMP_AVX2_1_a", Glyphtrace_XMP_AVX2_1_a},
    {"Glyphtrace_XMP_AVX2_1_b", Glyphtrace_XMP_AVX2_1_b},
    {"Glyphtrace_XMP_AVX2_1_c", Glyphtrace_XMP_AVX2_1_c},
    {"Glyphtrace_XMP_AVX2_1_d", Glyphtrace_XMP_AVX2_1_d},
};

// The count is computed from the array, so an added row is included without further change.
constexpr TGlyphtraceCandidateList kList = {GLYPHTRACE_CANDIDATE_INTERFACE_VERSION,
                                            static_cast<std::int32_t>(sizeof kRows / sizeof kRows[0]), kRows};

} // namespace

// The list has static storage: the caller must not free it, and the pointer is valid only while
// the library stays loaded.
extern "C" const TGlyphtraceCandidateList* GlyphtraceCandidateList(void) { return &kList; }
