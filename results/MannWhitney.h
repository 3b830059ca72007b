#pragma once
// The Mann-Whitney U test of two samples, as benchmark comparisons use it to tell a change from noise.

#include <vector>

namespace glyphtrace {

// The two-sided p-value that samples as far apart as these come from one distribution. Exact where no
// value is tied and the samples are small (each count at most 30); else by the normal approximation
// with the correction for ties and for continuity. 1 when every value is the same.
double MannWhitneyPValue(const std::vector<double>& a, const std::vector<double>& b);

} // namespace glyphtrace
