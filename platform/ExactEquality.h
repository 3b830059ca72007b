#pragma once
// Doubles compared to the last bit, where that is what is meant: a value against a copy of itself, a
// whole number, a constant. Everywhere else the compiler warns about == on doubles (-Wfloat-equal).

#include <functional>

namespace glyphtrace {

inline bool ExactlyEqual(double a, double b) { return std::equal_to<double>()(a, b); }

} // namespace glyphtrace
