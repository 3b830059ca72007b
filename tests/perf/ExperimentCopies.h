#pragma once
// The eight copies of every kind that the relative method's measurements follow: two fast SSE2,
// one SSE3, one SSE, one MMX, one IA32 and two portable ones.

namespace glyphtrace {

inline constexpr const char* kExperimentCopies[] = {
    "Glyphtrace_QRV_SSE2_7_a", "Glyphtrace_QRV_SSE2_10_b", "Glyphtrace_QRV_SSE3_5_a", "Glyphtrace_QRV_SSE_1_a",
    "Glyphtrace_QRV_MMX_4_a",  "Glyphtrace_RSK_IA32_3_a",  "Glyphtrace_TMW_Pas_11_c", "Glyphtrace_RSK_Pas_1_a"};

} // namespace glyphtrace
