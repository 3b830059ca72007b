/*
 * Expands the family list into one constant table and copies an author's share of it into the
 * function registry, so table order decides registration order.
 */
#include "CandidateFamilies.h"

#include "FunctionRegistry.h"

namespace glyphtrace {

namespace {
// The trailing comma lets the entries follow one another as array elements. QRV, Pas, 10 gives the
// name "Glyphtrace_QRV_Pas_10" and the addresses of Glyphtrace_QRV_Pas_10_a to _d.
#define GLYPHTRACE_FAMILY(author, tag, number, offset_a, offset_b, offset_c, offset_d)                                 \
    TCandidateFamily{#author,                                                                                          \
                     #tag,                                                                                             \
                     "Glyphtrace_" #author "_" #tag "_" #number,                                                       \
                     {&Glyphtrace_##author##_##tag##_##number##_a, &Glyphtrace_##author##_##tag##_##number##_b,        \
                      &Glyphtrace_##author##_##tag##_##number##_c, &Glyphtrace_##author##_##tag##_##number##_d},       \
                     {offset_a, offset_b, offset_c, offset_d}},
const TCandidateFamily kFamilies[] = {
#include "GlyphtraceFamilies.def"
};
#undef GLYPHTRACE_FAMILY
} // namespace

std::span<const TCandidateFamily> CandidateFamilies() { return kFamilies; }

// The author must match exactly; an unknown one registers nothing. A second call would append the
// same rows again.
void RegisterFamiliesOf(std::string_view author) {
    for (const auto& family : kFamilies)
        if (family.Author == author)
            for (std::size_t copy = 0; copy < family.Copies.size(); ++copy)
                RegisterFunction(family.CopyName(copy), family.Copies[copy]);
}

} // namespace glyphtrace
