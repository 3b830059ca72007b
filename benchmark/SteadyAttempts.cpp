/*
 * Repeats a measurement until one comes out undisturbed or the attempts run out, keeping the one
 * with the lowest Bench.
 */
#include "SteadyAttempts.h"

namespace glyphtrace {

TCopyMeasurement MeasureUntilSteady(int maxAttempts, const std::function<TCopyAttempt()>& attempt) {
    TCopyMeasurement measurement;
    while (measurement.Attempts < maxAttempts) {
        const TCopyAttempt latest = attempt();
        ++measurement.Attempts;
        // The first attempt is taken unconditionally, because the default Kept has a Bench of 0
        // that no positive score could undercut.
        if (measurement.Attempts == 1 || latest.Bench() < measurement.Kept.Bench())
            measurement.Kept = latest;
        if (!latest.Unsteady && !latest.SlowedDown)
            break;
    }
    return measurement;
}

} // namespace glyphtrace
