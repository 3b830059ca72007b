#include "BenchmarkSettings.h"

namespace glyphtrace {

TBenchmarkSettings ResolveBenchmarkSettings(std::string_view processorValue, std::string_view methodValue,
                                            const std::vector<unsigned>& allowed, unsigned configuredCount) {
    TBenchmarkSettings settings;
    settings.Placement = ResolveProcessor(processorValue, allowed, configuredCount);
    const TBenchmarkMethodResolution method = ResolveBenchmarkMethod(methodValue);
    settings.Method = method.Method;
    for (const std::string& problem : {settings.Placement.Problem, method.Problem})
        if (!problem.empty())
            settings.Problems.push_back(problem);
    return settings;
}

} // namespace glyphtrace
