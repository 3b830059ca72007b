/*
 * Turns the stored thread count into a usable number, falling back to the processor count, with a
 * message when the text is unusable.
 */
#include "ValidationThreadsSetting.h"

#include <algorithm>
#include <charconv>

namespace glyphtrace {

TValidationThreadsResolution ResolveValidationThreads(std::string_view value, unsigned usableProcessors) {
    // A processor count of 0 still gives one thread.
    const unsigned byDefault = std::max(usableProcessors, 1u);
    if (value.empty())
        return {byDefault, {}};
    unsigned threads = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), threads);
    // The whole text must be consumed: "8x" stops at the x and is refused, as are "0", "-1", " 8"
    // and a number too large for unsigned.
    if (error == std::errc{} && end == value.data() + value.size() && threads >= 1 && threads <= kMostValidationThreads)
        return {threads, {}};
    std::string problem = "Validation Threads \"";
    problem.append(value);
    problem += "\" is not a whole number from 1 to " + std::to_string(kMostValidationThreads) + "; Validate All uses " +
               std::to_string(byDefault) + (byDefault == 1 ? " thread" : " threads");
    return {byDefault, problem};
}

} // namespace glyphtrace
