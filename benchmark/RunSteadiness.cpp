#include "RunSteadiness.h"

#include "SpreadAnalysis.h"

#include <algorithm>
#include <vector>

namespace glyphtrace {

bool IsUnsteady(std::span<const std::int64_t> timings) {
    std::vector<std::int64_t> sorted(timings.begin(), timings.end());
    std::ranges::sort(sorted);
    const std::size_t middle = sorted.size() / 2;
    const double median = sorted.size() % 2 != 0
                              ? static_cast<double>(sorted[middle])
                              : (static_cast<double>(sorted[middle - 1]) + static_cast<double>(sorted[middle])) / 2;
    const std::optional<double> spread = Spread(static_cast<double>(sorted.front()), median);
    return spread && *spread > kUnsteadySpreadPercent;
}

bool ProcessorSlowedDown(std::int64_t probeWhenChosen, std::int64_t probeAfterwards) {
    // A busy core-mate costs this probe up to half its speed; on a core of its own the probe
    // repeats to within a twentieth.
    return static_cast<double>(probeAfterwards) > 1.1 * static_cast<double>(probeWhenChosen);
}

} // namespace glyphtrace
